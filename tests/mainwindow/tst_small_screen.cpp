// The main window on the real screen of an X display whose size CTest chooses (XVFB_SCREEN).
// On a screen that holds the form the window is the form as it is, every widget where it was
// (window_1920x1080.txt). On a laptop screen (1280x720 and above) the window fits the screen
// unscrolled: the tables and the gaps give up the height and width the screen lacks, and every
// control keeps its size. Only below that the form goes into a scroll area. On every screen
// each button of every tab, the status bar and the tables' scroll bars can be reached and
// clicked.
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/shell.h"
#include "support/scripted.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The form's own size, and the smallest screen on which the window needs no scroll area.
const QSize FORM(1320, 878);
const QSize LAPTOP(1280, 720);

// Every named widget of the window on each tab in turn: the path of object names from the
// window down, its rectangle in window coordinates and whether it shows; the window's own
// rectangle and minimum size first.
QStringList geometry_lines(MainWin &win)
{
    auto rect_text = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList lines{QStringLiteral("window %1 min %2x%3")
                          .arg(rect_text(win.geometry()))
                          .arg(win.minimumWidth())
                          .arg(win.minimumHeight())};
    for (int t = 0; t < win.tabWidget->count(); ++t) {
        win.tabWidget->setCurrentIndex(t);
        QCoreApplication::processEvents();
        for (QWidget *w : win.findChildren<QWidget *>()) {
            if (w->objectName().isEmpty() || w->isWindow())
                continue;
            QStringList path;
            for (QWidget *p = w; p && p != &win; p = p->parentWidget())
                if (!p->objectName().isEmpty())
                    path.prepend(p->objectName());
            lines << QStringLiteral("tab%1 %2 %3%4")
                         .arg(t)
                         .arg(path.join(QLatin1Char('/')))
                         .arg(rect_text(QRect(w->mapTo(&win, QPoint(0, 0)), w->size())))
                         .arg(w->isVisibleTo(&win) ? QString() : QStringLiteral(" hidden"));
        }
    }
    return lines;
}

// Whether the whole of `w` lies on the screen and is what the screen shows at its corners
// and centre (nothing lies over it, nothing of it is cut off).
bool shown_whole(QWidget *w, const QRect &screen, QString *why)
{
    const QRect r = w->rect().adjusted(1, 1, -1, -1);
    for (const QPoint &p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const QPoint global = w->mapToGlobal(p);
        QWidget *hit = QApplication::widgetAt(global);
        if (!screen.contains(global) || !(hit == w || w->isAncestorOf(hit))) {
            *why = QStringLiteral("%1 at %2,%3: %4")
                       .arg(w->objectName())
                       .arg(global.x())
                       .arg(global.y())
                       .arg(hit ? hit->objectName() + QLatin1Char(' ') + hit->metaObject()->className()
                                : QStringLiteral("off the screen"));
            return false;
        }
    }
    return true;
}

} // namespace

class TstSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowFitsTheScreen();
    void controlsKeepTheirSizes();
    void everyButtonCanBeClicked();
    void tableScrollBarsAreOnTheScreen();

private:
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The form with room for a window manager's frame.
    bool form_fits() const
    {
        return available().width() >= FORM.width() + FRAME_ALLOWANCE.width()
            && available().height() >= FORM.height() + FRAME_ALLOWANCE.height();
    }
    bool laptop_or_larger() const
    {
        return available().width() >= LAPTOP.width() && available().height() >= LAPTOP.height();
    }

    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<MainWin> win;
};

void TstSmallScreen::init()
{
    boxes = std::make_unique<ScriptedBoxes>();
    win = std::make_unique<MainWin>();
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
}

void TstSmallScreen::cleanup()
{
    win.reset();
    boxes.reset();
}

void TstSmallScreen::windowFitsTheScreen()
{
    qInfo("screen %dx%d", available().width(), available().height());
    const QString where = QStringLiteral("%1,%2 %3x%4").arg(win->x()).arg(win->y()).arg(win->width()).arg(win->height());
    if (form_fits()) {
        // The form as it is: no scroll area, the form's size.
        QVERIFY(!win->form_scroll());
        QCOMPARE(win->size(), FORM);
        QCOMPARE(win->minimumSize(), FORM);
    } else {
        QCOMPARE(bool(win->form_scroll()), !laptop_or_larger());
        QVERIFY2(available().contains(win->geometry()), qPrintable(where));
        // Maximised, the window can take the screen's size and no more.
        QVERIFY(win->minimumWidth() <= available().width() && win->minimumHeight() <= available().height());
    }
    // The status bar is on the screen.
    const QRect bar(win->statusBar()->mapToGlobal(QPoint(0, 0)), win->statusBar()->size());
    QVERIFY(available().contains(bar));

    // On the large screen every widget stands where it stood before the window learnt to fit
    // smaller screens. TOLVEX_GEOMETRY=<file> writes what the window shows into the file.
    const QStringList lines = geometry_lines(*win);
    if (qEnvironmentVariableIsSet("TOLVEX_GEOMETRY")) {
        QFile out(qEnvironmentVariable("TOLVEX_GEOMETRY"));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    if (available().size() == QSize(1920, 1080)) {
        QFile golden(QStringLiteral(TEST_SOURCE_DIR "/window_1920x1080.txt"));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QStringList expected = QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (int i = 0; i < std::max(lines.size(), expected.size()); ++i)
            QVERIFY2(lines.value(i) == expected.value(i),
                     qPrintable(QStringLiteral("now: %1\nwas: %2").arg(lines.value(i), expected.value(i))));
    }
}

// Every widget that the form gives one size (minimum = maximum) has that size on every tab:
// the fit takes nothing from a control.
void TstSmallScreen::controlsKeepTheirSizes()
{
    QStringList checked;
    for (int t = 0; t < win->tabWidget->count(); ++t) {
        win->tabWidget->setCurrentIndex(t);
        QCoreApplication::processEvents();
        for (QWidget *w : win->findChildren<QWidget *>()) {
            if (w->objectName().isEmpty() || !w->isVisibleTo(win.get()) || w->minimumSize() != w->maximumSize())
                continue;
            QVERIFY2(w->size() == w->minimumSize(),
                     qPrintable(QStringLiteral("%1 %2x%3").arg(w->objectName()).arg(w->width()).arg(w->height())));
            checked << w->objectName();
        }
    }
    for (const char *name : {"cmd_open_qindan", "cmd_help", "groupBox", "groupBox_9", "cmd_spbm_add", "cmd_Empty_Bm",
                             "txt_cha", "cmd_khxx_refresh", "groupBox_5", "txt_input_xml", "cmd_save"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
}

// Each button, after the scroll area (if any) has brought it into view, is the widget under its
// own centre and corners on the screen, and a click there reaches it.
void TstSmallScreen::everyButtonCanBeClicked()
{
    const QList<QWidget *> tabs{win->tab_qindan, win->tab_spbm, win->tab_khxx, win->tab_set};
    QStringList checked;
    for (int t = 0; t < tabs.size(); ++t) {
        win->tabWidget->setCurrentIndex(t);
        // The tool row and the groups above the tabs, then the tab's own buttons.
        QList<QPushButton *> buttons;
        for (QPushButton *b : win->centralWidget()->findChildren<QPushButton *>())
            if (!win->tabWidget->isAncestorOf(b))
                buttons << b;
        buttons << tabs[t]->findChildren<QPushButton *>();
        for (QPushButton *button : qAsConst(buttons)) {
            if (button->isHidden() || button->window() != win.get() || !button->isVisibleTo(win.get()))
                continue;
            if (win->form_scroll())
                win->form_scroll()->ensureWidgetVisible(button, 0, 0);
            QCoreApplication::processEvents();
            QString why;
            QVERIFY2(shown_whole(button, available(), &why), qPrintable(why));
            const QPoint centre = button->mapToGlobal(button->rect().center());
            QWidget *hit = QApplication::widgetAt(centre);
            checked << button->objectName();
            // A button disabled for now (删除 with nothing to delete) cannot be pressed anyway.
            if (!button->isEnabled())
                continue;
            // The click itself: counted on a connection of the test's own. A button's menu opens
            // on the press and is closed again at once.
            QTimer::singleShot(0, [] {
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
            });
            int clicks = 0;
            const QMetaObject::Connection counting =
                connect(button, &QAbstractButton::pressed, this, [&clicks] { ++clicks; });
            QTest::mousePress(hit, Qt::LeftButton, {}, hit->mapFromGlobal(centre));
            QObject::disconnect(counting);
            QVERIFY2(clicks == 1, qPrintable(button->objectName()));
            // Released away from the button: no handler runs.
            QTest::mouseRelease(hit, Qt::LeftButton, {}, QPoint(-50, -50));
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
        // For a look at it: TOLVEX_SHOT=<folder> saves the screen as each tab's last button left it.
        if (qEnvironmentVariableIsSet("TOLVEX_SHOT")) {
            QCoreApplication::processEvents();
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral("%1/screen-%2x%3-tab%4.png")
                    .arg(qEnvironmentVariable("TOLVEX_SHOT"))
                    .arg(available().width())
                    .arg(available().height())
                    .arg(t));
        }
    }
    // The buttons that fell below a small screen's edge are among them.
    for (const char *name : {"cmd_input_bianma", "cmd_spbm_add", "cmd_spbm_xg", "cmd_spbm_del", "cmd_spbm_refresh",
                             "cmd_bm_cha", "cmd_Empty_Bm", "cmd_khxx_inputkhxx", "cmd_khxx_add", "cmd_khxx_xg",
                             "cmd_khxx_del", "cmd_khxx_refresh", "cmd_khxx_cha", "cmd_khxx_select", "cmd_save",
                             "cmd_open_qindan", "cmd_output_xml", "cmd_download", "cmd_help"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
}

// With more rows and wider columns than fit, each table shows both scroll bars whole on the
// screen, with the window unscrolled.
void TstSmallScreen::tableScrollBarsAreOnTheScreen()
{
    if (win->form_scroll())
        QSKIP("a screen smaller than a laptop's scrolls the form");
    const QList<QPair<QWidget *, QTableWidget *>> tables{
        {win->tab_qindan, win->table_qindan}, {win->tab_spbm, win->table_bianma}, {win->tab_khxx, win->table_khxx}};
    for (const auto &[tab, table] : tables) {
        win->tabWidget->setCurrentWidget(tab);
        table->setColumnCount(std::max(table->columnCount(), 12));
        table->setRowCount(500);
        for (int c = 0; c < table->columnCount(); ++c)
            table->setColumnWidth(c, 300);
        QCoreApplication::processEvents();
        for (QScrollBar *bar : {table->horizontalScrollBar(), table->verticalScrollBar()}) {
            QVERIFY2(bar->isVisible(), qPrintable(table->objectName()));
            QString why;
            QVERIFY2(shown_whole(bar, available(), &why), qPrintable(table->objectName() + QLatin1Char(' ') + why));
        }
    }
}

QTEST_MAIN(TstSmallScreen)
#include "tst_small_screen.moc"
