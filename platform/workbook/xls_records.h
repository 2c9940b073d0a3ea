#pragma once
// The record layer of the xls reader (xls_biff.h): little-endian fields, the refusals, the BIFF
// records of a stream with the CONTINUE records that carry on their data, and the texts in
// them. Nothing read from the file is trusted: every read is bounds-checked and a record or text
// cut short is damage.

#include "platform/workbook/xls_biff.h"

#include <QTextCodec>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace wb::xlsbiff {

[[noreturn]] inline void refuse(xlsdump::Failure why, std::vector<long long> details = {})
{
    throw Refusal{why, std::move(details)};
}

[[noreturn]] inline void damaged()
{
    refuse(xlsdump::FailDamaged);
}

inline uint16_t u16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

inline uint32_t u32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline double f64(const uint8_t *p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

enum RecordType : uint16_t {
    RecFormula = 0x0006,
    RecEof = 0x000A,
    RecDateMode = 0x0022,
    RecCodepage = 0x0042,
    RecFilePass = 0x002F,
    RecContinue = 0x003C,
    RecBoundSheet = 0x0085,
    RecMulRk = 0x00BD,
    RecMulBlank = 0x00BE,
    RecRString = 0x00D6,
    RecXf = 0x00E0,
    RecSst = 0x00FC,
    RecLabelSst = 0x00FD,
    RecBlank = 0x0201,
    RecNumber = 0x0203,
    RecLabel = 0x0204,
    RecBoolErr = 0x0205,
    RecString = 0x0207,
    RecRk = 0x027E,
    RecFormat = 0x041E,
    RecBof = 0x0809,
};

constexpr uint16_t BIFF8 = 0x0600;
constexpr uint16_t BIFF5 = 0x0500;  // Excel 5 and 95
constexpr uint16_t BOF_GLOBALS = 0x0005;
constexpr uint16_t BOF_WORKSHEET = 0x0010;
constexpr uint32_t MAX_COLUMNS = 256;  // IV: an xls worksheet has no more columns

// The data of a record, or of a CONTINUE record that carries it on.
using Part = std::pair<const uint8_t *, size_t>;

// One record with the CONTINUE records that carry on its data.
struct Record
{
    uint16_t type = 0;
    std::vector<Part> parts;
    const uint8_t *data() const { return parts[0].first; }
    size_t size() const { return parts[0].second; }
};

// The records of a stream from an offset on. Records whose data may go on in CONTINUE records
// (shared strings, texts, number formats) get them as further parts.
class Records
{
public:
    Records(const Bytes &stream, size_t at) : m_stream(stream), m_at(at) {}

    // The next record; false at the end of the stream. A record cut by the end is damage.
    bool next(Record &r)
    {
        if (m_at == m_stream.size())
            return false;
        r.type = header();
        r.parts.clear();
        r.parts.push_back(take());
        if (r.type == RecSst || r.type == RecString || r.type == RecFormat || r.type == RecLabel
            || r.type == RecRString) {
            while (m_stream.size() - m_at >= 4 && u16(m_stream.data() + m_at) == RecContinue) {
                header();
                r.parts.push_back(take());
            }
        }
        return true;
    }

private:
    // Reads a record header: gives its type, keeps its length.
    uint16_t header()
    {
        if (m_stream.size() - m_at < 4)
            damaged();
        const uint16_t type = u16(m_stream.data() + m_at);
        m_length = u16(m_stream.data() + m_at + 2);
        m_at += 4;
        if (m_stream.size() - m_at < m_length)
            damaged();
        return type;
    }
    // The data of the record whose header was just read.
    std::pair<const uint8_t *, size_t> take()
    {
        const std::pair<const uint8_t *, size_t> part{m_stream.data() + m_at, m_length};
        m_at += m_length;
        return part;
    }

    const Bytes &m_stream;
    size_t m_at;
    size_t m_length = 0;
};

// Reads a record's data across its parts. Characters of a text that go on in the next part are
// preceded there by a byte of their own that says whether they are 8 or 16 bits wide.
// Workbooks of Excel 5 and 95 hold texts of bytes in the workbook's code page instead.
class Reader
{
public:
    explicit Reader(const Record &r) : m_parts(r.parts) {}

    bool at_end() const { return m_part == m_parts.size() - 1 && m_at == m_parts[m_part].second; }

    uint8_t byte()
    {
        step();
        return m_parts[m_part].first[m_at++];
    }
    uint16_t word()
    {
        const uint8_t lo = byte();
        return uint16_t(lo | (byte() << 8));
    }
    uint32_t dword()
    {
        const uint16_t lo = word();
        return lo | (uint32_t(word()) << 16);
    }
    void skip(uint64_t n)
    {
        while (n > 0) {
            step();
            const size_t k = size_t(std::min<uint64_t>(n, m_parts[m_part].second - m_at));
            m_at += k;
            n -= k;
        }
    }

    // A BIFF8 text, appended to out: its character count (a byte or a word), option flags, the
    // rich-text runs and the phonetic data that follow it are skipped.
    void text(bool countIsByte, Chars &out);

    // A text of an Excel 5 or 95 workbook, appended to out: a byte or word count, then bytes in
    // the code page.
    void text(bool countIsByte, QTextCodec *codec, Chars &out);

private:
    static constexpr char16_t REPLACEMENT = 0xFFFD;

    // Moves on to the next part when this one is used up.
    void step()
    {
        while (m_at == m_parts[m_part].second) {
            if (m_part + 1 >= m_parts.size())
                damaged();
            ++m_part;
            m_at = 0;
        }
    }
    // Appends c; a half of a surrogate pair without its other half becomes U+FFFD.
    static void put(Chars &out, char16_t c, char16_t &high);

    const std::vector<Part> &m_parts;
    size_t m_part = 0;
    size_t m_at = 0;
};

// The text at the reader, appended to out: Unicode in BIFF8 (codec null), bytes in the code
// page before it.
void read_text(Reader &in, bool countIsByte, QTextCodec *codec, Chars &out);

// The text at the reader, as read_text gives it.
std::u16string text_at(Reader &in, bool countIsByte, QTextCodec *codec);

// The codec of a workbook's code page; Windows Latin 1 for one that is unknown.
QTextCodec *codepage_codec(uint16_t codepage);

// A number of an RK record: 30 bits of an integer or of a double's high half, perhaps / 100.
inline double rk_number(uint32_t rk)
{
    double v;
    if (rk & 2) {
        v = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 1) ? v / 100 : v;
}

} // namespace wb::xlsbiff
