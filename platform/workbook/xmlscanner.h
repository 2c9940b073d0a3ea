#pragma once
// A small streaming scanner for the two large parts of an xlsx workbook (the worksheet and the
// shared strings), which hold nearly all of its bytes. It works on the UTF-8 bytes in place and
// allocates nothing per element; QXmlStreamReader, which converts every token to UTF-16, is
// several times slower on them. It checks what a reader of these parts relies on: tags nest
// and close by name, the document is complete, entity and character references are valid.
// Document type declarations are refused (no entity is ever defined or expanded).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wb::detail {

struct XmlScanError
{
    enum Kind { Truncated, Malformed, Doctype, TooDeep } kind;
    int line;
};

class XmlScanner
{
public:
    enum Token { StartTag, EndTag, Text, End };

    XmlScanner(const char *begin, const char *end);

    // The next token; throws XmlScanError. A self-closing tag gives StartTag and then EndTag.
    Token next();

    // StartTag and EndTag: the element's local name (without its prefix).
    std::string_view name() const { return m_local; }
    // StartTag: the raw value of the attribute with this local name; false when absent.
    bool attribute(std::string_view localName, std::string_view &raw) const;
    // Text: the raw bytes; cdata() tells that they are taken literally.
    std::string_view text() const { return m_text; }
    bool cdata() const { return m_cdata; }
    int line() const;
    // StartTag and EndTag: byte offsets from the start of the buffer of the tag's '<' and of the
    // byte just past its '>'. The EndTag of a self-closing tag has both at the end of that tag.
    size_t tag_begin() const { return size_t(m_tagBegin - m_begin); }
    size_t tag_end() const { return size_t(m_tagEnd - m_begin); }
    // StartTag: whether the tag closes itself ("<row r=\"1\"/>").
    bool self_closing() const { return m_pendingEnd; }
    // Text: appends it to `out` as UTF-8, with entity and character references resolved
    // (CDATA as it stands). Throws XmlScanError (Malformed) on a broken reference.
    void append_text(std::string &out) const;

private:
    [[noreturn]] void fail(XmlScanError::Kind kind) const;
    Token scan_tag();
    bool skip_past(std::string_view terminator);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    const char *m_tagBegin = nullptr;
    const char *m_tagEnd = nullptr;
    std::string_view m_local;
    std::string_view m_text;
    bool m_cdata = false;
    bool m_pendingEnd = false;  // a self-closing tag still owes its EndTag
    bool m_rootSeen = false;
    std::vector<std::string_view> m_open;  // qualified names of the open elements
    struct Attr { std::string_view local; std::string_view raw; };
    std::vector<Attr> m_attrs;
};

} // namespace wb::detail
