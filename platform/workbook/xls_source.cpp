// Reading legacy xls workbooks: the program Tolvex-xls reads the file, once for the worksheet
// names and once for each worksheet on first use; this side reads what it writes (xls_dump.h).

#include "platform/workbook/xls_source.h"

#include "platform/workbook/source.h"
#include "platform/workbook/xls_dump.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <array>
#include <cstring>
#include <charconv>
#include <dlfcn.h>
#include <string_view>

namespace wb::detail {
namespace {

using namespace wb::xlsdump;

// A run that takes longer than this is taken for a hang and killed.
constexpr int TIMEOUT_MS = 120'000;
// More output than this is refused (a hostile file can make the cells repeat one long text).
constexpr qint64 MAX_OUTPUT = qint64(512) << 20;

QString broken()
{
    return QStringLiteral("xls 文件结构损坏");
}

// ---- Reading the output

// Thrown inside the reader for anything malformed; becomes error_corrupt.
struct Malformed
{
};

class Cursor
{
public:
    explicit Cursor(const QByteArray &out) : m_p(out.constData()), m_end(out.constData() + out.size()) {}

    bool at_end() const { return m_p == m_end; }

    // The next record line, without its '\n'.
    std::string_view line()
    {
        const char *nl = static_cast<const char *>(memchr(m_p, '\n', size_t(m_end - m_p)));
        if (!nl)
            throw Malformed{};
        const std::string_view l(m_p, size_t(nl - m_p));
        m_p = nl + 1;
        return l;
    }

    // The fields of the next record line: one blank between fields, none empty.
    template <size_t N>
    size_t fields(std::array<std::string_view, N> &f)
    {
        std::string_view l = line();
        size_t n = 0;
        while (true) {
            const size_t blank = l.find(' ');
            const std::string_view field = l.substr(0, blank);
            if (field.empty() || n == N)
                throw Malformed{};
            f[n++] = field;
            if (blank == std::string_view::npos)
                return n;
            l.remove_prefix(blank + 1);
        }
    }

    // The n bytes of a text and the '\n' after them.
    std::string_view bytes(uint64_t n)
    {
        if (n >= uint64_t(m_end - m_p) || m_p[n] != '\n')
            throw Malformed{};
        const std::string_view b(m_p, size_t(n));
        m_p += n + 1;
        return b;
    }

private:
    const char *m_p;
    const char *m_end;
};

uint64_t whole(std::string_view s, uint64_t max)
{
    uint64_t v = 0;
    if (s.empty() || s[0] < '0' || s[0] > '9' || (s.size() > 1 && s[0] == '0'))
        throw Malformed{};
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || v > max)
        throw Malformed{};
    return v;
}

long long whole_signed(std::string_view s)
{
    if (!s.empty() && s[0] == '-') {
        s.remove_prefix(1);
        return -static_cast<long long>(whole(s, uint64_t(1) << 62));
    }
    return static_cast<long long>(whole(s, uint64_t(1) << 62));
}

double real(std::string_view s)
{
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size())
        throw Malformed{};
    return v;
}

QString utf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), int(s.size()));
}

// The reason in an "x" record, as the text the user sees.
[[noreturn]] void fail_with(const QString &path, const QString &sheetName, bool sheetRun,
                            const std::array<std::string_view, 4> &f, size_t n)
{
    const long long why = whole_signed(f[1]);
    if (why == FailOpen && n == 3)
        throw error_corrupt(path, QStringLiteral("xls 文件结构无法识别，错误码 %1").arg(whole_signed(f[2])));
    if (why == FailDamaged && n == 2)
        throw error_corrupt(path, broken());
    if (why == FailPassword && n == 2)
        throw error_corrupt(path, QStringLiteral("工作簿有密码保护"));
    if (why == FailDirectory && n == 2)
        throw error_corrupt(path, QStringLiteral("无法读取工作表目录"));
    if (sheetRun && why == FailSheet && n == 2)
        throw error_corrupt(path, QStringLiteral("无法读取工作表“%1”").arg(sheetName));
    if (sheetRun && why == FailTooLarge && n == 2)
        throw error_too_large(path, sheetName);
    if (sheetRun && why == FailCell && n == 4) {
        const long long row = whole_signed(f[2]), col = whole_signed(f[3]);
        if (row >= 1 && col >= 1)
            throw error_corrupt(path, QStringLiteral("第 %1 行第 %2 列的单元格无法读取").arg(row).arg(col));
    }
    throw Malformed{};
}

// Reads a names run (sheet == nullptr) or a sheet run into names or sheet.
void read_run(const QString &path, const QString &sheetName, const XlsRun &run, QStringList *names,
              SheetData *sheet)
{
    try {
        Cursor in(run.out);
        std::array<std::string_view, 4> f;
        if (in.line() != std::string_view(HEADER))
            throw Malformed{};
        bool haveRange = false, any = false;
        uint64_t rows = 0, cols = 0, lastRow = 0, lastCol = 0;
        while (true) {
            const size_t n = in.fields(f);
            const std::string_view kind = f[0];
            if (kind == "e" && n == 1) {
                if (!in.at_end() || run.exitCode != ExitDone || (sheet && !haveRange))
                    throw Malformed{};
                break;
            }
            if (kind == "x" && n >= 2) {
                if (!in.at_end() || run.exitCode != ExitFailed)
                    throw Malformed{};
                fail_with(path, sheetName, sheet != nullptr, f, n);
            }
            if (names && kind == "w" && n == 2) {
                names->append(utf8(in.bytes(whole(f[1], uint64_t(MAX_OUTPUT)))));
                continue;
            }
            if (!sheet)
                throw Malformed{};
            if (kind == "r" && n == 3) {
                if (haveRange)
                    throw Malformed{};
                rows = whole(f[1], UINT32_MAX);
                cols = whole(f[2], UINT16_MAX);
                if (rows * cols > MAX_CELLS)
                    throw error_too_large(path, sheetName);
                haveRange = true;
                continue;
            }
            if (!haveRange || n < 4 || kind.size() != 1)
                throw Malformed{};
            const uint64_t row = whole(f[1], rows), col = whole(f[2], cols);
            if (row == 0 || col == 0 || row < lastRow || (row == lastRow && col <= lastCol))
                throw Malformed{};
            lastRow = row;
            lastCol = col;
            if (kind == "n")
                sheet->add_number(uint32_t(row), uint32_t(col), real(f[3]));
            else if (kind == "s")
                sheet->add_text(uint32_t(row), uint32_t(col), utf8(in.bytes(whole(f[3], uint64_t(MAX_OUTPUT)))));
            else if (kind == "d")
                sheet->add_text(uint32_t(row), uint32_t(col), utf8(in.bytes(whole(f[3], uint64_t(MAX_OUTPUT)))),
                                CellRecord::DateText);
            else if (kind == "b")
                sheet->add_number(uint32_t(row), uint32_t(col), double(whole(f[3], 1)), CellRecord::Boolean);
            else if (kind == "f")
                sheet->add_text(uint32_t(row), uint32_t(col), utf8(in.bytes(whole(f[3], uint64_t(MAX_OUTPUT)))),
                                CellRecord::Error);
            else
                throw Malformed{};
            any = true;
        }
        if (sheet) {
            // The last row and column of any cell record bound the used range; blank cells with a
            // style count.
            if (rows > 0 && cols > 0) {
                if (!any)
                    sheet->touch(1, 1);
                sheet->touch(uint32_t(rows), uint32_t(cols));
            }
            sheet->finish();
        }
    } catch (const Malformed &) {
        throw error_corrupt(path, broken());
    }
}

// ---- Running the program

void stop(QProcess &proc)
{
    proc.kill();
    proc.waitForFinished(10'000);
}

// Runs Tolvex-xls on path with the extra arguments and gives what it wrote; part names what is
// read, for the size-limit error. Needs no event loop, so a worker thread can call it.
XlsRun run_program(const QString &path, const QStringList &extra, const QString &part)
{
    const QString program = xls_program();
    if (!QFileInfo(program).isExecutable())
        throw error_unreadable(path, QStringLiteral("找不到读取xls工作簿的程序 %1").arg(QDir::toNativeSeparators(program)));
    QProcess proc;
    proc.setProgram(program);
    proc.setArguments(QStringList{QFileInfo(path).absoluteFilePath()} + extra);
    proc.setStandardInputFile(QProcess::nullDevice());
    proc.setStandardErrorFile(QProcess::nullDevice());
    proc.start(QIODevice::ReadOnly);
    if (!proc.waitForStarted(TIMEOUT_MS)) {
        const QString why = proc.errorString();
        stop(proc);
        throw error_unreadable(path, QStringLiteral("无法启动读取xls工作簿的程序 %1：%2")
                                         .arg(QDir::toNativeSeparators(program), why));
    }
    const QDeadlineTimer deadline(TIMEOUT_MS);
    XlsRun run;
    while (true) {
        run.out += proc.readAllStandardOutput();
        if (run.out.size() > MAX_OUTPUT) {
            stop(proc);
            throw error_too_large(path, part);
        }
        if (proc.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            stop(proc);
            throw error_corrupt(path, broken());
        }
        proc.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), 1000)));
    }
    if (proc.exitStatus() != QProcess::NormalExit)
        throw error_corrupt(path, broken());
    run.exitCode = proc.exitCode();
    return run;
}

class XlsSource : public BookSource
{
public:
    explicit XlsSource(const QString &path)
        : m_path(path), m_names(read_xls_names(path, run_program(path, {}, QStringLiteral("工作表目录"))))
    {
    }

    QStringList worksheet_names() const override { return m_names; }

    std::unique_ptr<SheetData> load_sheet(int index) override
    {
        const QString name = m_names.value(index);
        return read_xls_sheet(m_path, name, run_program(m_path, {QString::number(index)}, name));
    }

private:
    QString m_path;
    QStringList m_names;
};

} // namespace

QStringList read_xls_names(const QString &path, const XlsRun &run)
{
    QStringList names;
    read_run(path, QString(), run, &names, nullptr);
    return names;
}

std::unique_ptr<SheetData> read_xls_sheet(const QString &path, const QString &sheetName, const XlsRun &run)
{
    auto sheet = std::make_unique<SheetData>();
    read_run(path, sheetName, run, nullptr, sheet.get());
    return sheet;
}

QString xls_program()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&xls_program), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/') + QLatin1String(PROGRAM);
}

std::unique_ptr<BookSource> open_xls(const QString &path)
{
    return std::make_unique<XlsSource>(path);
}

} // namespace wb::detail
