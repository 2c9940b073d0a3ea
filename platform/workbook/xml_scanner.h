#pragma once
// A small streaming scanner for the two large parts of an xlsx workbook (the worksheet and the
// shared strings), which hold nearly all of its bytes. It works on the UTF-8 bytes in place and
// allocates nothing per element; QXmlStreamReader, which converts every token to UTF-16, is
// several times slower on them. It checks what a reader of these parts relies on: tags nest
// and close by name, the document is complete, entity and character references are valid.
// Document type declarations are refused (no entity is ever defined or expanded).

#include "core/large_alloc.h"
#include "platform/workbook/always_inline.h"

#include <cstdint>
#include <functional>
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

    // Scans the bytes in [begin, end), which stay valid while the scanner is used.
    XmlScanner(const char *begin, const char *end);

    // Where a streamed part comes from: fills up to `capacity` bytes and returns how many it
    // gave, 0 at the end of the part; it may throw to abort the scan.
    using Source = std::function<size_t(char *buffer, size_t capacity)>;
    // Scans a part that arrives in pieces; only a window of it is held in memory at a time
    // (a token longer than the window widens it). `size`: at most how many bytes the source
    // gives; a part smaller than the window holds gets a window no larger than itself.
    XmlScanner(Source source, uint64_t size);

    // The next token; throws XmlScanError. A self-closing tag gives StartTag and then EndTag.
    Token next();

    // StartTag and EndTag: the element's local name (without its prefix).
    std::string_view name() const { return m_local; }
    // StartTag: the raw value of the attribute with this local name; false when absent.
    bool attribute(std::string_view localName, std::string_view &raw) const;
    // Text: the raw bytes; cdata() tells that they are taken literally. In a streamed part a
    // text or CDATA section longer than the window comes as several Text tokens in a row, each
    // ending outside a reference; a reader joins them.
    std::string_view text() const { return m_text; }
    bool cdata() const { return m_cdata; }
    int line() const;
    // StartTag and EndTag: byte offsets from the start of the part of the tag's '<' and of the
    // byte just past its '>'. The EndTag of a self-closing tag has both at the end of that tag.
    size_t tag_begin() const { return m_tagBegin; }
    size_t tag_end() const { return m_tagEnd; }
    // How many elements are open.
    size_t depth() const { return m_open.size(); }
    // StartTag: whether the tag closes itself ("<row r=\"1\"/>").
    bool self_closing() const { return m_pendingEnd; }
    // The views that name(), attribute() and text() hand out stay valid until the next call of
    // next().
    // Text: appends it to `out` as UTF-8, with entity and character references resolved
    // (CDATA as it stands). Throws XmlScanError (Malformed) on a broken reference.
    void append_text(std::string &out) const;

    // For a reader that takes the common shapes of its part's elements itself: the bytes not
    // scanned yet, at least 64 KiB of them unless the part ends first (so an element of that
    // length is whole in them). Empty while a self-closing tag owes its EndTag. The view stays
    // valid until the next call of next(), unread() or skip().
    std::string_view unread();
    // Takes the first n bytes of unread() as scanned. The reader may skip only whole elements
    // that it has checked to be well-formed, with nothing in them that next() would refuse, so
    // that the scan goes on as if next() had handed out their tokens.
    void skip(size_t n) { m_p += n; }

private:
    [[noreturn]] void fail(XmlScanError::Kind kind) const;
    Token next_token();
    // The next piece of the CDATA section the scanner is in (at its content).
    Token cdata_piece();
    // Streaming: moves the unread bytes to the front of the window and reads more after them.
    void refill();
    bool more_to_come() const { return m_source && !m_eof; }
    // At text: takes it up to the next '<' (or the window's end). True when it is a Text token;
    // false for the blanks allowed outside the root element, which are passed.
    WB_ALWAYS_INLINE bool take_text();
    // At "<?" or "<!": passes a processing instruction or a comment (false), or enters a CDATA
    // section (true); fails on a DOCTYPE or anything else.
    bool pass_markup();
    // An entity or character reference of a text (without its '&' and ';'), appended as UTF-8;
    // the code point of a character reference ("#65", "#x41").
    void append_reference(std::string_view ref, std::string &out) const;
    uint32_t character_of(std::string_view ref) const;
    // At the '<' of a start or end tag: the tag.
    Token scan_tag();
    // The parts of a tag, each at its place in it (after the '<' and the '/' of an end tag, past
    // the name of a start tag, at an attribute, at a value's quote); they fail as scan_tag does.
    // Inlined into scan_tag, the scanner's hot path.
    WB_ALWAYS_INLINE std::string_view scan_name();
    WB_ALWAYS_INLINE Token end_tag(std::string_view qname);
    WB_ALWAYS_INLINE Token start_tag(std::string_view qname);
    WB_ALWAYS_INLINE Token open_element(std::string_view qname);
    WB_ALWAYS_INLINE Token empty_element();
    WB_ALWAYS_INLINE void scan_attribute();
    WB_ALWAYS_INLINE std::string_view scan_quoted();
    // Passes the blanks; fails (Truncated) when the bytes end before something else.
    WB_ALWAYS_INLINE void skip_blanks_to_more();
    size_t offset_here() const { return m_bytesBefore + size_t(m_p - m_begin); }
    bool skip_past(std::string_view terminator);

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    Source m_source;               // empty for bytes held by the caller
    std::vector<char, mem::LargeAllocator<char>> m_window;  // streaming: the bytes read and not yet passed
    size_t m_chunk = 0;            // streaming: bytes read at a time
    bool m_eof = true;
    int m_linesBefore = 0;         // streaming: line ends in the bytes already dropped
    size_t m_bytesBefore = 0;      // streaming: bytes already dropped
    size_t m_tagBegin = 0;
    size_t m_tagEnd = 0;
    std::string_view m_local;
    std::string_view m_text;
    bool m_cdata = false;
    bool m_pendingEnd = false;  // a self-closing tag still owes its EndTag
    bool m_inCdata = false;     // streaming: inside a CDATA section handed out in pieces
    bool m_rootSeen = false;
    std::vector<std::string> m_open;  // qualified names of the open elements
    struct Attr { std::string_view local; std::string_view raw; };
    std::vector<Attr> m_attrs;
};

} // namespace wb::detail
