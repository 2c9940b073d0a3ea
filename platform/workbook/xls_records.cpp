// The record layer of the xls reader: texts and numbers as the records hold them.

#include "platform/workbook/xls_records.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace wb::xlsbiff {

inline void Reader::put(Chars &out, char16_t c, char16_t &high)
{
    // Fast path: c is no surrogate (the mask catches 0xD800 to 0xDFFF) and no high half is
    // waiting, so c goes out as it is.
    if ((c & 0xF800) != 0xD800 && !high) {
        out.push_back(c);
        return;
    }
    // A high half that is already waiting never got its low half, so it becomes U+FFFD before the
    // new one waits in its place.
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (high)
            out.push_back(REPLACEMENT);
        high = c;
        return;
    }
    // A low half is kept only right after a waiting high half; either way the wait ends.
    if (c >= 0xDC00 && c <= 0xDFFF) {
        if (high) {
            out.push_back(high);
            out.push_back(c);
        } else {
            out.push_back(REPLACEMENT);
        }
        high = 0;
        return;
    }
    out.push_back(REPLACEMENT);  // a high half before a character that is none
    high = 0;
    out.push_back(c);
}

void Reader::text(bool countIsByte, Chars &out)
{
    // The count is of characters, not bytes; their width comes from bit 0 of the flags.
    const uint16_t count = countIsByte ? byte() : word();
    const uint8_t flags = byte();
    // Bit 0x08 announces a word of rich-text runs (4 bytes each) and 0x04 a dword of phonetic
    // bytes; both are skipped after the characters.
    const uint16_t runs = (flags & 0x08) ? word() : 0;
    const uint32_t phonetic = (flags & 0x04) ? dword() : 0;
    // Growth at least doubles, so repeated appends stay cheap: capacity 10, size 8, count 5
    // reserves max(20, 13) = 20.
    if (out.capacity() - out.size() < count)
        out.reserve(std::max(2 * out.capacity(), out.size() + count));
    bool wide = flags & 1;
    char16_t high = 0;  // a high surrogate waiting for its low half
    for (uint32_t left = count; left > 0; ) {
        // A used-up part means the text goes on in the next CONTINUE part, whose first byte sets
        // the width anew.
        if (m_at == m_parts[m_part].second) {
            if (m_part + 1 >= m_parts.size())
                damaged();
            ++m_part;
            m_at = 0;
            wide = byte() & 1;
            continue;
        }
        const size_t width = wide ? 2 : 1;
        const uint8_t *p = m_parts[m_part].first + m_at;
        // Only whole characters of this part are taken: 10 left, wide, 7 bytes remaining gives 3,
        // and the stray byte then gives 0.
        const size_t here = std::min<size_t>(left, (m_parts[m_part].second - m_at) / width);
        if (here == 0)
            damaged();  // half a character at the end of a part
        if (wide) {
            for (size_t i = 0; i < here; ++i)
                put(out, char16_t(u16(p + 2 * i)), high);
        } else {
            // A waiting high half cannot pair with an 8-bit character.
            if (high)
                out.push_back(REPLACEMENT);
            high = 0;
            out.insert(out.end(), p, p + here);  // 8-bit characters are the first 256 of Unicode
        }
        m_at += here * width;
        left -= uint32_t(here);
    }
    if (high)
        out.push_back(REPLACEMENT);
    skip(uint64_t(runs) * 4 + phonetic);
}

void Reader::text(bool countIsByte, QTextCodec *codec, Chars &out)
{
    // There is no flags byte here, and byte() crosses parts with no width byte.
    const uint16_t count = countIsByte ? byte() : word();
    QByteArray bytes;
    bytes.reserve(count);
    for (uint16_t i = 0; i < count; ++i)
        bytes.append(char(byte()));
    const QString text = codec->toUnicode(bytes);
    char16_t high = 0;
    for (const QChar c : text)
        put(out, c.unicode(), high);
    if (high)
        out.push_back(REPLACEMENT);
}

void read_text(Reader &in, bool countIsByte, QTextCodec *codec, Chars &out)
{
    if (codec)
        in.text(countIsByte, codec, out);
    else
        in.text(countIsByte, out);
}

std::u16string text_at(Reader &in, bool countIsByte, QTextCodec *codec)
{
    Chars out;
    read_text(in, countIsByte, codec, out);
    return std::u16string(out.data(), out.size());
}

QTextCodec *codepage_codec(uint16_t codepage)
{
    QTextCodec *codec = nullptr;
    // 10000 and 32768 both map to Apple Roman; 1200, 367 and 32769 get no lookup and fall to
    // windows-1252.
    if (codepage == 10000 || codepage == 32768)
        codec = QTextCodec::codecForName("Apple Roman");
    else if (codepage != 1200 && codepage != 367 && codepage != 32769) {
        // Qt knows some code pages only by their Windows name (950, Big5).
        codec = QTextCodec::codecForName("CP" + QByteArray::number(codepage));
        if (!codec)
            codec = QTextCodec::codecForName("windows-" + QByteArray::number(codepage));
    }
    return codec ? codec : QTextCodec::codecForName("windows-1252");
}

} // namespace wb::xlsbiff
