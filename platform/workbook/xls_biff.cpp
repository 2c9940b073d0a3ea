// Reading a legacy xls workbook from memory: the compound file (header, sector tables, directory,
// the workbook stream, also from the mini stream), and the BIFF records (xls_records.h) of the
// workbook globals and of one worksheet, each kind of record by a function of its own. Nothing
// read from the file is trusted: every read is bounds-checked, every sector chain is checked for
// loops and range, and every loop runs over bytes that are there.

#include "platform/workbook/xls_biff.h"

#include "platform/workbook/dates.h"
#include "platform/workbook/xls_records.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

namespace wb::xlsbiff {
namespace {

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

    Bytes read_stream(uint32_t start, uint64_t size) const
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
    static Bytes gather(const std::vector<uint32_t> &sectors, uint64_t size, size_t sectorSize,
                                       SectorBytes bytesOf)
    {
        if (size > uint64_t(sectors.size()) * sectorSize)
            damaged();
        Bytes out(static_cast<size_t>(size));  // not cleared: every byte is written below
        size_t at = 0;
        for (uint32_t s : sectors) {
            if (at >= out.size())
                break;
            const auto [p, n] = bytesOf(s);
            const size_t room = std::min(sectorSize, out.size() - at);
            const size_t here = std::min(n, room);
            std::memcpy(out.data() + at, p, here);
            std::memset(out.data() + at + here, 0, room - here);  // past the end of the file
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
    Bytes m_dir;
    uint32_t m_entries = 0;
    Bytes m_ministream;
};

// ---- The workbook globals

// What the records of the workbook globals add up to, one function per kind of record.
class GlobalsReader
{
public:
    // version: of the globals' BOF record, BIFF8 or BIFF5.
    GlobalsReader(uint16_t version, Globals &out) : m_out(out)
    {
        if (version == BIFF5)
            m_out.codec = codepage_codec(1252);
    }

    // Reads record r of the globals.
    void read(const Record &r)
    {
        const Rule rule = rule_of(r.type);
        if (!rule.read)
            return;
        if (r.size() < rule.least)
            damaged();
        (this->*rule.read)(r);
    }

    // After the last record: which cell formats show a date; each number format is looked at once.
    void finish()
    {
        std::map<uint16_t, bool> isDate;
        m_out.dateXf.reserve(m_xfFormats.size());
        for (uint16_t id : m_xfFormats) {
            auto known = isDate.find(id);
            if (known == isDate.end()) {
                const auto f = m_formats.find(id);
                const std::optional<QString> defined = f == m_formats.end() ? std::nullopt : std::optional<QString>(f->second);
                known = isDate.emplace(id, wb::detail::is_date_format(id, defined)).first;
            }
            m_out.dateXf.push_back(known->second);
        }
    }

private:
    // How a kind of record is read: the fewest bytes its own data holds, and its function.
    struct Rule
    {
        size_t least;
        void (GlobalsReader::*read)(const Record &);
    };
    static Rule rule_of(uint16_t type)
    {
        switch (type) {
        case RecFilePass: return {0, &GlobalsReader::file_pass};
        case RecCodepage: return {2, &GlobalsReader::codepage};
        case RecDateMode: return {2, &GlobalsReader::date_mode};
        case RecBoundSheet: return {0, &GlobalsReader::bound_sheet};
        case RecFormat: return {0, &GlobalsReader::format};
        case RecXf: return {4, &GlobalsReader::xf};
        case RecSst: return {0, &GlobalsReader::sst};
        default: return {0, nullptr};
        }
    }

    // FILEPASS: the workbook is encrypted.
    void file_pass(const Record &) { refuse(xlsdump::FailPassword); }

    // CODEPAGE: the code page of the texts of an Excel 5 or 95 workbook (BIFF8 texts are Unicode).
    void codepage(const Record &r)
    {
        if (m_out.codec)
            m_out.codec = codepage_codec(u16(r.data()));
    }

    // DATEMODE: 1 when serial day numbers count from 1904.
    void date_mode(const Record &r) { m_out.date1904 = u16(r.data()) == 1; }

    // BOUNDSHEET: a sheet in tab order; worksheets are kept (hidden ones too), charts and macro
    // sheets left out.
    void bound_sheet(const Record &r)
    {
        Reader in(r);
        const uint32_t offset = in.dword();
        in.byte();  // visibility
        const uint8_t kind = in.byte();
        std::u16string name = text_at(in, true, m_out.codec);
        if (kind == 0) {
            m_out.names.push_back(std::move(name));
            m_out.offsets.push_back(offset);
        }
    }

    // FORMAT: the code of a number format; the later record of a number wins.
    void format(const Record &r)
    {
        Reader in(r);
        const uint16_t id = in.word();
        const std::u16string code = text_at(in, m_out.codec != nullptr, m_out.codec);
        m_formats[id] = QString::fromUtf16(code.data(), int(code.size()));
    }

    // XF: a cell format, numbered in the order they come; only its number format counts.
    void xf(const Record &r) { m_xfFormats.push_back(u16(r.data() + 2)); }

    // SST: the shared strings, over the CONTINUE records after it.
    void sst(const Record &r)
    {
        Reader in(r);
        in.dword();  // references
        const uint32_t unique = in.dword();
        // Every string takes at least three bytes, so the count cannot reserve more than that.
        size_t bytes = 0;
        for (const Part &part : r.parts)
            bytes += part.second;
        m_out.shared.reserve(std::min<size_t>(unique, bytes / 3), bytes);
        for (uint32_t i = 0; i < unique && !in.at_end(); ++i) {
            in.text(false, m_out.shared.chars());
            m_out.shared.end_text();
        }
    }

    Globals &m_out;
    std::vector<uint16_t> m_xfFormats;    // the number format of each cell format
    std::map<uint16_t, QString> m_formats;  // number format codes by number
};

// ---- A worksheet

// The first six bytes of every cell record: its row and column (1-based here) and cell format.
struct CellHead
{
    static constexpr size_t SIZE = 6;

    explicit CellHead(const uint8_t *p) : row(u16(p) + 1u), col(u16(p + 2) + 1u), xf(u16(p + 4)) {}

    uint32_t row;
    uint32_t col;
    uint16_t xf;
};

// What the records of one worksheet add up to, one function per kind of cell record: each cell
// goes to the sink as its record comes, and the extent grows with every cell record, blank ones
// too.
class SheetReader
{
public:
    SheetReader(const Globals &globals, CellSink &sink) : m_globals(globals), m_sink(sink) {}

    // Reads record r of the worksheet itself (not of a chart embedded in it).
    void read(const Record &r)
    {
        const Rule rule = rule_of(r.type);
        if (rule.read && r.size() < CellHead::SIZE)
            damaged();
        if (m_due && (rule.read || r.type == RecString)) {
            string(r);
            return;
        }
        if (!rule.read)
            return;
        if (r.size() < rule.least)
            damaged();
        (this->*rule.read)(CellHead(r.data()), r);
    }

    // After the worksheet's last record: its extent. A formula whose text never came is a cell
    // that cannot be read.
    Extent finish() const
    {
        if (m_due)
            fail_cell(m_due->row, m_due->col);
        return m_extent;
    }

private:
    // How a kind of cell record is read: the fewest bytes its data holds, and its function.
    struct Rule
    {
        size_t least;
        void (SheetReader::*read)(const CellHead &, const Record &);
    };
    static Rule rule_of(uint16_t type)
    {
        switch (type) {
        case RecNumber: return {14, &SheetReader::number};
        case RecRk: return {10, &SheetReader::rk};
        case RecMulRk: return {12, &SheetReader::mul_rk};
        case RecMulBlank: return {8, &SheetReader::mul_blank};
        case RecBlank: return {CellHead::SIZE, &SheetReader::blank};
        case RecLabelSst: return {10, &SheetReader::label_sst};
        case RecLabel: return {CellHead::SIZE, &SheetReader::label};
        case RecRString: return {CellHead::SIZE, &SheetReader::label};
        case RecBoolErr: return {8, &SheetReader::bool_err};
        case RecFormula: return {20, &SheetReader::formula};
        default: return {0, nullptr};
        }
    }

    // NUMBER: a double.
    void number(const CellHead &at, const Record &r) { add_number(at.row, at.col, at.xf, f64(r.data() + 6)); }

    // RK: a number in 30 bits.
    void rk(const CellHead &at, const Record &r) { add_number(at.row, at.col, at.xf, rk_number(u32(r.data() + 6))); }

    // MULRK: row, first column, (format, RK) for each cell, last column.
    void mul_rk(const CellHead &at, const Record &r)
    {
        const uint8_t *p = r.data();
        const size_t n = r.size();
        if ((n - 6) % 6 != 0)
            damaged();
        const size_t count = (n - 6) / 6;
        if (u16(p + n - 2) + 1u != at.col + count - 1)
            damaged();
        for (size_t i = 0; i < count; ++i)
            add_number(at.row, uint32_t(at.col + i), u16(p + 4 + 6 * i), rk_number(u32(p + 6 + 6 * i)));
    }

    // MULBLANK: row, first column, a format for each cell, last column; blank cells with a style
    // reach the extent, nothing more.
    void mul_blank(const CellHead &at, const Record &r)
    {
        if (r.size() % 2 != 0)
            damaged();
        touch(at.row, u16(r.data() + r.size() - 2) + 1u);
    }

    // BLANK: a blank cell with a style.
    void blank(const CellHead &at, const Record &) { touch(at.row, at.col); }

    // LABELSST: a shared string.
    void label_sst(const CellHead &at, const Record &r)
    {
        Cell c = cell(at.row, at.col, Cell::SharedText);
        c.index = u32(r.data() + 6);
        if (c.index >= m_globals.shared.size())
            fail_cell(at.row, at.col);
        add(c);
    }

    // LABEL, RSTRING: a text of the cell's own (the runs of an RSTRING after it are not read).
    void label(const CellHead &at, const Record &r)
    {
        Reader in(r);
        in.skip(CellHead::SIZE);
        add_text(at.row, at.col, in);
    }

    // BOOLERR: a boolean, or an error code when byte 7 is set.
    void bool_err(const CellHead &at, const Record &r) { add_code(at.row, at.col, r.data()[7] != 0, r.data()[6]); }

    // FORMULA: the cached result, a double, or a kind in byte 0 when bytes 6 and 7 are all ones;
    // a text comes in the STRING record after it.
    void formula(const CellHead &at, const Record &r)
    {
        const uint8_t *v = r.data() + 6;
        if (u16(v + 6) != 0xFFFF) {
            add_number(at.row, at.col, at.xf, f64(v));
            return;
        }
        switch (v[0]) {
        case 0:
            m_due = at;
            break;
        case 1:
            add_code(at.row, at.col, false, v[2]);
            break;
        case 2:
            add_code(at.row, at.col, true, v[2]);
            break;
        case 3:
            m_text.clear();
            add(cell(at.row, at.col, Cell::OwnText));
            break;
        default:
            fail_cell(at.row, at.col);
        }
    }

    // STRING (or any cell record where it is due): the text of the formula before it.
    void string(const Record &r)
    {
        const CellHead at = *m_due;
        if (r.type != RecString)
            fail_cell(at.row, at.col);
        Reader in(r);
        add_text(at.row, at.col, in);
        m_due.reset();
    }

    // ---- What the records give

    [[noreturn]] static void fail_cell(uint32_t row, uint32_t col) { refuse(xlsdump::FailCell, {row, col}); }

    // A cell of the kind at (row, col); a column past the last an xls worksheet has is refused.
    static Cell cell(uint32_t row, uint32_t col, Cell::Kind kind)
    {
        if (col > MAX_COLUMNS)
            fail_cell(row, col);
        Cell c;
        c.row = row;
        c.col = uint16_t(col);
        c.kind = kind;
        return c;
    }
    // Widens the extent to (row, col).
    void touch(uint32_t row, uint32_t col)
    {
        if (col > MAX_COLUMNS)
            fail_cell(row, col);
        m_extent.rows = std::max(m_extent.rows, row);
        m_extent.cols = std::max(m_extent.cols, col);
    }
    // Gives c to the sink (an OwnText cell with the text read last), at most MAX_CELLS of them.
    void add(const Cell &c)
    {
        if (m_cells++ >= xlsdump::MAX_CELLS)
            refuse(xlsdump::FailTooLarge);
        touch(c.row, c.col);
        m_sink.cell(c, c.kind == Cell::OwnText ? std::u16string_view(m_text.data(), m_text.size()) : std::u16string_view());
    }
    // A number, a date when its cell format shows one; an infinity or a NaN is refused.
    void add_number(uint32_t row, uint32_t col, uint16_t xf, double v)
    {
        if (!std::isfinite(v))
            fail_cell(row, col);
        Cell c = cell(row, col, xf < m_globals.dateXf.size() && m_globals.dateXf[xf] ? Cell::Date : Cell::Number);
        c.number = v;
        add(c);
    }
    // The text at the reader, as the cell's own.
    void add_text(uint32_t row, uint32_t col, Reader &in)
    {
        m_text.clear();
        read_text(in, false, m_globals.codec, m_text);
        add(cell(row, col, Cell::OwnText));
    }
    // A boolean (code 0 or 1) or an error (a code that has a text).
    void add_code(uint32_t row, uint32_t col, bool error, uint8_t code)
    {
        if (error ? !Book::error_text(code) : code > 1)
            fail_cell(row, col);
        Cell c = cell(row, col, error ? Cell::Error : Cell::Boolean);
        c.code = code;
        add(c);
    }

    const Globals &m_globals;
    CellSink &m_sink;
    Extent m_extent;
    size_t m_cells = 0;
    Chars m_text;                    // the text of the cell read last
    std::optional<CellHead> m_due;  // a formula whose text comes in the next STRING record
};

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
    GlobalsReader globals(version, m_globals);
    while (true) {
        if (!records.next(r))
            damaged();
        if (r.type == RecEof)
            break;
        globals.read(r);
    }
    globals.finish();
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

Measure Book::measure_sheet(size_t index) const
{
    Measure m;
    if (index >= m_globals.offsets.size() || m_globals.offsets[index] >= m_stream.size())
        return m;  // read_sheet refuses it
    auto shows_date = [this](const uint8_t *xf) { return u16(xf) < m_globals.dateXf.size() && m_globals.dateXf[u16(xf)]; };
    size_t shared = 0;  // cells of shared strings
    const size_t first = m_globals.offsets[index];
    int depth = 0;
    for (size_t at = first; m_stream.size() - at >= 4 && (depth > 0 || at == first);) {
        const uint16_t type = u16(m_stream.data() + at), length = u16(m_stream.data() + at + 2);
        const uint8_t *p = m_stream.data() + at + 4;
        at += 4 + size_t(length);
        if (at > m_stream.size())
            break;
        if (type == RecBof)
            ++depth;
        else if (type == RecEof)
            --depth;
        else if (depth != 1 || length < CellHead::SIZE)
            continue;
        else if (type == RecLabelSst)
            ++shared;
        else if (type == RecNumber || type == RecRk) {
            ++m.cells;
            m.texts += shows_date(p + 4);
        } else if (type == RecMulRk) {
            for (size_t i = 0; 6 * i + 12 <= length; ++i) {
                ++m.cells;
                m.texts += shows_date(p + 4 + 6 * i);
            }
        } else if (type == RecLabel || type == RecRString || type == RecBoolErr || type == RecFormula) {
            ++m.cells;
            ++m.texts;  // a text, an error code, a formula's text or date
        }
    }
    m.cells += shared;
    m.texts += std::min(shared, m_globals.shared.size());
    return m;
}

Extent Book::read_sheet(size_t index, CellSink &sink) const
{
    if (index >= m_globals.offsets.size() || m_globals.offsets[index] >= m_stream.size())
        refuse(xlsdump::FailSheet);
    Records records(m_stream, m_globals.offsets[index]);
    Record r;
    if (!records.next(r) || r.type != RecBof || r.size() < 4 || u16(r.data() + 2) != BOF_WORKSHEET)
        refuse(xlsdump::FailSheet);
    SheetReader sheet(m_globals, sink);
    int depth = 1;  // charts embedded in the sheet come as substreams of their own
    while (depth > 0) {
        if (!records.next(r))
            damaged();
        if (r.type == RecBof)
            ++depth;
        else if (r.type == RecEof)
            --depth;
        else if (depth == 1)
            sheet.read(r);
    }
    return sheet.finish();
}

} // namespace wb::xlsbiff
