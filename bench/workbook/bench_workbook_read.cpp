// Reading a 100,000-row x 8-column xlsx: our reader (open, first worksheet, used range, the cell
// text of every cell) against openpyxl's read-only iteration of the same file, in the same run.
// Target: at least 10 times faster than openpyxl.
// Then a figure of its own: the same reading of a 65,000-row x 8-column legacy xls written by
// xlwt (near the most rows the format holds), through the xls reading program.

#include "bench/workbook/read_cells.h"
#include "platform/workbook/new_workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ROWS = 100000;
constexpr int COLS = 8;
constexpr int XLS_ROWS = 65000;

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

// The xls figure. Returns the exit code.
int bench_xls(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("bench_65000x8.xls"));
    QElapsedTimer timer;
    timer.start();
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(PROJECT_SOURCE_DIR "/bench/workbook/xlwt_write.py"), path, QString::number(XLS_ROWS)});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::printf("xls read: writing the workbook with xlwt failed: %s\n", py.readAllStandardError().constData());
        return 1;
    }
    std::printf("xls read: generated %d x %d xls with xlwt in %.3f s\n", XLS_ROWS, COLS, timer.nsecsElapsed() / 1e9);
    qint64 cells = 0;
    const double best = best_of_three(path, cells);
    std::printf("xls read: %.3f s (best of 3, %lld cells, %.1f million cells/s)\n", best,
                static_cast<long long>(cells), cells / best / 1e6);
    return cells > 0 ? 0 : 1;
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
