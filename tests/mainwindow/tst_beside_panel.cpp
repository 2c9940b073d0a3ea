// The main window as it opens on a desktop with a window manager and a panel: its whole frame,
// status bar included, lies inside the screen's free area and nothing of it under the panel.
// CTest runs it on displays of their own, each with openbox and one panel (TOLVEX_PANEL, e.g.
// "bottom 40"; XVFB_SCREEN the screen). TOLVEX_SHOT=<folder> saves the screen as the window
// opened, for a look at it.
#include "mainwindow/gui/mainwin.h"
#include "support/desk_panel.h"
#include "support/scripted.h"

#include <QScreen>
#include <QStatusBar>
#include <QtTest>

#include <memory>

class TstBesidePanel : public QObject
{
    Q_OBJECT
public:
    explicit TstBesidePanel(const DeskPanel &panel) : panel(panel) {}

private slots:
    void initTestCase();
    void frameOpensInsideTheFreeArea();

private:
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    const DeskPanel &panel;
};

void TstBesidePanel::initTestCase()
{
    // The application learnt the free area as it connected to the display.
    QCOMPARE(available(), panel.free_area());
}

void TstBesidePanel::frameOpensInsideTheFreeArea()
{
    ScriptedBoxes boxes;
    MainWin win;
    win.show();
    QVERIFY(QTest::qWaitForWindowExposed(&win));
    // The window manager has framed the window; what follows from that has been done.
    QTRY_VERIFY_WITH_TIMEOUT(win.frameGeometry().size() != win.geometry().size(), 5'000);
    QTest::qWait(300);
    const auto text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    const QString where = QStringLiteral("frame %1, window %2, free area %3")
                              .arg(text(win.frameGeometry()), text(win.geometry()), text(available()));
    qInfo("%s", qPrintable(where));
    if (qEnvironmentVariableIsSet("TOLVEX_SHOT")) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QString panelName = qEnvironmentVariable("TOLVEX_PANEL", QStringLiteral("bottom 40"));
        const int titleFont = qEnvironmentVariableIntValue("TOLVEX_TITLE_FONT");
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral("%1/panel-%2x%3-%4%5.png")
                .arg(qEnvironmentVariable("TOLVEX_SHOT"))
                .arg(screen.width())
                .arg(screen.height())
                .arg(QString(panelName).replace(QLatin1Char(' '), QLatin1Char('-')))
                .arg(titleFont > 0 ? QStringLiteral("-title%1").arg(titleFont) : QString()));
    }
    QVERIFY2(available().contains(win.frameGeometry()), qPrintable(where));
    QVERIFY2(!panel.rect().intersects(win.frameGeometry()), qPrintable(where));
    const QRect bar(win.statusBar()->mapToGlobal(QPoint(0, 0)), win.statusBar()->size());
    QVERIFY2(available().contains(bar), qPrintable(where + QStringLiteral(", status bar ") + text(bar)));
    // Where the window could stay centred on the whole screen, it is.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QRect centred(QPoint((screen.width() - win.width()) / 2, (screen.height() - win.height()) / 2),
                        win.frameGeometry().size());
    if (available().contains(centred))
        QCOMPARE(win.pos(), centred.topLeft());
}

// The window manager and the panel take the display before the application connects to it: Qt
// reads the screen's free area as it connects.
int main(int argc, char *argv[])
{
    QString why;
    WindowManager wm;
    if (!wm.start(&why, qEnvironmentVariableIntValue("TOLVEX_TITLE_FONT"))) {
        qWarning("skipped: %s", qPrintable(why));
        return 77;
    }
    DeskPanel::Side side = DeskPanel::Bottom;
    int width = 40;
    const QString wanted = qEnvironmentVariable("TOLVEX_PANEL", QStringLiteral("bottom 40"));
    if (!DeskPanel::parse(wanted, side, width)) {
        qWarning("TOLVEX_PANEL is no side and width: %s", qPrintable(wanted));
        return 1;
    }
    DeskPanel panel(side, width);
    if (!panel.wait_for_free_area(&why)) {
        qWarning("%s", qPrintable(why));
        return 1;
    }
    QApplication app(argc, argv);
    TstBesidePanel test(panel);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_beside_panel.moc"
