// Not a test: runs an export through the real main window with the real modal boxes and saves
// a picture of the screen while the confirmation and the closing question are open, for a
// visual check: xvfb-run -a -s "-screen 0 1600x1000x24" bin/xml_shots /tmp/shots
// Each box is answered by the program (继续导出, then 退出) once its picture is taken. With
// --no-khxx the database has no buyer table and the one picture is of the buyer save's error;
// with --refused the list ends in a return that leaves its only invoice below 0, and the one
// picture is of the refusal.

#include "catalogue/codes/database_setup.h"
#include "core/gui/msgbox.h"
#include "core/state.h"
#include "export/xml/gui/writexml.h"
#include "mainwindow/gui/mainwin.h"
#include "tools/shots/shots.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1).filter(QRegularExpression(QStringLiteral("^[^-]")));
    const QString out = args.isEmpty() ? QDir::currentPath() : args.first();
    QDir().mkpath(out);
    QTextStream log(stdout);

    // "--no-khxx": a database without the buyer table, to see the buyer save's error box.
    const bool noKhxx = app.arguments().contains(QStringLiteral("--no-khxx"));
    if (!noKhxx)
        ensure_database();
    MainWin w;
    mod::window = &w;
    w.show();
    w.radio_djlx_hs->setChecked(true);
    const bool refused = app.arguments().contains(QStringLiteral("--refused"));
    ListRows rows;
    if (refused)
        rows << ListRow{QStringLiteral("-"), QStringLiteral("钢笔"), QStringLiteral("1060105010000000000"),
                        QStringLiteral("A4"), QStringLiteral("支"), QStringLiteral("1"), QStringLiteral("999"), 0, 0,
                        QStringLiteral("0.13"), 0, 0, 0}
             << ListRow{QStringLiteral("-"), QStringLiteral("退货"), QStringLiteral("1060105010000000000"),
                        QStringLiteral("A4"), QStringLiteral("支"), QStringLiteral("-1"), QStringLiteral("1000"), 0, 0,
                        QStringLiteral("0.13"), 0, 0, 0};
    for (int i = 0; i < (refused ? 0 : 6); ++i)
        rows << ListRow{QStringLiteral("-"), QStringLiteral("商品%1").arg(i + 1), QStringLiteral("1060105010000000000"),
                        QStringLiteral("规格%1").arg(i + 1), QStringLiteral("个"), QString::number(3 + i),
                        QStringLiteral("%1.50").arg(40 * (i + 1)), 0, 0, QStringLiteral("0.13"), 0, 0, 0};
    w.fill_qindantable(rows);
    w.txt_gmf_name->setText(QStringLiteral("某某科技有限公司"));
    w.txt_gmf_suihao->setText(QStringLiteral("91310000123456789X"));
    w.txt_suilv->setText(QStringLiteral("0.13"));
    QTemporaryDir folder;
    w.txt_input_xml->setText(folder.path());
    w.tabWidget->setCurrentWidget(w.tab_qindan);

    int shot = 0;
    answer_boxes_after_picture(
        [&] {
            const QString file = QDir(out).filePath(QStringLiteral("xml_box%1.png").arg(++shot));
            if (!QGuiApplication::primaryScreen()->grabWindow(0).save(file))
                log << "cannot write " << file << "\n";
            else
                log << file << "\n";
        },
        {QStringLiteral("继续导出"), QStringLiteral("退出")});
    QTimer::singleShot(500, &w, [&] {
        w.output_xml();
        app.quit();
    });
    app.exec();
    log.flush();
    return shot == (noKhxx || refused ? 1 : 2) ? 0 : 1;
}
