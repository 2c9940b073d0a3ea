// Tolvex-xls: reads one legacy xls workbook (xls_biff.h) and writes its worksheet names or the
// cells of one worksheet to standard output (format in xls_dump.h). It runs as a process of its
// own so that a file that makes the reading fail in any way takes only this process down.

#include "platform/workbook/dates.h"
#include "platform/workbook/memory_bound.h"
#include "platform/workbook/xls_biff.h"
#include "platform/workbook/xls_dump.h"

#include <QString>
#include <QSysInfo>

#include <array>
#include <charconv>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

using namespace wb::xlsdump;
using wb::xlsbiff::Cell;

static_assert(QSysInfo::ByteOrder == QSysInfo::LittleEndian, "the output is written as the host holds it");

// The records, gathered in a buffer that is written out whenever it is full. The output stops
// at its bound: each record is counted whole before any of it is gathered, and one that would
// pass the bound is refused (FailTooLarge), so the output holds whole records only. The record
// of a failure, which ends the output, is not counted.
class Output
{
public:
    void set_bound(unsigned long long bytes) { m_bound = bytes; }
    // Counts a record of n bytes, to be gathered next; refuses it when it would pass the bound
    // (also when what was counted before the bound was set passes it already).
    void record(size_t n)
    {
        if (m_total > m_bound || n > m_bound - m_total)
            throw wb::xlsbiff::Refusal{FailTooLarge, {}};
        m_total += n;
    }

    void u8(uint8_t v) { *room(1) = char(v); }
    void u32(uint32_t v) { std::memcpy(room(4), &v, 4); }
    void i64(int64_t v) { std::memcpy(room(8), &v, 8); }
    void f64(double v) { std::memcpy(room(8), &v, 8); }
    void bytes(const void *p, size_t n)
    {
        if (n > CHUNK) {
            flush();
            put(static_cast<const char *>(p), n);
        } else {
            std::memcpy(room(n), p, n);
        }
    }
    // A count of UTF-16 code units and the units.
    void text(std::u16string_view s)
    {
        u32(uint32_t(s.size()));
        bytes(s.data(), 2 * s.size());
    }
    // The kind, row and column of a cell record, without its value.
    void cell(Kind kind, const Cell &c)
    {
        char *p = room(CELL_HEAD);
        p[0] = char(kind);
        std::memcpy(p + 1, &c.row, 4);
        std::memcpy(p + 5, &c.col, 2);
    }
    // Writes out what is gathered; false when the output could not be written.
    bool flush()
    {
        put(m_buf.data(), m_len);
        m_len = 0;
        return m_ok;
    }

private:
    static constexpr size_t CHUNK = 256 << 10;  // small enough for the reader to go on beside

    // The place of the next n bytes (n at most CHUNK), the buffer written out first if needed.
    char *room(size_t n)
    {
        if (m_len + n > m_buf.size())
            flush();
        char *p = m_buf.data() + m_len;
        m_len += n;
        return p;
    }
    void put(const char *p, size_t n)
    {
        while (n > 0 && m_ok) {
            const ssize_t done = ::write(STDOUT_FILENO, p, n);
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                m_ok = false;
            else {
                p += done;
                n -= size_t(done);
            }
        }
    }

    std::vector<char> m_buf = std::vector<char>(CHUNK);
    size_t m_len = 0;
    unsigned long long m_total = 0;  // bytes of the records counted so far
    unsigned long long m_bound = ULLONG_MAX;
    bool m_ok = true;
};

Output out;

[[noreturn]] void fail(Failure why, const std::vector<long long> &details = {})
{
    out.u8(KindFailed);
    out.u32(uint32_t(why));
    const size_t count = std::min(details.size(), MAX_DETAILS);
    out.u8(uint8_t(count));
    for (size_t i = 0; i < count; ++i)
        out.i64(details[i]);
    out.flush();
    std::exit(ExitFailed);
}

// A number as given on the command line: decimal digits only.
template <typename Number>
bool parse_number(const char *arg, Number &number)
{
    const char *end = arg + std::strlen(arg);
    if (arg == end || *arg < '0' || *arg > '9')
        return false;
    const auto res = std::from_chars(arg, end, number);
    return res.ec == std::errc() && res.ptr == end;
}

// The whole file, mapped read-only; it stays mapped until the process ends.
std::string_view map_file(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        fail(FailOpen, {wb::xlsbiff::OpenUnreadable});
    if (st.st_size == 0)
        fail(FailOpen, {wb::xlsbiff::OpenNotCompound});
    // Mapped at once: one page fault at a time costs much on a virtual machine.
    void *p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        fail(FailOpen, {wb::xlsbiff::OpenUnreadable});
    return {static_cast<const char *>(p), size_t(st.st_size)};
}

// The names part: every worksheet's name and its end, written out at once so that the reader
// has them while the worksheet is still read.
void write_names(const wb::xlsbiff::Book &book)
{
    for (const std::u16string &name : book.worksheet_names()) {
        out.record(1 + 4 + 2 * name.size());
        out.u8(KindName);
        out.text(name);
    }
    out.record(1);
    out.u8(KindEnd);
    out.flush();
}

// Writes the worksheet part as the cells come: each text that cells show is written once, before
// the first cell that shows it; every cell of a shared string, of a date, of an error code and
// of an equal text of a cell's own then refers to the one text.
class SheetWriter : public wb::xlsbiff::CellSink
{
public:
    explicit SheetWriter(const wb::xlsbiff::Book &book) : m_book(book), m_ofShared(book.shared_strings().size(), NONE)
    {
        m_ofError.fill(NONE);
    }

    void cell(const Cell &c, std::u16string_view text) override
    {
        if (c.kind == Cell::Number) {
            out.record(CELL_HEAD + 8);
            out.cell(KindNumber, c);
            out.f64(c.number);
        } else if (c.kind == Cell::Boolean) {
            out.record(CELL_HEAD + 1);
            out.cell(KindBoolean, c);
            out.u8(c.code);
        } else {
            const uint32_t n = text_of(c, text);
            out.record(CELL_HEAD + 4);
            out.cell(c.kind == Cell::Date ? KindDate : c.kind == Cell::Error ? KindError : KindString, c);
            out.u32(n);
        }
    }

private:
    static constexpr uint32_t NONE = UINT32_MAX;

    // The number of the text that cell c shows, the text written first when it is new.
    uint32_t text_of(const Cell &c, std::u16string_view own)
    {
        switch (c.kind) {
        case Cell::SharedText: {
            uint32_t &n = m_ofShared[c.index];
            if (n == NONE)
                n = add(m_book.shared_strings()[c.index]);
            return n;
        }
        case Cell::Date: {
            uint64_t bits;
            std::memcpy(&bits, &c.number, sizeof bits);
            const auto [it, added] = m_ofDate.try_emplace(bits, m_count);
            if (added)
                add(wb::detail::serial_to_text(c.number, m_book.date1904()));
            return it->second;
        }
        case Cell::Error: {
            uint32_t &n = m_ofError[c.code];
            if (n == NONE)
                n = add(QString::fromLatin1(wb::xlsbiff::Book::error_text(c.code)));
            return n;
        }
        default: {
            const auto known = m_ofOwn.find(own);
            if (known != m_ofOwn.end())
                return known->second;
            m_ofOwn.emplace(m_own.emplace_back(own), m_count);
            return add(own);
        }
        }
    }
    uint32_t add(std::u16string_view text)
    {
        out.record(1 + 4 + 2 * text.size());
        out.u8(KindText);
        out.text(text);
        return m_count++;
    }
    uint32_t add(const QString &text)
    {
        return add(std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())));
    }

    const wb::xlsbiff::Book &m_book;
    uint32_t m_count = 0;  // texts written
    std::vector<uint32_t> m_ofShared;
    std::deque<std::u16string> m_own;  // the texts of cells' own, once each (a deque: they never move)
    std::unordered_map<std::u16string_view, uint32_t> m_ofOwn;
    std::unordered_map<uint64_t, uint32_t> m_ofDate;
    std::array<uint32_t, 256> m_ofError;
};

// The worksheet part: its measure, the texts and cells as they come, then the range.
void write_sheet(const wb::xlsbiff::Book &book, unsigned index)
{
    const wb::xlsbiff::Measure measure = book.measure_sheet(index);
    out.record(1 + 4 + 4);
    out.u8(KindMeasure);
    out.u32(uint32_t(std::min<size_t>(measure.cells, UINT32_MAX)));
    out.u32(uint32_t(std::min<size_t>(measure.texts, UINT32_MAX)));
    SheetWriter writer(book);
    const wb::xlsbiff::Extent extent = book.read_sheet(index, writer);
    if (static_cast<unsigned long long>(extent.rows) * extent.cols > MAX_CELLS)
        throw wb::xlsbiff::Refusal{FailTooLarge, {}};
    out.record(1 + 4 + 4);
    out.u8(KindRange);
    out.u32(extent.rows);
    out.u32(extent.cols);
}

} // namespace

int main(int argc, char **argv)
{
    // Leave no core file behind should the reading ever fault.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    unsigned sheet = 0;
    unsigned long long bound = 0;
    if (argc < 2 || argc > 4 || (argc >= 3 && !parse_number(argv[2], sheet))
        || (argc == 4 && !parse_number(argv[3], bound))) {
        std::fprintf(stderr, "usage: %s <file.xls> [worksheet index, 0-based [output bound, bytes]]\n", PROGRAM);
        return ExitUsage;
    }
    out.record(HEADER_SIZE);
    out.bytes(HEADER, HEADER_SIZE);
    try {
        const std::string_view file = map_file(argv[1]);
        out.set_bound(argc == 4 ? bound : wb::detail::kept_bound(qint64(file.size())));
        const wb::xlsbiff::Book book(reinterpret_cast<const uint8_t *>(file.data()), file.size());
        write_names(book);
        if (argc == 2)
            return out.flush() ? ExitDone : EXIT_FAILURE;
        write_sheet(book, sheet);
        out.record(1);
    } catch (const wb::xlsbiff::Refusal &r) {
        fail(r.why, r.details);
    } catch (const std::bad_alloc &) {
        fail(FailTooLarge);
    }
    out.u8(KindEnd);
    return out.flush() ? ExitDone : EXIT_FAILURE;
}
