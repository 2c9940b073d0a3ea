// Renders the main window while a long list export runs, for a visual check of the progress
// frame over the list table, and the notice that ends the export:
//     excel_shots [output folder] [rows]    (default: the working folder, 100000 rows)
// Under Xvfb: xvfb-run -a -s "-screen 0 1600x1000x24" bin/excel_shots /tmp/shots

#include "core/gui/msgbox.h"
#include "core/listrow.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/gui/list_tab.h"
#include "platform/gui/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

ListRows list_rows(int n)
{
    const QStringList units{"个", "米", "千克", "箱", "套"};
    ListRows rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows << ListRow{QStringLiteral("DN%1不锈钢管材%2").arg(i % 97).arg(i), QStringLiteral("钢管%1").arg(i % 3000),
                        QStringLiteral("1070101010000000000"), QStringLiteral("%1x%2").arg(i % 50).arg(i % 7),
                        units[i % units.size()], QString::number(i % 1000 + 1), QStringLiteral("12.5"), 0, 0,
                        QStringLiteral("0.13"), 0, 0, 0};
    return rows;
}

bool save_screen(const QString &file, QTextStream &log)
{
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (!shot.save(file)) {
        log << "cannot write " << file << "\n";
        return false;
    }
    log << file << "\n";
    log.flush();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    const int rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100000;
    QDir().mkpath(out);
    QTextStream log(stdout);
    // The settings file and the exported workbook stay out of the user's folders.
    QTemporaryDir work;
    qputenv("APPDATA", work.filePath(QStringLiteral("appdata")).toLocal8Bit());

    MainWin w;
    mod::window = &w;
    w.resize(1500, 920);
    w.move(0, 0);
    w.show();
    w.tabWidget->setCurrentIndex(0);
    w.list_tab().fill_qindantable(list_rows(rows), salelist::Layout::xs);
    app.processEvents();

    const QString target = work.filePath(QStringLiteral("清单导出数据.xlsx"));
    seams::set_file_dialog_runner([&](const seams::FileDialogRequest &) { return target; });

    // The notice that ends the export: shown for real, captured, then closed.
    bool done = false;
    set_box_runner([&](QMessageBox &box) -> QAbstractButton * {
        box.show();
        QElapsedTimer shown;
        shown.start();
        while (shown.elapsed() < 300)
            app.processEvents();
        save_screen(QDir(out).filePath(QStringLiteral("export_notice.png")), log);
        done = true;
        return box.buttons().value(0);
    });

    // Shots of the frame while the worker writes.
    int shots = 0;
    QTimer every;
    QObject::connect(&every, &QTimer::timeout, [&] {
        if (shots < 3 && !w.frm_pbar->isHidden())
            save_screen(QDir(out).filePath(QStringLiteral("export_progress_%1.png").arg(++shots)), log);
    });
    every.start(400);

    QElapsedTimer clock;
    clock.start();
    w.table_toexcel();
    while (!done && clock.elapsed() < 120000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    log << "export of " << rows << " rows ended after " << clock.elapsed() << " ms; frame hidden: "
        << w.frm_pbar->isHidden() << "\n";
    return done && shots > 0 ? 0 : 1;
}
