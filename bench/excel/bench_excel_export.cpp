// Exporting a 100,000-row list: the export worker (sheet model with its titles, formats,
// widths, borders and heights, then the save through a temporary file) against libxlsxwriter
// writing the same texts with no styling at all, in the same run. Target: within 2 times.

#include "bench/timing.h"
#include "export/excel/workers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr int ROWS = 100000;

// Rows as the list table shows them after pricing.
QVector<QStringList> list_rows()
{
    const QStringList units{"个", "米", "千克", "箱", "套"};
    QVector<QStringList> rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        const int qty = i % 1000 + 1;
        const double price = (i % 10000) / 100.0 + 0.5;
        const double amount = qty * price;
        rows << QStringList{QStringLiteral("DN%1不锈钢管材%2").arg(i % 97).arg(i),
                            QStringLiteral("钢管%1").arg(i % 3000),
                            QStringLiteral("10701010100000000%1").arg(i % 100, 2, 10, QLatin1Char('0')),
                            QStringLiteral("%1x%2").arg(i % 50).arg(i % 7),
                            units[i % units.size()],
                            QStringLiteral("%1.0").arg(qty),
                            QString::number(price, 'f', 2),
                            QString::number(amount, 'f', 2),
                            QStringLiteral("0.13"),
                            QString::number(price / 1.13, 'g', 15),
                            QString::number(amount / 1.13, 'f', 2),
                            QString::number(amount - amount / 1.13, 'f', 2)};
    }
    return rows;
}

// Runs the export worker to its end; false unless it reported the export complete.
bool export_once(const excel::ExportCopy &copy)
{
    out_excel_Thread worker(copy, nullptr);
    bool complete = false;
    QObject::connect(&worker, &Worker::message_signal, &worker,
                     [&complete](const QString &code) { complete = code == QLatin1String("out_excel_complete"); },
                     Qt::DirectConnection);
    worker.start();
    worker.wait();
    return complete;
}

bool reference_once(const QVector<QStringList> &rows, const QString &path)
{
    const QByteArray name = path.toLocal8Bit();
    lxw_workbook *book = workbook_new(name.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "导出数据");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char **argv)
{
    // The export remembers its folder in the settings file: keep it away from the user's.
    QTemporaryDir appdata;
    qputenv("APPDATA", appdata.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const excel::ExportCopy copy{dir.filePath(QStringLiteral("清单导出数据.xlsx")), list_rows(), salelist::Layout::xs};

    bool ok = true;
    const double ours = best_of(3, [&] { ok = export_once(copy) && ok; }) / 1000;
    const double theirs =
        best_of(3, [&] { ok = reference_once(copy.rows, dir.filePath(QStringLiteral("plain.xlsx"))) && ok; }) / 1000;
    if (!ok) {
        std::printf("excel export: a run failed\n");
        return 1;
    }
    const double ratio = ours / theirs;
    std::printf("excel export: ours %.3f s (best of 3, %d rows x 12 columns, styled); libxlsxwriter plain texts "
                "%.3f s; ratio %.2fx (target <= 2x: %s)\n",
                ours, ROWS, theirs, ratio, ratio <= 2 ? "met" : "NOT met");
    return 0;
}
