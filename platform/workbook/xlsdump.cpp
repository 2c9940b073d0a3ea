// Tolvex-xls: reads one legacy xls workbook with libfreexl and writes its worksheet names or the
// cells of one worksheet to standard output (format in xlsdump.h). It runs as a process of its
// own so that a damaged file that crashes libfreexl takes only this process down.
//
// Whole numbers come back as doubles, the way Excel gives every number. libfreexl gives a
// boolean as the number 1 or 0 and has no cached formula results or error values; such cells
// read as it gives them.

#include "platform/workbook/xlsdump.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <sys/resource.h>

#include <freexl.h>

namespace {

using namespace wb::xlsdump;

class Output
{
public:
    Output() { m_buf.reserve(kChunk + 4096); }

    void text(std::string_view s)
    {
        m_buf.append(s);
        if (m_buf.size() >= kChunk)
            flush();
    }
    template <typename Integer>
    void number(Integer v)
    {
        char tmp[24];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, res.ptr);
    }
    void real(double v)
    {
        char tmp[64];
        const auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
        m_buf.append(tmp, res.ptr);
    }
    // "<kind> <row> <col> <len>\n<prefix><value><suffix>\n"
    void cell_text(char kind, unsigned row, unsigned col, std::string_view prefix, const char *value,
                   std::string_view suffix)
    {
        const std::string_view v = value ? std::string_view(value) : std::string_view();
        m_buf.push_back(kind);
        m_buf.push_back(' ');
        number(row);
        m_buf.push_back(' ');
        number(col);
        m_buf.push_back(' ');
        number(prefix.size() + v.size() + suffix.size());
        m_buf.push_back('\n');
        m_buf.append(prefix).append(v).append(suffix);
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
    static constexpr size_t kChunk = 1 << 20;
    std::string m_buf;
    bool m_ok = true;
};

Output out;

[[noreturn]] void fail(Failure why, std::initializer_list<long long> details = {})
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

void write_names(const void *handle, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            fail(FailDirectory);
        const std::string_view v = name ? std::string_view(name) : std::string_view();
        out.text("w ");
        out.number(v.size());
        out.text("\n");
        out.text(v);
        out.text("\n");
    }
}

void write_sheet(const void *handle, unsigned index)
{
    if (freexl_select_active_worksheet(handle, static_cast<unsigned short>(index)) != FREEXL_OK)
        fail(FailSheet);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(handle, &rows, &cols) != FREEXL_OK)
        fail(FailSheet);
    if (static_cast<unsigned long long>(rows) * cols > kMaxCells)
        fail(FailTooLarge);
    out.text("r ");
    out.number(rows);
    out.text(" ");
    out.number(cols);
    out.text("\n");
    for (unsigned r = 0; r < rows; ++r) {
        for (unsigned c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle, r, static_cast<unsigned short>(c), &v) != FREEXL_OK)
                fail(FailCell, {r + 1, c + 1});
            const unsigned row = r + 1, col = c + 1;
            switch (v.type) {
            case FREEXL_CELL_INT:
            case FREEXL_CELL_DOUBLE:
                out.text("n ");
                out.number(row);
                out.text(" ");
                out.number(col);
                out.text(" ");
                out.real(v.type == FREEXL_CELL_INT ? double(v.value.int_value) : v.value.double_value);
                out.text("\n");
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.cell_text('s', row, col, {}, v.value.text_value, {});
                break;
            case FREEXL_CELL_DATE:
                out.cell_text('d', row, col, {}, v.value.text_value, " 00:00:00");
                break;
            case FREEXL_CELL_DATETIME:
                out.cell_text('d', row, col, {}, v.value.text_value, {});
                break;
            case FREEXL_CELL_TIME:
                out.cell_text('d', row, col, "1899-12-30 ", v.value.text_value, {});
                break;
            default:
                break;
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // A damaged file may crash libfreexl; leave no core file behind when it does.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    unsigned sheet = 0;
    if (argc < 2 || argc > 3 || (argc == 3 && !parse_index(argv[2], sheet))) {
        std::fprintf(stderr, "usage: %s <file.xls> [worksheet index, 0-based]\n", kProgram);
        return ExitUsage;
    }
    out.text(kHeader);
    out.text("\n");

    const void *handle = nullptr;
    const int rc = freexl_open(argv[1], &handle);
    if (rc != FREEXL_OK)
        fail(FailOpen, {rc});
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        fail(FailPassword);
    unsigned int count = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        fail(FailDirectory);
    if (argc == 2)
        write_names(handle, count);
    else if (sheet >= count)
        fail(FailSheet);
    else
        write_sheet(handle, sheet);
    // The handle is left open: the process ends here and a damaged file must not get a second
    // chance to crash libfreexl after everything was read.
    out.text("e\n");
    return out.flush() ? ExitDone : EXIT_FAILURE;
}
