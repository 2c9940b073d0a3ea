// The byte scanner of the large xlsx parts (xml_scanner.h).

#include "platform/workbook/xml_scanner.h"

#include <algorithm>
#include <cstring>

namespace wb::detail {

namespace {

// open_element refuses a start tag with TooDeep once this many elements are open, which bounds the
// growth of m_open.
constexpr size_t MAX_DEPTH = 256;
constexpr size_t CHUNK = 1 << 20;     // the most bytes read from a streamed part at a time
constexpr size_t LOW_WATER = 64 << 10; // a window this short is refilled before the next token

// Only the four XML blank bytes count; no other whitespace is passed as a blank.
inline bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A tag or attribute name runs until one of these bytes, so scan_name and scan_attribute stop at a
// blank, the tag's end, or the '=' of a value.
inline bool is_name_end(char c)
{
    return is_space(c) || c == '>' || c == '/' || c == '=';
}

// Drops everything up to the last colon, so "x:row" gives "row" and a name without a prefix comes
// back whole.
std::string_view local_of(std::string_view qname)
{
    const size_t colon = qname.rfind(':');
    return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// Encodes the code point in 1 to 4 bytes; character_of has already refused zero, surrogates and
// values past 0x10FFFF. Example: 0xE9 is below 0x800, so it becomes 0xC0|3 = 0xC3, then 0x80|0x29
// = 0xA9.
void put_utf8(std::string &out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Line ends in [p, end): memchr passes over the long runs between them far faster than a
// byte-by-byte count, and a worksheet part may have no line end at all.
int count_lines(const char *p, const char *end)
{
    int n = 0;
    // memchr gives null when no '\n' is left, which ends the loop; ++p steps past each line end
    // found.
    while (p < end && (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))))) {
        ++n;
        ++p;
    }
    return n;
}

} // namespace

// The caller's bytes are scanned in place; m_source stays empty, so more_to_come() is false and
// next() never refills.
XmlScanner::XmlScanner(const char *begin, const char *end) : m_begin(begin), m_p(begin), m_end(end)
{
    m_open.reserve(16);
    m_attrs.reserve(16);
    // A byte-order mark may open the part.
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
}

// A 1000-byte part gets a 1001-byte window, so the first refill reads all 1000 bytes and then
// meets the source's 0 in the same read, setting m_eof without a second window.
XmlScanner::XmlScanner(Source source, uint64_t size)
    : m_begin(nullptr), m_p(nullptr), m_end(nullptr), m_source(std::move(source))
    , m_chunk(size < CHUNK ? size_t(size) + 1 : CHUNK)  // one byte more: the end is met in the same read
{
    m_open.reserve(16);
    m_attrs.reserve(16);
    // m_eof starts true for caller bytes; here it must be false, or refill's reads would count as
    // having nothing more to come.
    m_eof = false;
    refill();
    if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
        m_p += 3;
}

// On the first call m_p and m_end are both null, so keep is 0 and nothing is moved.
void XmlScanner::refill()
{
    const size_t keep = size_t(m_end - m_p);
    // The bytes before m_p are dropped, so their line ends and their count go into m_linesBefore
    // and m_bytesBefore first; line() and offset_here() then stay measured from the start of the
    // part.
    if (m_p && m_p != m_window.data()) {
        m_linesBefore += count_lines(m_window.data(), m_p);
        m_bytesBefore += size_t(m_p - m_window.data());
        std::memmove(m_window.data(), m_p, keep);
    }
    // A token that did not fit doubles the window; otherwise a chunk is added.
    const size_t want = std::max(m_chunk, keep);
    // Example: with a 1 MiB chunk and 1.5 MiB kept for a token that did not fit, want is 1.5 MiB
    // and the window grows to 3 MiB. Moving and resizing leave earlier views into the window
    // stale, which is why they last only until the next call.
    m_window.resize(keep + want);
    size_t filled = 0;
    // The source may give fewer bytes than asked, so it is called until want is filled or it
    // returns 0.
    while (filled < want) {
        const size_t n = m_source(m_window.data() + keep + filled, want - filled);
        if (n == 0) {
            m_eof = true;
            break;
        }
        filled += n;
    }
    m_window.resize(keep + filled);
    m_begin = m_window.data();
    m_p = m_begin;
    m_end = m_begin + m_window.size();
}

// The line count is 1-based: line ends already dropped plus those between the window's start and
// the scan position.
int XmlScanner::line() const
{
    return 1 + m_linesBefore + count_lines(m_begin, m_p);
}

std::string_view XmlScanner::unread()
{
    // Empty while an EndTag is owed, so a reader cannot skip past the element that still has to
    // close.
    if (m_pendingEnd)
        return {};
    if (more_to_come() && size_t(m_end - m_p) < LOW_WATER)
        refill();
    return std::string_view(m_p, size_t(m_end - m_p));
}

void XmlScanner::fail(XmlScanError::Kind kind) const
{
    throw XmlScanError{kind, line()};
}

bool XmlScanner::skip_past(std::string_view terminator)
{
    // When the terminator is absent m_p stays put, so the caller can fail with Truncated and
    // next() can rescan from the same place.
    const char *found = std::search(m_p, m_end, terminator.begin(), terminator.end());
    if (found == m_end)
        return false;
    m_p = found + terminator.size();
    return true;
}

bool XmlScanner::attribute(std::string_view localName, std::string_view &raw) const
{
    // A linear search; when two attributes share a local name, the first one in the tag wins.
    for (const Attr &a : m_attrs) {
        if (a.local == localName) {
            raw = a.raw;
            return true;
        }
    }
    return false;
}

XmlScanner::Token XmlScanner::next()
{
    // empty_element never pushed the name onto m_open, so nothing is popped here; both offsets now
    // lie at the end of the self-closing tag.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_tagBegin = m_tagEnd;
        return EndTag;
    }
    // Caller bytes have no more to read: a Truncated error goes straight to the caller.
    if (!more_to_come())
        return next_token();
    for (;;) {
        if (size_t(m_end - m_p) < LOW_WATER)
            refill();
        // The position and the CDATA state are saved so that a token cut at the window's end can
        // be scanned again from its first byte.
        const char *start = m_p;
        const bool inCdata = m_inCdata;
        try {
            return next_token();
        } catch (const XmlScanError &e) {
            // A token cut by the end of the window is scanned again with more bytes.
            if (e.kind != XmlScanError::Truncated || !more_to_come())
                throw;
            m_p = start;
            m_inCdata = inCdata;
            // The attribute views point into the window that refill is about to move.
            m_attrs.clear();
            refill();
        }
    }
}

XmlScanner::Token XmlScanner::cdata_piece()
{
    const char *start = m_p;
    if (skip_past("]]>")) {
        m_inCdata = false;
        // The 3 bytes of "]]>" are left out of the text.
        m_text = std::string_view(start, size_t(m_p - 3 - start));
    } else {
        // The section goes on past the window: all but its last two bytes, which may begin
        // the "]]>" that ends it.
        if (!more_to_come() || m_end - m_p <= 2)
            fail(XmlScanError::Truncated);
        m_p = m_end - 2;
        m_text = std::string_view(start, size_t(m_p - start));
    }
    m_cdata = true;
    return Text;
}

XmlScanner::Token XmlScanner::next_token()
{
    if (m_inCdata)
        return cdata_piece();
    for (;;) {
        // The bytes may end only after the root element has closed; anything earlier reads as a
        // cut document.
        if (m_p >= m_end) {
            if (!m_open.empty() || !m_rootSeen)
                fail(XmlScanError::Truncated);
            return End;
        }
        if (*m_p != '<') {
            if (take_text())
                return Text;
            continue;
        }
        // A '<' that is the last byte goes on to scan_tag, whose scan_name fails with Truncated.
        if (m_end - m_p >= 2 && (m_p[1] == '?' || m_p[1] == '!')) {
            if (pass_markup())
                return cdata_piece();
            continue;
        }
        return scan_tag();
    }
}

bool XmlScanner::take_text()
{
    const char *lt = static_cast<const char *>(std::memchr(m_p, '<', size_t(m_end - m_p)));
    const char *stop = lt ? lt : m_end;
    if (!lt && more_to_come()) {
        // The text goes on past the window: the window's part of it, up to a reference that the
        // window may cut (at most 12 bytes from '&' to ';').
        if (m_open.empty())
            fail(XmlScanError::Truncated);
        // Looks back over the last 13 bytes: a ';' means no reference is open at the end; a '&'
        // starts one that may be cut, so the piece ends just before it. Example: a window ending
        // "ab&amp" hands out "ab" and leaves "&amp" for the next token.
        for (const char *q = m_end; q > m_p && m_end - q < 13; --q) {
            if (q[-1] == ';')
                break;
            if (q[-1] == '&') {
                stop = q - 1;
                break;
            }
        }
        // The window's text is only a possibly cut reference, so nothing can be handed out yet.
        if (stop == m_p)
            fail(XmlScanError::Truncated);
    }
    m_text = std::string_view(m_p, size_t(stop - m_p));
    m_p = stop;
    m_cdata = false;
    if (!m_open.empty())
        return true;
    // Outside the root only blanks may stand.
    if (!std::all_of(m_text.begin(), m_text.end(), is_space))
        fail(XmlScanError::Malformed);
    return false;
}

bool XmlScanner::pass_markup()
{
    const size_t left = size_t(m_end - m_p);
    // Processing instructions, the XML declaration among them, are passed whole without checking
    // their content.
    if (m_p[1] == '?') {
        if (!skip_past("?>"))
            fail(XmlScanError::Truncated);
        return false;
    }
    if (left >= 4 && std::memcmp(m_p, "<!--", 4) == 0) {
        m_p += 4;
        if (!skip_past("-->"))
            fail(XmlScanError::Truncated);
        return false;
    }
    if (left >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
        // A CDATA section outside the root element is refused, just as text there is.
        if (m_open.empty())
            fail(XmlScanError::Malformed);
        m_p += 9;
        m_inCdata = true;
        return true;
    }
    // Fewer than 9 bytes cannot tell a CDATA or DOCTYPE opening from other markup, so more bytes
    // are asked for.
    if (left < 9)
        fail(XmlScanError::Truncated);
    fail(std::memcmp(m_p, "<!DOCTYPE", 9) == 0 ? XmlScanError::Doctype : XmlScanError::Malformed);
}

XmlScanner::Token XmlScanner::scan_tag()
{
    // The offset is taken while m_p is still at the '<'.
    m_tagBegin = offset_here();
    ++m_p;
    const bool closing = m_p < m_end && *m_p == '/';
    if (closing)
        ++m_p;
    const std::string_view qname = scan_name();
    m_local = local_of(qname);
    // Tag tokens have no text, so text() is empty on them.
    m_text = std::string_view();
    return closing ? end_tag(qname) : start_tag(qname);
}

std::string_view XmlScanner::scan_name()
{
    const char *nameStart = m_p;
    while (m_p < m_end && !is_name_end(*m_p))
        ++m_p;
    if (m_p >= m_end)
        fail(XmlScanError::Truncated);
    const std::string_view qname(nameStart, size_t(m_p - nameStart));
    // Example: "</>" or "< a" leave the name empty.
    if (qname.empty())
        fail(XmlScanError::Malformed);
    return qname;
}

void XmlScanner::skip_blanks_to_more()
{
    while (m_p < m_end && is_space(*m_p))
        ++m_p;
    if (m_p >= m_end)
        fail(XmlScanError::Truncated);
}

// The end tag closes the element opened last, by the same name.
XmlScanner::Token XmlScanner::end_tag(std::string_view qname)
{
    skip_blanks_to_more();
    // Full qualified names are compared, so "</x:row>" does not close "<row>".
    if (*m_p != '>' || m_open.empty() || m_open.back() != qname)
        fail(XmlScanError::Malformed);
    ++m_p;
    m_tagEnd = offset_here();
    m_open.pop_back();
    return EndTag;
}

// The attributes up to the '>' or "/>" that ends the tag; no second root element.
XmlScanner::Token XmlScanner::start_tag(std::string_view qname)
{
    // A second start tag at depth zero would open a second root element.
    if (m_open.empty() && m_rootSeen)
        fail(XmlScanError::Malformed);
    m_attrs.clear();
    for (;;) {
        skip_blanks_to_more();
        if (*m_p == '>')
            return open_element(qname);
        if (*m_p == '/')
            return empty_element();
        scan_attribute();
    }
}

XmlScanner::Token XmlScanner::open_element(std::string_view qname)
{
    ++m_p;
    if (m_open.size() >= MAX_DEPTH)
        fail(XmlScanError::TooDeep);
    // The name is stored as an owning string because a streamed window may move before the element
    // closes.
    m_open.emplace_back(qname);
    m_rootSeen = true;
    m_tagEnd = offset_here();
    return StartTag;
}

// "/>": the element closes itself; next() hands out its EndTag.
XmlScanner::Token XmlScanner::empty_element()
{
    // The '/' must be followed by '>'; a '/' that is the window's last byte is a cut tag.
    if (m_p + 1 >= m_end)
        fail(XmlScanError::Truncated);
    if (m_p[1] != '>')
        fail(XmlScanError::Malformed);
    m_p += 2;
    m_tagEnd = offset_here();
    m_rootSeen = true;
    m_pendingEnd = true;
    return StartTag;
}

// name = "value" (or 'value'), blanks allowed around the '='.
void XmlScanner::scan_attribute()
{
    const char *nameStart = m_p;
    while (m_p < m_end && !is_name_end(*m_p))
        ++m_p;
    const std::string_view name(nameStart, size_t(m_p - nameStart));
    skip_blanks_to_more();
    // The '=' is required: an attribute without a value, or a stray byte, is Malformed.
    if (name.empty() || *m_p != '=')
        fail(XmlScanError::Malformed);
    ++m_p;
    skip_blanks_to_more();
    const std::string_view raw = scan_quoted();
    // The local name is kept, and attribute() looks values up by it.
    m_attrs.push_back({local_of(name), raw});
}

// The raw value between the quotes; a '<' in it is refused.
std::string_view XmlScanner::scan_quoted()
{
    const char quote = *m_p;
    if (quote != '"' && quote != '\'')
        fail(XmlScanError::Malformed);
    const char *valueStart = ++m_p;
    // The value ends at the next byte equal to its opening quote, so the other kind of quote may
    // stand inside it.
    const char *valueEnd = static_cast<const char *>(std::memchr(m_p, quote, size_t(m_end - m_p)));
    if (!valueEnd)
        fail(XmlScanError::Truncated);
    const std::string_view raw(valueStart, size_t(valueEnd - valueStart));
    if (raw.find('<') != std::string_view::npos)
        fail(XmlScanError::Malformed);
    m_p = valueEnd + 1;
    return raw;
}

void XmlScanner::append_text(std::string &out) const
{
    if (m_cdata) {
        out.append(m_text);
        return;
    }
    const std::string_view raw = m_text;
    size_t i = 0;
    while (i < raw.size()) {
        // Text with no '&' is appended in one piece; each reference is resolved on its own between
        // the plain runs.
        const size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.data() + i, raw.size() - i);
            return;
        }
        out.append(raw.data() + i, amp - i);
        const size_t semi = raw.find(';', amp);
        // Example: in "&amp;" the '&' is at 0 and the ';' at 4; a ';' more than 12 bytes past the
        // '&', or none at all, is Malformed.
        if (semi == std::string_view::npos || semi - amp > 12)
            fail(XmlScanError::Malformed);
        append_reference(raw.substr(amp + 1, semi - amp - 1), out);
        i = semi + 1;
    }
}

void XmlScanner::append_reference(std::string_view ref, std::string &out) const
{
    // Only the five predefined entities and character references are known, since no entity can be
    // defined without a DOCTYPE.
    if (ref == "lt")
        out += '<';
    else if (ref == "gt")
        out += '>';
    else if (ref == "amp")
        out += '&';
    else if (ref == "quot")
        out += '"';
    else if (ref == "apos")
        out += '\'';
    else if (ref.size() >= 2 && ref[0] == '#')
        put_utf8(out, character_of(ref));
    else
        fail(XmlScanError::Malformed);
}

uint32_t XmlScanner::character_of(std::string_view ref) const
{
    // Only a lowercase 'x' marks a hexadecimal reference. Example: "#x41" gives digits "41", which
    // is 4*16+1 = 65.
    const bool hex = ref[1] == 'x';
    const std::string_view digits = ref.substr(hex ? 2 : 1);
    if (digits.empty())
        fail(XmlScanError::Malformed);
    uint32_t cp = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            fail(XmlScanError::Malformed);
        cp = cp * (hex ? 16 : 10) + uint32_t(d);
        // Checking after each digit keeps cp within uint32: at most 0x10FFFF*16+15 before the
        // check.
        if (cp > 0x10FFFF)
            fail(XmlScanError::Malformed);
    }
    // Zero and UTF-16 surrogate code points are not characters, so they are refused.
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
        fail(XmlScanError::Malformed);
    return cp;
}

} // namespace wb::detail
