// Tolvex-xls: reads one legacy xls workbook (xls_biff.h) and writes its worksheet names or the
// cells of one worksheet to standard output (format in xls_dump.h). It runs as a process of its
// own so that a file that makes the reading fail in any way takes only this process down.

#include "platform/workbook/dates.h"
#include "platform/workbook/xls_biff.h"
#include "platform/workbook/xls_dump.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace wb::xlsdump;
using wb::xlsbiff::Cell;

class Output
{
public:
    Output() { m_buf.reserve(CHUNK + 4096); }

    void text(std::string_view s)
    {
        m_buf.append(s);
        if (m_buf.size() >= CHUNK)
            flush();
    }
    template <typename Number>
    void number(Number v)
    {
        char tmp[64];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, res.ptr);
    }
    // "<kind> <row> <col> " without the value
    void cell(char kind, uint32_t row, uint32_t col)
    {
        m_buf.push_back(kind);
        m_buf.push_back(' ');
        number(row);
        m_buf.push_back(' ');
        number(col);
        m_buf.push_back(' ');
    }
    // "<len>\n<value>\n"
    void counted(std::string_view v)
    {
        number(v.size());
        m_buf.push_back('\n');
        m_buf.append(v);
        text("\n");
    }
    // Returns false when the output could not be written.
    bool flush()
    {
        if (!m_buf.empty() && std::fwrite(m_buf.data(), 1, m_buf.size(), stdout) != m_buf.size())
            m_ok = false;
        m_buf.clear();
        if (std::fflush(stdout) != 0)
            m_ok = false;
        return m_ok;
    }

private:
    static constexpr size_t CHUNK = 1 << 20;
    std::string m_buf;
    bool m_ok = true;
};

Output out;

[[noreturn]] void fail(Failure why, const std::vector<long long> &details = {})
{
    out.text("x ");
    out.number(static_cast<unsigned>(why));
    for (long long d : details) {
        out.text(" ");
        out.number(d);
    }
    out.text("\n");
    out.flush();
    std::exit(ExitFailed);
}

// A worksheet index as given on the command line: decimal digits only.
bool parse_index(const char *arg, unsigned &index)
{
    const char *end = arg + std::strlen(arg);
    if (arg == end || *arg < '0' || *arg > '9')
        return false;
    const auto res = std::from_chars(arg, end, index);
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
    void *p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        fail(FailOpen, {wb::xlsbiff::OpenUnreadable});
    return {static_cast<const char *>(p), size_t(st.st_size)};
}

void write_names(const wb::xlsbiff::Book &book)
{
    for (const std::string &name : book.worksheet_names()) {
        out.text("w ");
        out.counted(name);
    }
}

void write_sheet(const wb::xlsbiff::Book &book, unsigned index)
{
    const wb::xlsbiff::Sheet sheet = book.read_sheet(index);
    if (static_cast<unsigned long long>(sheet.rows) * sheet.cols > MAX_CELLS)
        throw wb::xlsbiff::Refusal{FailTooLarge, {}};
    out.text("r ");
    out.number(sheet.rows);
    out.text(" ");
    out.number(sheet.cols);
    out.text("\n");
    const std::vector<std::string> &shared = book.shared_strings();
    for (const Cell &c : sheet.cells) {
        switch (c.kind) {
        case Cell::Number:
            out.cell('n', c.row, c.col);
            out.number(c.number);
            out.text("\n");
            break;
        case Cell::Date: {
            const QByteArray text = wb::detail::serial_to_text(c.number, book.date1904()).toLatin1();
            out.cell('d', c.row, c.col);
            out.counted(std::string_view(text.constData(), size_t(text.size())));
            break;
        }
        case Cell::Boolean:
            out.cell('b', c.row, c.col);
            out.number(unsigned(c.code));
            out.text("\n");
            break;
        case Cell::Error:
            out.cell('f', c.row, c.col);
            out.counted(wb::xlsbiff::Book::error_text(c.code));
            break;
        case Cell::SharedText:
            out.cell('s', c.row, c.col);
            out.counted(shared[c.index]);
            break;
        case Cell::OwnText:
            out.cell('s', c.row, c.col);
            out.counted(sheet.texts[c.index]);
            break;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Leave no core file behind should the reading ever fault.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    unsigned sheet = 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !parse_index(argv[2], sheet))) {
        std::fprintf(stderr, "usage: %s <file.xls> [worksheet index, 0-based]\n", PROGRAM);
        return ExitUsage;
    }
    out.text(HEADER);
    out.text("\n");
    try {
        const std::string_view file = map_file(argv[1]);
        const wb::xlsbiff::Book book(reinterpret_cast<const uint8_t *>(file.data()), file.size());
        if (argc == 2)
            write_names(book);
        else
            write_sheet(book, sheet);
    } catch (const wb::xlsbiff::Refusal &r) {
        fail(r.why, r.details);
    } catch (const std::bad_alloc &) {
        fail(FailTooLarge);
    }
    out.text("e\n");
    return out.flush() ? ExitDone : EXIT_FAILURE;
}
