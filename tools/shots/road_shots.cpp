// Not a test: runs the whole road of a large list through the main window with the real modal
// boxes and saves pictures of the screen: the loaded list, then every box while it is open (the
// end of 赋码, the export's confirmation, the closing question), for a visual check:
// xvfb-run -a -s "-screen 0 1600x1000x24" bin/road_shots /tmp/shots [rows]
// Each box is answered by the program once its picture is taken.

#include "road/whole_road.h"
#include "tools/shots/shots.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString out = args.value(0, QDir::currentPath());
    const int rows = args.value(1, QStringLiteral("100000")).toInt();
    QDir().mkpath(out);
    QTextStream log(stdout);

    QTemporaryDir work;
    road::WholeRoad road(work.path(), rows);
    const QString error = road.generate();
    if (!error.isEmpty()) {
        log << error << "\n";
        return 1;
    }
    road.make_window();
    road.window().tabWidget->setCurrentWidget(road.window().tab_qindan);
    int shot = 0;
    auto take = [&](const QString &name) {
        const QString file = QDir(out).filePath(QStringLiteral("road_%1_%2.png").arg(++shot).arg(name));
        log << (QGuiApplication::primaryScreen()->grabWindow(0).save(file) ? file : "cannot write " + file) << "\n";
    };
    if (!road.open_list(600000))
        return 1;
    QApplication::processEvents();
    take(QStringLiteral("list"));
    if (!road.complete_catalogue().isEmpty())
        return 1;

    // The real boxes from here on, each answered once its picture is taken.
    answer_boxes_after_picture([&] { take(QStringLiteral("box")); },
                               {QStringLiteral("继续导出"), QStringLiteral("退出")});
    road.code_list();
    road.reprice(QStringLiteral("0.09"));
    QApplication::processEvents();
    take(QStringLiteral("repriced"));
    road.export_list();
    log.flush();
    return shot >= 5 ? 0 : 1;
}
