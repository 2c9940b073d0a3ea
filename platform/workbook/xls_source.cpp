// Reading legacy xls workbooks: the program Tolvex-xls reads the file and this side reads what it
// writes (xls_dump.h) as it comes. Opening a workbook starts a run for its first worksheet and
// takes the names from its start; the first worksheet is then read from the rest of that run, any
// other worksheet by a run of its own.

#include "platform/workbook/xls_source.h"

#include "core/large_alloc.h"
#include "platform/workbook/memory_bound.h"
#include "platform/workbook/source.h"
#include "platform/workbook/xls_dump.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace wb::detail {
namespace {

using namespace wb::xlsdump;

static_assert(QSysInfo::ByteOrder == QSysInfo::LittleEndian, "the output is read as the host holds it");

// A part of a run (the names, a worksheet) that takes longer than this is taken for a hang.
constexpr int TIMEOUT_MS = 120'000;
// Bytes of the longest record: a text's units.
constexpr size_t MAX_RECORD = TEXT_HEAD + 2 * size_t(MAX_TEXT_UNITS);

QString broken()
{
    return QStringLiteral("xls 文件结构损坏");
}

// Thrown inside the reader for anything malformed; becomes error_corrupt.
struct Malformed
{
};

// ---- Where the output comes from

// Bytes of the output at hand.
struct Bytes
{
    const uint8_t *data = nullptr;
    size_t size = 0;
};

// The output of one run of Tolvex-xls.
class Output
{
public:
    virtual ~Output() = default;
    // The bytes at hand once the first `taken` bytes of those it gave last are passed: at least
    // n of them (n at most MAX_RECORD), waiting for them, fewer only where the output ends. They
    // stay as they are until the next call.
    virtual Bytes next(size_t taken, size_t n) = 0;
    // At most how many bytes of records are still to come from the start of the bytes it gave
    // last, the record of a failure at the output's bound not counted (xls_dump.h).
    virtual size_t left() const = 0;
    // How the program ended, known after the end of its output: its exit code, or -1 when it
    // did not end by itself.
    virtual int exit_code() = 0;
    // Gives the program its time for the next part from now on.
    virtual void restart_clock() {}
};

// A run that has ended, its output in memory, read where it is.
class FinishedRun : public Output
{
public:
    explicit FinishedRun(const XlsRun &run) : m_run(run) {}

    Bytes next(size_t taken, size_t) override
    {
        m_at += taken;
        return {reinterpret_cast<const uint8_t *>(m_run.out.constData()) + m_at, left()};
    }
    size_t left() const override { return size_t(m_run.out.size()) - m_at; }
    int exit_code() override { return m_run.exitCode; }

private:
    const XlsRun &m_run;
    size_t m_at = 0;
};

// Tolvex-xls running, its standard output read through a pipe into a buffer. Needs no event
// loop, so any thread may read it.
class Process : public Output
{
public:
    // Starts the program with the arguments and, last, the bound of its output (bound bytes);
    // throws AppError naming path when it cannot start.
    Process(const QString &path, const QStringList &args, size_t bound) : m_bound(bound)
    {
        const QString program = xls_program();
        if (!QFileInfo(program).isExecutable())
            throw error_unreadable(path, QStringLiteral("找不到读取xls工作簿的程序 %1").arg(QDir::toNativeSeparators(program)));
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            throw cannot_start(path, program, errno);
        m_fd = fds[0];
        ::fcntl(m_fd, F_SETPIPE_SZ, PIPE_BYTES);  // room for the program to run ahead; best effort
        std::vector<QByteArray> strings{QFile::encodeName(program)};
        for (const QString &a : args)
            strings.push_back(QFile::encodeName(a));
        strings.push_back(QByteArray::number(qulonglong(bound)));
        std::vector<char *> argv;
        for (QByteArray &s : strings)
            argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            m_pid = -1;
            ::close(m_fd);
            throw cannot_start(path, program, rc);
        }
    }

    ~Process() override
    {
        if (m_pid > 0 && !m_ended) {
            ::kill(m_pid, SIGKILL);
            while (::waitpid(m_pid, &m_status, 0) < 0 && errno == EINTR) {
            }
        }
        ::close(m_fd);
    }

    Bytes next(size_t taken, size_t n) override
    {
        m_at += taken;
        if (m_end - m_at < n)
            fill(n);
        return {m_buf.data() + m_at, m_end - m_at};
    }

    size_t left() const override
    {
        const size_t passed = m_read - (m_end - m_at);
        return m_bound - std::min(m_bound, passed);
    }

    int exit_code() override
    {
        // The output has ended, so the program is ending; it is given until the deadline.
        while (!m_ended) {
            const pid_t done = ::waitpid(m_pid, &m_status, WNOHANG);
            if (done == m_pid)
                m_ended = true;
            else if (done < 0 && errno != EINTR)
                throw Malformed{};
            else if (m_deadline.hasExpired())
                throw Malformed{};
            else
                ::usleep(500);
        }
        return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    }

    void restart_clock() override { m_deadline.setRemainingTime(TIMEOUT_MS); }

private:
    static constexpr int PIPE_BYTES = 1 << 20;
    static constexpr size_t BUFFER = 1 << 20;  // holds the longest record
    static_assert(BUFFER >= MAX_RECORD);

    // Reads until n bytes are at hand or the output ends.
    void fill(size_t n)
    {
        if (m_buf.empty())
            m_buf.resize(BUFFER);
        std::memmove(m_buf.data(), m_buf.data() + m_at, m_end - m_at);
        m_end -= m_at;
        m_at = 0;
        while (m_end < n) {
            const size_t got = read(m_buf.data() + m_end, BUFFER - m_end);
            if (got == 0)
                return;
            m_end += got;
        }
    }

    // Up to n bytes of the output into buf, waiting for them; 0 at its end.
    size_t read(uint8_t *buf, size_t n)
    {
        while (true) {
            pollfd p{m_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, int(std::min<qint64>(m_deadline.remainingTime(), 1000)));
            if (ready < 0 && errno != EINTR)
                throw Malformed{};
            if (ready > 0) {
                const ssize_t got = ::read(m_fd, buf, n);
                if (got >= 0) {
                    m_read += size_t(got);
                    return size_t(got);
                }
                if (errno != EINTR && errno != EAGAIN)
                    throw Malformed{};
            }
            if (m_deadline.hasExpired())
                throw Malformed{};  // a hang
        }
    }

    static AppError cannot_start(const QString &path, const QString &program, int error)
    {
        return error_unreadable(path, QStringLiteral("无法启动读取xls工作簿的程序 %1：%2")
                                          .arg(QDir::toNativeSeparators(program), QString::fromLocal8Bit(std::strerror(error))));
    }

    size_t m_bound;
    size_t m_read = 0;  // bytes of output read so far
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_status = 0;
    bool m_ended = false;
    QDeadlineTimer m_deadline{TIMEOUT_MS};
    std::vector<uint8_t, mem::LargeAllocator<uint8_t>> m_buf;  // few page faults
    size_t m_at = 0;   // the start of the bytes given last
    size_t m_end = 0;  // the end of what was read
};

// ---- Reading the output

// The fields of the output, read in order as it comes; reading past its end is malformed.
class Input
{
public:
    explicit Input(Output &source) : m_source(source) {}

    uint8_t u8() { return *take(1); }
    uint16_t u16() { return field<uint16_t>(); }
    uint32_t u32() { return field<uint32_t>(); }
    int64_t i64() { return field<int64_t>(); }
    double f64() { return field<double>(); }
    // The count of UTF-16 code units of a text.
    uint32_t text_units()
    {
        const uint32_t units = u32();
        if (units > MAX_TEXT_UNITS)
            throw Malformed{};
        return units;
    }
    // The units of a text of text_units() units.
    QString text(uint32_t units)
    {
        QString s(int(units), Qt::Uninitialized);
        std::memcpy(s.data(), take(2 * size_t(units)), 2 * size_t(units));
        return s;
    }
    // True when the output has ended here (waits to know).
    bool at_end() { return m_at == m_bytes.size && !fill(1); }
    // At most how many bytes of records the output still holds from here (Output::left()).
    size_t left() const
    {
        const size_t fromBytes = m_source.left();
        return fromBytes - std::min(fromBytes, m_at);
    }
    Output &source() { return m_source; }

private:
    template <typename T>
    T field()
    {
        T v;
        std::memcpy(&v, take(sizeof v), sizeof v);
        return v;
    }
    // The next n bytes (n at most MAX_RECORD).
    const uint8_t *take(size_t n)
    {
        if (m_bytes.size - m_at < n && !fill(n))
            throw Malformed{};
        const uint8_t *p = m_bytes.data + m_at;
        m_at += n;
        return p;
    }
    // Asks the output for at least n bytes from here; false when it ends before.
    bool fill(size_t n)
    {
        m_bytes = m_source.next(m_at, n);
        m_at = 0;
        return m_bytes.size >= n;
    }

    Output &m_source;
    Bytes m_bytes;    // the bytes the output gave last
    size_t m_at = 0;  // the next of them to take
};

// What the reading of a workbook keeps, counted against its memory bound (memory_bound.h) as
// the reading of an xlsx workbook counts it: texts, their slots and cell records.
class Budget
{
public:
    Budget(const QString &path, size_t bound) : m_path(path), m_bound(bound) {}

    // What may still be kept.
    size_t room() const { return m_bound - m_used; }
    // Counts `bytes` more, kept for `part`; throws AppError (too large, naming part) when that
    // would pass the bound, counting nothing: what is refused is never made.
    void charge(size_t bytes, const QString &part)
    {
        if (bytes > room())
            throw error_too_large(m_path, part);
        m_used += bytes;
    }

private:
    QString m_path;
    size_t m_bound;
    size_t m_used = 0;
};

// One run of Tolvex-xls, read as it comes: its names part first, then its worksheet part.
class RunReader
{
public:
    // budget counts what the reading keeps and outlives the reader.
    RunReader(const QString &path, std::unique_ptr<Output> output, Budget &budget)
        : m_path(path), m_output(std::move(output)), m_in(*m_output), m_budget(budget)
    {
    }

    // The names part. Throws AppError for the reason the program gave or a malformed output.
    QStringList names()
    {
        return guarded([this] {
            for (size_t i = 0; i < HEADER_SIZE; ++i)
                if (m_in.u8() != uint8_t(HEADER[i]))
                    throw Malformed{};
            QStringList names;
            for (uint8_t kind = m_in.u8(); kind != KindEnd; kind = m_in.u8()) {
                if (kind == KindFailed)
                    fail_with(QString(), false);
                if (kind != KindName)
                    throw Malformed{};
                names.append(kept_text(names_part()));
            }
            return names;
        });
    }

    // After the names: the end of a run given no worksheet.
    void names_end()
    {
        guarded([this] {
            if (!m_in.at_end() || m_output->exit_code() != ExitDone)
                throw Malformed{};
            return 0;
        });
    }

    // After the names: the worksheet part, as the cells of worksheet sheetName.
    std::unique_ptr<SheetData> sheet(const QString &sheetName)
    {
        m_output->restart_clock();
        return guarded([&] {
            auto texts = std::make_shared<StringPool>();
            auto sheet = std::make_unique<SheetData>(texts, false);
            make_room(sheetName, *texts, *sheet);
            read_sheet_part(sheetName, *texts, *sheet);
            return sheet;
        });
    }

private:
    // Runs read, a malformed output becoming a corrupt workbook.
    template <typename Read>
    auto guarded(Read read) -> decltype(read())
    {
        try {
            return read();
        } catch (const Malformed &) {
            throw error_corrupt(m_path, broken());
        }
    }

    // The reason of a failure record (its kind already read), as the text the user sees.
    [[noreturn]] void fail_with(const QString &sheetName, bool sheetPart)
    {
        const uint32_t why = m_in.u32();
        const size_t count = m_in.u8();
        if (count > MAX_DETAILS)
            throw Malformed{};
        int64_t details[MAX_DETAILS] = {};
        for (size_t i = 0; i < count; ++i)
            details[i] = m_in.i64();
        if (!m_in.at_end() || m_output->exit_code() != ExitFailed)
            throw Malformed{};
        if (why == FailOpen && count == 1)
            throw error_corrupt(m_path, QStringLiteral("xls 文件结构无法识别，错误码 %1").arg(details[0]));
        if (why == FailDamaged && count == 0)
            throw error_corrupt(m_path, broken());
        if (why == FailPassword && count == 0)
            throw error_corrupt(m_path, QStringLiteral("工作簿有密码保护"));
        if (why == FailDirectory && count == 0)
            throw error_corrupt(m_path, QStringLiteral("无法读取工作表目录"));
        if (!sheetPart && why == FailTooLarge && count == 0)
            throw error_too_large(m_path, names_part());
        if (sheetPart && why == FailSheet && count == 0)
            throw error_corrupt(m_path, QStringLiteral("无法读取工作表“%1”").arg(sheetName));
        if (sheetPart && why == FailTooLarge && count == 0)
            throw error_too_large(m_path, sheetName);
        if (sheetPart && why == FailCell && count == 2 && details[0] >= 1 && details[1] >= 1)
            throw error_corrupt(m_path, QStringLiteral("第 %1 行第 %2 列的单元格无法读取").arg(details[0]).arg(details[1]));
        throw Malformed{};
    }

    // The record of kind `kind` that ends the worksheet part: the end of a run that succeeded,
    // or a failure, which throws its reason.
    void end_sheet(const QString &sheetName, uint8_t kind)
    {
        if (kind == KindFailed)
            fail_with(sheetName, true);
        if (kind != KindEnd || !m_in.at_end() || m_output->exit_code() != ExitDone)
            throw Malformed{};
    }

    // A text of the output, counted as kept for part before it is made.
    QString kept_text(const QString &part)
    {
        const uint32_t units = m_in.text_units();
        m_budget.charge(KEPT_TEXT_OVERHEAD + 2 * size_t(units) + sizeof(QString), part);
        return m_in.text(units);
    }

    // The number of a text that a cell shows.
    uint32_t text_of_cell(const StringPool &texts)
    {
        const uint32_t i = m_in.u32();
        if (i >= texts.size())
            throw Malformed{};
        return i;
    }

    // Reads one cell record of kind `kind` (its row and column read) into sheet.
    void read_cell(uint8_t kind, uint32_t row, uint32_t col, const StringPool &texts, SheetData &sheet)
    {
        switch (kind) {
        case KindNumber: {
            const double v = m_in.f64();
            if (!std::isfinite(v))
                throw Malformed{};
            sheet.add_number(row, col, v);
            break;
        }
        case KindString:
            sheet.add_shared(row, col, text_of_cell(texts));
            break;
        case KindDate:
            sheet.add_text(row, col, texts[text_of_cell(texts)], CellRecord::DateText);
            break;
        case KindError:
            sheet.add_text(row, col, texts[text_of_cell(texts)], CellRecord::Error);
            break;
        case KindBoolean: {
            const uint8_t v = m_in.u8();
            if (v > 1)
                throw Malformed{};
            sheet.add_number(row, col, double(v), CellRecord::Boolean);
            break;
        }
        default:
            throw Malformed{};
        }
    }

    // The range record (its kind read): the last row and column of any cell record, which bound
    // the used range (blank cells with a style count) and every cell read (up to lastRow and
    // lastCol).
    void read_range(const QString &sheetName, uint32_t lastRow, uint32_t lastCol, SheetData &sheet)
    {
        const uint32_t rows = m_in.u32(), cols = m_in.u32();
        if (cols > UINT16_MAX || lastRow > rows || lastCol > cols)
            throw Malformed{};
        if (uint64_t(rows) * cols > MAX_CELLS)
            throw error_too_large(m_path, sheetName);
        if (rows > 0 && cols > 0) {
            if (sheet.size() == 0)
                sheet.touch(1, 1);
            sheet.touch(rows, cols);
        }
    }

    // The measure that starts the worksheet part: room made at once for the cells and texts it
    // announces (no more than the rest of the output can hold of their records, nor the bound
    // keep of them), so that nothing is copied as they come.
    void make_room(const QString &sheetName, StringPool &texts, SheetData &sheet)
    {
        const uint8_t kind = m_in.u8();
        if (kind != KindMeasure) {
            end_sheet(sheetName, kind);
            throw Malformed{};  // a run that ended well without its worksheet
        }
        const uint32_t cells = m_in.u32(), textCount = m_in.u32();
        const size_t left = m_in.left();
        sheet.reserve(std::min({size_t(cells), left / LEAST_CELL, m_budget.room() / sizeof(CellRecord)}));
        texts.reserve(std::min({size_t(textCount), left / TEXT_HEAD, m_budget.room() / (KEPT_TEXT_OVERHEAD + sizeof(QString))}));
    }

    // The texts and cells of the worksheet part, its range and its end.
    void read_sheet_part(const QString &sheetName, StringPool &texts, SheetData &sheet)
    {
        uint32_t lastRow = 0, lastCol = 0;  // of the cells read
        uint8_t kind = m_in.u8();
        for (; kind != KindRange; kind = m_in.u8()) {
            if (kind == KindText) {
                texts.push_back(kept_text(sheetName));
            } else if (kind == KindEnd || kind == KindFailed) {
                end_sheet(sheetName, kind);
                throw Malformed{};  // a run that ended well without its range
            } else {
                const uint32_t row = m_in.u32(), col = m_in.u16();
                if (row == 0 || col == 0)
                    throw Malformed{};
                if (sheet.size() == MAX_CELLS)
                    throw error_too_large(m_path, sheetName);
                // The record, and the slot of a date's or an error's text of its own.
                m_budget.charge(sizeof(CellRecord) + (kind == KindDate || kind == KindError ? sizeof(QString) : 0), sheetName);
                read_cell(kind, row, col, texts, sheet);
                lastRow = std::max(lastRow, row);
                lastCol = std::max(lastCol, col);
            }
        }
        read_range(sheetName, lastRow, lastCol, sheet);
        end_sheet(sheetName, m_in.u8());
        sheet.finish();
    }

    // What a refusal of the names part names.
    static QString names_part() { return QStringLiteral("工作表目录"); }

    // Bytes of the shortest cell record: a boolean's.
    static constexpr size_t LEAST_CELL = CELL_HEAD + 1;

    QString m_path;
    std::unique_ptr<Output> m_output;
    Input m_in;
    Budget &m_budget;
};

// ---- The workbook

// A run of Tolvex-xls on path for worksheet index, its output bound to what budget still
// allows; its reading starts with the names.
std::unique_ptr<RunReader> start_run(const QString &path, int index, Budget &budget)
{
    const QStringList args{QFileInfo(path).absoluteFilePath(), QString::number(index)};
    return std::make_unique<RunReader>(path, std::make_unique<Process>(path, args, budget.room()), budget);
}

class XlsSource : public BookSource
{
public:
    XlsSource(const QString &path, size_t bound)
        : m_path(path), m_budget(path, bound), m_first(start_run(path, 0, m_budget)), m_names(m_first->names())
    {
    }

    QStringList worksheet_names() const override { return m_names; }

    std::unique_ptr<SheetData> load_sheet(int index) override
    {
        std::unique_ptr<RunReader> run;
        if (index == 0 && m_first) {
            run = std::move(m_first);  // the run the workbook was opened with goes on
        } else {
            run = start_run(m_path, index, m_budget);
            run->names();
        }
        return run->sheet(m_names.value(index));
    }

private:
    QString m_path;
    Budget m_budget;                     // what the workbook's worksheets and names keep
    std::unique_ptr<RunReader> m_first;  // the run for the first worksheet, until it is read
    QStringList m_names;
};

} // namespace

QStringList read_xls_names(const QString &path, const XlsRun &run)
{
    Budget budget(path, kept_bound(run.out.size()));
    RunReader reader(path, std::make_unique<FinishedRun>(run), budget);
    const QStringList names = reader.names();
    reader.names_end();
    return names;
}

std::unique_ptr<SheetData> read_xls_sheet(const QString &path, const QString &sheetName, const XlsRun &run)
{
    Budget budget(path, kept_bound(run.out.size()));
    RunReader reader(path, std::make_unique<FinishedRun>(run), budget);
    reader.names();
    return reader.sheet(sheetName);
}

QString xls_program()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&xls_program), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QLatin1Char('/') + QLatin1String(PROGRAM);
}

std::unique_ptr<BookSource> open_xls_within(const QString &path, size_t bound)
{
    return std::make_unique<XlsSource>(path, bound);
}

std::unique_ptr<BookSource> open_xls(const QString &path)
{
    return open_xls_within(path, kept_bound(QFileInfo(path).size()));
}

} // namespace wb::detail
