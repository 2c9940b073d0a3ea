// Reading a legacy xls workbook from memory: the compound file (header, sector tables, directory,
// the workbook stream, also from the mini stream) and the BIFF8 records of the workbook globals
// and of one worksheet. Nothing read from the file is trusted: every read is bounds-checked, every
// sector chain is checked for loops and range, and every loop runs over bytes that are there.

#include "platform/workbook/xls_biff.h"

#include "platform/workbook/dates.h"

#include <QString>
#include <QTextCodec>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace wb::xlsbiff {
namespace {

using xlsdump::Failure;

[[noreturn]] void refuse(Failure why, std::vector<long long> details = {})
{
    throw Refusal{why, std::move(details)};
}

[[noreturn]] void damaged()
{
    refuse(xlsdump::FailDamaged);
}

uint16_t u16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t u32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

double f64(const uint8_t *p)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | p[i];
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// ---- The compound file

constexpr uint32_t END_OF_CHAIN = 0xFFFFFFFE;
constexpr uint32_t FREE_SECTOR = 0xFFFFFFFF;
constexpr size_t HEADER_DIFAT = 109;
constexpr size_t DIR_ENTRY = 128;
constexpr uint32_t MINI_SECTOR = 64;
constexpr uint32_t MINI_CUTOFF = 4096;

class Compound
{
public:
    Compound(const uint8_t *data, size_t size) : m_data(data), m_size(size)
    {
        static const uint8_t SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (size < 512 || std::memcmp(data, SIGNATURE, 8) != 0)
            refuse(xlsdump::FailOpen, {OpenNotCompound});
        const unsigned shift = u16(data + 0x1E);
        if (u16(data + 0x1C) != 0xFFFE || (shift != 9 && shift != 12) || u16(data + 0x20) != 6
            || u32(data + 0x38) != MINI_CUTOFF)
            damaged();
        m_sector = size_t(1) << shift;
        if (size <= m_sector)
            damaged();
        // Sector n starts at (n + 1) * sector size; a short last sector is read as far as it goes.
        m_count = uint32_t(std::min<size_t>((size - 1) / m_sector, END_OF_CHAIN - 1));
        read_fat();
        read_directory();
    }

    // The stream named name (without letter case) in the root storage; false when there is none.
    bool find_stream(const char *name, uint32_t &start, uint64_t &size) const
    {
        // The root's children form a tree through left, right (siblings) and child links; only
        // the siblings of the root's child are the root's own streams.
        std::vector<bool> seen(m_entries, false);
        std::vector<uint32_t> todo{u32(entry(0) + 0x4C)};
        while (!todo.empty()) {
            const uint32_t id = todo.back();
            todo.pop_back();
            if (id == FREE_SECTOR)
                continue;
            if (id >= m_entries || seen[id])
                damaged();
            seen[id] = true;
            const uint8_t *e = entry(id);
            todo.push_back(u32(e + 0x44));
            todo.push_back(u32(e + 0x48));
            if (e[0x42] == 2 && name_is(e, name)) {
                start = u32(e + 0x74);
                size = stream_size(e);
                return true;
            }
        }
        return false;
    }

    std::vector<uint8_t> read_stream(uint32_t start, uint64_t size) const
    {
        if (size >= MINI_CUTOFF)
            return gather(chain(start, m_fat), size, m_sector, [this](uint32_t s) { return sector(s); });
        if (m_ministream.empty() && size > 0)
            damaged();
        const std::vector<uint32_t> sectors = chain(start, m_minifat);
        return gather(sectors, size, MINI_SECTOR, [this](uint32_t s) -> std::pair<const uint8_t *, size_t> {
            const uint64_t at = uint64_t(s) * MINI_SECTOR;
            if (at + MINI_SECTOR > m_ministream.size())
                damaged();
            return {m_ministream.data() + at, MINI_SECTOR};
        });
    }

private:
    // The bytes of sector s that the file holds (fewer than a sector only for the last one).
    std::pair<const uint8_t *, size_t> sector(uint32_t s) const
    {
        if (s >= m_count)
            damaged();
        const size_t at = (size_t(s) + 1) * m_sector;
        return {m_data + at, std::min(m_sector, m_size - at)};
    }

    // The sectors of the chain from start in table; a loop or a sector outside the table or
    // the file is damage.
    std::vector<uint32_t> chain(uint32_t start, const std::vector<uint32_t> &table) const
    {
        std::vector<uint32_t> out;
        std::vector<bool> seen(table.size(), false);
        for (uint32_t s = start; s != END_OF_CHAIN; s = table[s]) {
            if (s >= table.size() || seen[s])
                damaged();
            seen[s] = true;
            out.push_back(s);
        }
        return out;
    }

    // The first size bytes of the chain's sectors; a chain too short for them is damage.
    template <typename SectorBytes>
    static std::vector<uint8_t> gather(const std::vector<uint32_t> &sectors, uint64_t size, size_t sectorSize,
                                       SectorBytes bytesOf)
    {
        if (size > uint64_t(sectors.size()) * sectorSize)
            damaged();
        std::vector<uint8_t> out(size_t(size), 0);
        size_t at = 0;
        for (uint32_t s : sectors) {
            if (at >= out.size())
                break;
            const auto [p, n] = bytesOf(s);
            std::memcpy(out.data() + at, p, std::min({n, sectorSize, out.size() - at}));
            at += sectorSize;
        }
        return out;
    }

    void read_fat()
    {
        // The sector numbers of the sector table: 109 in the header, the rest in a chain of
        // DIFAT sectors whose last entry links the next.
        const uint32_t fatSectors = u32(m_data + 0x2C);
        if (fatSectors == 0 || fatSectors > m_count)
            damaged();
        std::vector<uint32_t> ids;
        ids.reserve(fatSectors);
        for (size_t i = 0; i < HEADER_DIFAT && ids.size() < fatSectors; ++i)
            ids.push_back(u32(m_data + 0x4C + 4 * i));
        const size_t perSector = m_sector / 4;
        std::vector<bool> seen(m_count, false);
        for (uint32_t d = u32(m_data + 0x44); ids.size() < fatSectors; ) {
            if (d >= m_count || seen[d])
                damaged();
            seen[d] = true;
            const auto [p, n] = sector(d);
            if (n < m_sector)
                damaged();
            for (size_t i = 0; i + 1 < perSector && ids.size() < fatSectors; ++i)
                ids.push_back(u32(p + 4 * i));
            d = u32(p + 4 * (perSector - 1));
        }
        m_fat.reserve(size_t(fatSectors) * perSector);
        for (uint32_t id : ids) {
            const auto [p, n] = sector(id);
            for (size_t i = 0; i < perSector; ++i)
                m_fat.push_back(4 * i + 4 <= n ? u32(p + 4 * i) : FREE_SECTOR);
        }
    }

    void read_directory()
    {
        const std::vector<uint32_t> dirSectors = chain(u32(m_data + 0x30), m_fat);
        m_dir = gather(dirSectors, uint64_t(dirSectors.size()) * m_sector, m_sector,
                       [this](uint32_t s) { return sector(s); });
        m_entries = uint32_t(m_dir.size() / DIR_ENTRY);
        if (m_entries == 0 || entry(0)[0x42] != 5)
            damaged();
        // The mini stream: the root entry's stream, cut into 64-byte sectors with a table of its own.
        const uint32_t minifatStart = u32(m_data + 0x3C);
        if (minifatStart != END_OF_CHAIN) {
            for (uint32_t s : chain(minifatStart, m_fat)) {
                const auto [p, n] = sector(s);
                for (size_t i = 0; i + 4 <= n; i += 4)
                    m_minifat.push_back(u32(p + i));
            }
            const uint8_t *root = entry(0);
            const uint64_t size = stream_size(root);
            if (size > 0)
                m_ministream = gather(chain(u32(root + 0x74), m_fat), size, m_sector,
                                      [this](uint32_t s) { return sector(s); });
        }
    }

    const uint8_t *entry(uint32_t id) const { return m_dir.data() + size_t(id) * DIR_ENTRY; }

    uint64_t stream_size(const uint8_t *e) const
    {
        // Files with 512-byte sectors may hold anything in the high half of the size.
        const uint64_t size = m_sector == 512 ? u32(e + 0x78) : (uint64_t(u32(e + 0x7C)) << 32) | u32(e + 0x78);
        if (size > m_size)
            damaged();
        return size;
    }

    static bool name_is(const uint8_t *e, const char *name)
    {
        const size_t len = strlen(name);
        if (u16(e + 0x40) != 2 * (len + 1))
            return false;
        for (size_t i = 0; i < len; ++i) {
            const uint16_t c = u16(e + 2 * i);
            if (c > 0x7F || std::tolower(c) != std::tolower(static_cast<unsigned char>(name[i])))
                return false;
        }
        return true;
    }

    const uint8_t *m_data;
    size_t m_size;
    size_t m_sector = 512;
    uint32_t m_count = 0;  // sectors in the file
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_minifat;
    std::vector<uint8_t> m_dir;
    uint32_t m_entries = 0;
    std::vector<uint8_t> m_ministream;
};

// ---- BIFF records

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

// One record with the CONTINUE records that carry on its data.
struct Record
{
    uint16_t type = 0;
    std::vector<std::pair<const uint8_t *, size_t>> parts;
    const uint8_t *data() const { return parts[0].first; }
    size_t size() const { return parts[0].second; }
};

// The records of a stream from an offset on. Records whose data may go on in CONTINUE records
// (shared strings, texts, number formats) get them as further parts.
class Records
{
public:
    Records(const std::vector<uint8_t> &stream, size_t at) : m_stream(stream), m_at(at) {}

    // The next record; false at the end of the stream. A record cut by the end is damage.
    bool next(Record &r)
    {
        if (m_at == m_stream.size())
            return false;
        r.type = header();
        r.parts.assign(1, take());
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

    const std::vector<uint8_t> &m_stream;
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

    // A BIFF8 text: its character count (a byte or a word), option flags, the rich-text runs
    // and the phonetic data that follow it are skipped.
    std::string text(bool countIsByte)
    {
        const uint16_t count = countIsByte ? byte() : word();
        const uint8_t flags = byte();
        const uint16_t runs = (flags & 0x08) ? word() : 0;
        const uint32_t phonetic = (flags & 0x04) ? dword() : 0;
        std::string out;
        out.reserve(std::min<size_t>(count, 1 << 16) * ((flags & 1) ? 3 : 2));
        bool wide = flags & 1;
        uint32_t high = 0;  // a high surrogate waiting for its low half
        for (uint32_t left = count; left > 0; ) {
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
            const size_t here = std::min<size_t>(left, (m_parts[m_part].second - m_at) / width);
            if (here == 0)
                damaged();  // half a character at the end of a part
            for (size_t i = 0; i < here; ++i) {
                const uint32_t c = wide ? u16(p + 2 * i) : p[i];
                put(out, c, high);
            }
            m_at += here * width;
            left -= uint32_t(here);
        }
        if (high)
            utf8(out, 0xFFFD);
        skip(uint64_t(runs) * 4 + phonetic);
        return out;
    }

    // A text of an Excel 5 or 95 workbook: a byte or word count, then bytes in the code page.
    std::string text(bool countIsByte, QTextCodec *codec)
    {
        const uint16_t count = countIsByte ? byte() : word();
        QByteArray bytes;
        bytes.reserve(count);
        for (uint16_t i = 0; i < count; ++i)
            bytes.append(char(byte()));
        return codec->toUnicode(bytes).toUtf8().toStdString();
    }

private:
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
    static void put(std::string &out, uint32_t c, uint32_t &high)
    {
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (high)
                utf8(out, 0xFFFD);
            high = c;
            return;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) {
            utf8(out, high ? 0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00) : 0xFFFD);
            high = 0;
            return;
        }
        if (high)
            utf8(out, 0xFFFD);
        high = 0;
        utf8(out, c);
    }
    static void utf8(std::string &out, uint32_t c)
    {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }

    const std::vector<std::pair<const uint8_t *, size_t>> &m_parts;
    size_t m_part = 0;
    size_t m_at = 0;
};

// The text at the reader: Unicode in BIFF8 (codec null), bytes in the code page before it.
std::string read_text(Reader &in, bool countIsByte, QTextCodec *codec)
{
    return codec ? in.text(countIsByte, codec) : in.text(countIsByte);
}

// The codec of a workbook's code page; Windows Latin 1 for one that is unknown.
QTextCodec *codepage_codec(uint16_t codepage)
{
    QTextCodec *codec = nullptr;
    if (codepage == 10000 || codepage == 32768)
        codec = QTextCodec::codecForName("Apple Roman");
    else if (codepage != 1200 && codepage != 367 && codepage != 32769)
        codec = QTextCodec::codecForName("CP" + QByteArray::number(codepage));
    return codec ? codec : QTextCodec::codecForName("windows-1252");
}

// A number of an RK record: 30 bits of an integer or of a double's high half, perhaps / 100.
double rk_number(uint32_t rk)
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

} // namespace

// ---- The workbook

Book::Book(const uint8_t *data, size_t size)
{
    const Compound file(data, size);
    uint32_t start = 0;
    uint64_t length = 0;
    // An Excel 5 or 95 workbook names its stream "Book".
    if (!file.find_stream("Workbook", start, length) && !file.find_stream("Book", start, length))
        refuse(xlsdump::FailOpen, {OpenNoWorkbook});
    m_stream = file.read_stream(start, length);
    read_globals();
}

void Book::read_globals()
{
    Records records(m_stream, 0);
    Record r;
    if (!records.next(r))
        damaged();
    if (r.type != RecBof || r.size() < 4)
        refuse(xlsdump::FailOpen, {OpenOldFormat});
    const uint16_t version = u16(r.data());
    if ((version != BIFF8 && version != BIFF5) || u16(r.data() + 2) != BOF_GLOBALS)
        refuse(xlsdump::FailOpen, {OpenOldFormat});
    if (version == BIFF5)
        m_codec = codepage_codec(1252);
    std::vector<uint16_t> xfFormats;
    std::map<uint16_t, QString> formats;  // the later FORMAT record of a number wins
    while (true) {
        if (!records.next(r))
            damaged();
        if (r.type == RecEof)
            break;
        switch (r.type) {
        case RecFilePass:
            refuse(xlsdump::FailPassword);
        case RecCodepage:
            if (r.size() < 2)
                damaged();
            if (m_codec)
                m_codec = codepage_codec(u16(r.data()));
            break;
        case RecDateMode:
            if (r.size() < 2)
                damaged();
            m_date1904 = u16(r.data()) == 1;
            break;
        case RecBoundSheet: {
            Reader in(r);
            const uint32_t offset = in.dword();
            in.byte();  // visibility: hidden sheets count
            const uint8_t kind = in.byte();
            std::string name = read_text(in, true, m_codec);
            if (kind == 0) {
                m_names.push_back(std::move(name));
                m_offsets.push_back(offset);
            }
            break;
        }
        case RecFormat: {
            Reader in(r);
            const uint16_t id = in.word();
            const std::string code = read_text(in, m_codec != nullptr, m_codec);
            formats[id] = QString::fromUtf8(code.data(), int(code.size()));
            break;
        }
        case RecXf:
            if (r.size() < 4)
                damaged();
            xfFormats.push_back(u16(r.data() + 2));
            break;
        case RecSst: {
            Reader in(r);
            in.dword();  // references
            const uint32_t unique = in.dword();
            // Every string takes at least three bytes, so the count cannot reserve more than that.
            size_t bytes = 0;
            for (const auto &part : r.parts)
                bytes += part.second;
            m_shared.reserve(std::min<size_t>(unique, bytes / 3));
            for (uint32_t i = 0; i < unique && !in.at_end(); ++i)
                m_shared.push_back(in.text(false));
            break;
        }
        default:
            break;
        }
    }
    // Which cell formats show a date; each number format is looked at once.
    std::map<uint16_t, bool> isDate;
    m_dateXf.reserve(xfFormats.size());
    for (uint16_t id : xfFormats) {
        auto known = isDate.find(id);
        if (known == isDate.end()) {
            const auto f = formats.find(id);
            const std::optional<QString> defined = f == formats.end() ? std::nullopt : std::optional<QString>(f->second);
            known = isDate.emplace(id, wb::detail::is_date_format(id, defined)).first;
        }
        m_dateXf.push_back(known->second);
    }
}

const char *Book::error_text(uint8_t code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    case 0x2B: return "#GETTING_DATA";
    default: return nullptr;
    }
}

Sheet Book::read_sheet(size_t index) const
{
    if (index >= m_offsets.size() || m_offsets[index] >= m_stream.size())
        refuse(xlsdump::FailSheet);
    Records records(m_stream, m_offsets[index]);
    Record r;
    if (!records.next(r) || r.type != RecBof || r.size() < 4 || u16(r.data() + 2) != BOF_WORKSHEET)
        refuse(xlsdump::FailSheet);

    Sheet sheet;
    auto fail_cell = [](uint32_t row, uint32_t col) { refuse(xlsdump::FailCell, {row, col}); };
    auto touch = [&](uint32_t row, uint32_t col) {
        if (col > MAX_COLUMNS)
            fail_cell(row, col);
        sheet.rows = std::max(sheet.rows, row);
        sheet.cols = std::max(sheet.cols, col);
    };
    auto add = [&](uint32_t row, uint32_t col, Cell::Kind kind) -> Cell & {
        if (sheet.cells.size() >= xlsdump::MAX_CELLS)
            refuse(xlsdump::FailTooLarge);
        touch(row, col);
        Cell &c = sheet.cells.emplace_back();
        c.row = row;
        c.col = uint16_t(col);
        c.kind = kind;
        return c;
    };
    auto add_number = [&](uint32_t row, uint32_t col, uint16_t xf, double v) {
        if (!std::isfinite(v))
            fail_cell(row, col);
        add(row, col, xf < m_dateXf.size() && m_dateXf[xf] ? Cell::Date : Cell::Number).number = v;
    };
    auto add_text = [&](uint32_t row, uint32_t col, std::string text) {
        add(row, col, Cell::OwnText).index = uint32_t(sheet.texts.size());
        sheet.texts.push_back(std::move(text));
    };
    auto add_code = [&](uint32_t row, uint32_t col, bool error, uint8_t code) {
        if (error ? !error_text(code) : code > 1)
            fail_cell(row, col);
        add(row, col, error ? Cell::Error : Cell::Boolean).code = code;
    };

    // A formula whose result is a text: the STRING record after it holds the text.
    bool stringDue = false;
    uint32_t dueRow = 0, dueCol = 0;
    int depth = 1;  // charts embedded in the sheet come as substreams of their own
    while (depth > 0) {
        if (!records.next(r))
            damaged();
        if (r.type == RecBof) {
            ++depth;
            continue;
        }
        if (r.type == RecEof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        const uint8_t *p = r.data();
        const size_t n = r.size();
        const bool isCell = r.type == RecNumber || r.type == RecRk || r.type == RecMulRk || r.type == RecLabelSst
                            || r.type == RecLabel || r.type == RecRString || r.type == RecBoolErr
                            || r.type == RecFormula || r.type == RecBlank || r.type == RecMulBlank;
        if (isCell && n < 6)
            damaged();
        if (stringDue && (isCell || r.type == RecString)) {
            if (r.type != RecString)
                fail_cell(dueRow, dueCol);
            Reader in(r);
            add_text(dueRow, dueCol, read_text(in, false, m_codec));
            stringDue = false;
            continue;
        }
        if (!isCell)
            continue;
        const uint32_t row = u16(p) + 1u, col = u16(p + 2) + 1u;
        const uint16_t xf = u16(p + 4);
        switch (r.type) {
        case RecNumber:
            if (n < 14)
                damaged();
            add_number(row, col, xf, f64(p + 6));
            break;
        case RecRk:
            if (n < 10)
                damaged();
            add_number(row, col, xf, rk_number(u32(p + 6)));
            break;
        case RecMulRk: {
            // row, first column, (format, RK) per cell, last column
            if (n < 12 || (n - 6) % 6 != 0)
                damaged();
            const size_t count = (n - 6) / 6;
            if (u16(p + n - 2) + 1u != col + count - 1)
                damaged();
            for (size_t i = 0; i < count; ++i)
                add_number(row, uint32_t(col + i), u16(p + 4 + 6 * i), rk_number(u32(p + 6 + 6 * i)));
            break;
        }
        case RecMulBlank:
            if (n < 8 || n % 2 != 0)
                damaged();
            touch(row, u16(p + n - 2) + 1u);
            break;
        case RecBlank:
            touch(row, col);
            break;
        case RecLabelSst: {
            if (n < 10)
                damaged();
            const uint32_t i = u32(p + 6);
            if (i >= m_shared.size())
                fail_cell(row, col);
            add(row, col, Cell::SharedText).index = i;
            break;
        }
        case RecLabel:
        case RecRString: {
            Reader in(r);
            in.skip(6);
            add_text(row, col, read_text(in, false, m_codec));
            break;
        }
        case RecBoolErr:
            if (n < 8)
                damaged();
            add_code(row, col, p[7] != 0, p[6]);
            break;
        case RecFormula: {
            // The cached result: a double, or a kind in byte 0 when bytes 6 and 7 are all ones.
            if (n < 20)
                damaged();
            const uint8_t *v = p + 6;
            if (u16(v + 6) != 0xFFFF) {
                add_number(row, col, xf, f64(v));
                break;
            }
            switch (v[0]) {
            case 0:
                stringDue = true;
                dueRow = row;
                dueCol = col;
                break;
            case 1:
                add_code(row, col, false, v[2]);
                break;
            case 2:
                add_code(row, col, true, v[2]);
                break;
            case 3:
                add_text(row, col, std::string());
                break;
            default:
                fail_cell(row, col);
            }
            break;
        }
        default:
            break;
        }
    }
    if (stringDue)
        fail_cell(dueRow, dueCol);

    // Cells come in row order in a well-made file; put any other order right, the later record
    // of a cell replacing the earlier one.
    auto before = [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; };
    bool ordered = true;
    for (size_t i = 1; i < sheet.cells.size() && ordered; ++i)
        ordered = before(sheet.cells[i - 1], sheet.cells[i]);
    if (!ordered) {
        std::stable_sort(sheet.cells.begin(), sheet.cells.end(), before);
        size_t kept = 0;
        for (size_t i = 0; i < sheet.cells.size(); ++i) {
            if (kept > 0 && !before(sheet.cells[kept - 1], sheet.cells[i]))
                sheet.cells[kept - 1] = sheet.cells[i];
            else
                sheet.cells[kept++] = sheet.cells[i];
        }
        sheet.cells.resize(kept);
    }
    return sheet;
}

} // namespace wb::xlsbiff
