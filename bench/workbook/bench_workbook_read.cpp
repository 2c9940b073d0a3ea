// Reading a 100,000-row x 8-column xlsx: our reader (open, first worksheet, used range, the cell
// text of every cell) against openpyxl's read-only iteration of the same file, in the same run.
// Target: at least 10 times faster than openpyxl.
// Then the same reading of a 65,536-row x 8-column legacy xls written by xlwt (the most rows the
// format holds), through the xls reading program, against that program alone reading the sheet
// and writing its cells to nowhere, in turns in the same run. Target: the whole read within 1.5
// times the program alone. A line more tells the part of the whole read that takes the workbook
// and its first worksheet from the program, apart from the texts of the cells taken after it.

#include "bench/workbook/read_cells.h"
#include "platform/workbook/new_workbook.h"
#include "platform/workbook/xls_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int ROWS = 100000;
constexpr int COLS = 8;
constexpr int XLS_ROWS = 65536;  // the title row and 65,535 rows of the list
constexpr int XLS_ROUNDS = 10;

void make_workbook(const QString &path)
{
    const QStringList units{"个", "米", "千克", "箱", "套"};
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("清单"));
    const QStringList titles{"商品全名", "货物或劳务名称", "规格型号", "单位", "数量", "单价", "金额", "税收分类编码"};
    for (int c = 0; c < COLS; ++c)
        sht.set_text(1, c + 1, titles[c]);
    for (int r = 2; r <= ROWS + 1; ++r) {
        const int i = r - 2;
        sht.set_text(r, 1, QStringLiteral("DN%1不锈钢管材%2").arg(i % 97).arg(i));
        sht.set_text(r, 2, QStringLiteral("钢管"));
        sht.set_text(r, 3, QStringLiteral("%1x%2").arg(i % 50).arg(i % 7));
        sht.set_text(r, 4, units[i % units.size()]);
        sht.set_number(r, 5, double(i % 1000 + 1));
        sht.set_number(r, 6, (i % 10000) / 100.0 + 0.5);
        sht.set_number(r, 7, (i % 1000 + 1) * ((i % 10000) / 100.0 + 0.5));
        sht.set_text(r, 8, QStringLiteral("10701010100000000%1").arg(i % 100, 2, 10, QLatin1Char('0')));
    }
    book.save_as(path);
}

// The seconds of the fastest of three reads of path; cells gets what read_all gives.
double best_of_three(const QString &path, qint64 &cells)
{
    QElapsedTimer timer;
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        timer.start();
        cells = read_all(path);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// The seconds the xls reading program alone takes to read the first worksheet of path and write
// its cells (to the null device); a negative figure when it failed. It is started the way the
// workbook layer starts it (posix_spawn): a fork would leave this process's memory to be copied
// on its next write, and the whole read timed after it would pay for that.
double helper_alone(const QString &path)
{
    const QByteArray program = QFile::encodeName(wb::detail::xls_program()), file = QFile::encodeName(path);
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(file.constData()), const_cast<char *>("0"),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// The seconds to open path and read its first worksheet, without taking the texts of its cells.
double sheet_alone(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    wb::Application app;
    wb::Workbook &book = app.open(path);
    book.worksheets(1).used_range();
    const double seconds = timer.nsecsElapsed() / 1e9;
    book.close();
    app.quit();
    return seconds;
}

// The xls figure. Returns the exit code.
int bench_xls(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("bench_65536x8.xls"));
    QElapsedTimer timer;
    timer.start();
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(PROJECT_SOURCE_DIR "/bench/workbook/xlwt_write.py"), path, QString::number(XLS_ROWS - 1)});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::printf("xls read: writing the workbook with xlwt failed: %s\n", py.readAllStandardError().constData());
        return 1;
    }
    std::printf("xls read: generated %d x %d xls with xlwt in %.3f s\n", XLS_ROWS, COLS, timer.nsecsElapsed() / 1e9);
    // They take turns; each keeps its best round.
    double whole = 1e9, alone = 1e9, sheet = 1e9;
    qint64 cells = 0;
    for (int round = 0; round < XLS_ROUNDS; ++round) {
        const double helper = helper_alone(path);
        if (helper < 0) {
            std::printf("xls read: the xls reading program failed\n");
            return 1;
        }
        alone = std::min(alone, helper);
        timer.start();
        cells = read_all(path);
        whole = std::min(whole, timer.nsecsElapsed() / 1e9);
        sheet = std::min(sheet, sheet_alone(path));
    }
    std::printf("xls read %d x %d: whole read %.3f s, the helper alone %.3f s, read/helper %.2fx\n", XLS_ROWS, COLS,
                whole, alone, whole / alone);
    std::printf("xls read: of the whole read, the workbook and its first worksheet %.3f s (%.2fx the helper alone), "
                "the texts of the cells the rest\n",
                sheet, sheet / alone);
    return cells == qint64(XLS_ROWS) * COLS ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_100000x8.xlsx"));
    QElapsedTimer timer;
    timer.start();
    make_workbook(path);
    std::printf("workbook read: generated %d x %d xlsx in %.3f s\n", ROWS, COLS, timer.nsecsElapsed() / 1e9);

    qint64 cells = 0;
    const double ours = best_of_three(path, cells);

    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PROJECT_SOURCE_DIR "/bench/workbook/openpyxl_read.py"), path});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::printf("workbook read: ours %.3f s (%lld cells); openpyxl reference failed: %s\n", ours,
                    static_cast<long long>(cells), py.readAllStandardError().constData());
        return 1;
    }
    const QList<QByteArray> ref = py.readAllStandardOutput().trimmed().split(' ');
    const int xlsFailed = bench_xls(dir);
    const double theirs = ref.value(0).toDouble();
    const double ratio = theirs / ours;
    std::printf("workbook read: ours %.3f s (best of 3, %lld cells); openpyxl read-only %.3f s (%s cells); "
                "ratio %.1fx (target >= 10x: %s)\n",
                ours, static_cast<long long>(cells), theirs, ref.value(1).constData(), ratio,
                ratio >= 10 ? "met" : "NOT met");
    return xlsFailed;
}
