// Renders the column-mapping dialog and the main window while a long sales list loads (the
// progress frame over the list table), then once it has loaded, while it is priced again at
// another tax rate, and the box that refuses a list longer than the program reads, as PNG files
// for a visual check:
//     xvfb-run -a -s "-screen 0 1600x1000x24" bin/loading_shots /tmp/shots
// Each picture is taken from the screen (the whole X display), as a screenshot would be. The
// settings go to a temporary folder.

#include "catalogue/codes/lookup_lists.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "platform/gui/dialogs.h"
#include "platform/workbook/new_workbook.h"
#include "salelist/gui/zdy_win.h"
#include "salelist/readers.h"
#include "salelist/zdy_map.h"
#include "tools/shots/shots.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

namespace {

QTextStream out(stdout);

bool shoot(const QString &folder, const QString &name)
{
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name);
    if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file)) {
        out << "cannot write " << file << "\n";
        return false;
    }
    out << file << "\n";
    out.flush();
    return true;
}

PreviewRow preview_row(const QStringList &texts)
{
    PreviewRow row;
    for (int c = 0; c < texts.size(); ++c)
        if (!texts.at(c).isEmpty())
            row.append(PreviewCell{texts.at(c), c + 1});
    return row;
}

void make_list(const QString &path, int rows)
{
    const QStringList names{"钢管", "螺丝", "不锈钢螺丝", "水泥", "砂石", "混合料"};
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("清单"));
    const QStringList titles{"行号", "商品全名", "规格", "单位", "数量", "单价"};
    for (int c = 0; c < titles.size(); ++c)
        sht.set_text(1, c + 1, titles[c]);
    for (int r = 2; r <= rows + 1; ++r) {
        sht.set_number(r, 1, r - 1);
        sht.set_text(r, 2, QStringLiteral("DN%1%2").arg(r % 50).arg(names[r % names.size()]));
        sht.set_text(r, 4, QStringLiteral("个"));
        sht.set_number(r, 5, r % 100 + 1);
        sht.set_number(r, 6, (r % 1000) / 10.0 + 0.5);
    }
    book.save_as(path);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);

    // The column-mapping dialog over a preview whose titles stand in sheet row 2.
    const QList<PreviewRow> preview{preview_row({"某公司销售出库单"}),
                                    preview_row({"客户名称", "商品名称", "规格型号", "计量单位", "销售数量", "含税单价", "金额"}),
                                    preview_row({"甲公司", "DN20钢管", "DN20", "米", "2", "12.5", "25"}),
                                    preview_row({"乙公司", "M6不锈钢螺丝", "M6", "个", "100", "0.3", "30"}),
                                    {}};
    {
        zdyWin dialog(preview);
        dialog.show();
        dialog.move(200, 120);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500)
            app.processEvents();
        if (!shoot(folder, "zdy_dialog.png"))
            return 1;
    }

    // A long list read into the main window.
    const QString list = data.filePath(QStringLiteral("long_list.xlsx"));
    make_list(list, 200000);
    publish_catalogue({"钢管", "螺丝", "不锈钢螺丝", "水泥", "砂石", "混合料"},
                      {"1080201010000000000", "1080414990000000000", "1080414990000000000", "1080302010000000000",
                       "1020901010000000000", "1080302990000000000"});
    MainWin window;
    mod::window = &window;
    window.show();
    window.move(0, 0);
    window.radio_excel_xs->setChecked(true);
    window.chkBox_same->setChecked(false);
    seams::set_file_dialog_runner([&list](const seams::FileDialogRequest &) { return list; });
    window.open_qindan();
    QElapsedTimer t;
    t.start();
    bool taken = false;
    while (window._thread && t.elapsed() < 60000) {
        app.processEvents();
        if (!taken && window.frm_pbar->isVisible() && window.pBar->value() > window.pBar->maximum() / 4) {
            taken = shoot(folder, "loading_progress.png");
            if (!taken)
                return 1;
        }
        QThread::msleep(5);
    }
    if (!taken)
        out << "the read ended before the progress frame could be taken\n";
    t.restart();
    while (t.elapsed() < 500)
        app.processEvents();
    if (!shoot(folder, "loading_done.png"))
        return 1;

    // The tax rate of the loaded list changed: the progress frame over the table while the rows
    // take the new rate, each with its amounts.
    bool repriced = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!repriced && window.frm_pbar->isVisible() && window.pBar->value() > window.pBar->maximum() * 3 / 4)
            repriced = shoot(folder, "repricing_progress.png");
    });
    watch.start(20);
    window.txt_suilv->setText(QStringLiteral("0.06"));
    window.refresh_suilv();
    watch.stop();
    if (!repriced)
        out << "the re-pricing ended before the progress frame could be taken\n";

    // A list that reaches one row further than the program reads (a note far below one data
    // row): refused with a box that names the note's cell before anything reaches the table,
    // which keeps the list loaded above.
    const QString longList = data.filePath(QStringLiteral("too_long.xlsx"));
    {
        wb::NewWorkbook book;
        wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("清单"));
        const QStringList titles{"行号", "商品全名", "规格", "单位", "数量", "单价"};
        for (int c = 0; c < titles.size(); ++c)
            sht.set_text(1, c + 1, titles[c]);
        sht.set_text(2, 2, QStringLiteral("DN20钢管"));
        sht.set_text(2, 4, QStringLiteral("米"));
        sht.set_number(2, 5, 2);
        sht.set_number(2, 6, 12.5);
        sht.set_text(salelist::MAX_LIST_ROWS + 2, 8, QStringLiteral("备注"));
        book.save_as(longList);
    }
    bool refused = false;
    answer_boxes_after_picture([&] { refused = shoot(folder, "loading_refused.png"); }, {});
    seams::set_file_dialog_runner([&longList](const seams::FileDialogRequest &) { return longList; });
    window.open_qindan();
    t.restart();
    while ((window._thread || !refused) && t.elapsed() < 60000) {
        app.processEvents();
        QThread::msleep(5);
    }
    if (!refused) {
        out << "no box refused the long list\n";
        return 1;
    }
    mod::window = nullptr;
    return 0;
}
