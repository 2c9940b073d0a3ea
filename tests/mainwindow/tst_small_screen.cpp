// The main window on the real screen of an X display whose size CTest chooses (XVFB_SCREEN):
// on a screen that holds the form the window is the form as it is; on a smaller one the window
// stays within the screen and every button of every tab, and the status bar, can be reached
// and clicked.
#include "mainwindow/gui/mainwin.h"
#include "support/scripted.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <memory>

class TstSmallScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowFitsTheScreen();
    void everyButtonCanBeClicked();

private:
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The form with room for a window manager's frame.
    bool form_fits() const { return available().width() >= 1320 + 16 && available().height() >= 878 + 40; }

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
    if (form_fits()) {
        // The form as it is: no scroll area, the form's size.
        QVERIFY(!win->form_scroll());
        QCOMPARE(win->size(), QSize(1320, 878));
        return;
    }
    QVERIFY(win->form_scroll());
    QVERIFY2(available().contains(win->geometry()), qPrintable(QString("%1,%2 %3x%4")
                                                                   .arg(win->x())
                                                                   .arg(win->y())
                                                                   .arg(win->width())
                                                                   .arg(win->height())));
    // The status bar is on the screen.
    const QRect bar(win->statusBar()->mapToGlobal(QPoint(0, 0)), win->statusBar()->size());
    QVERIFY(available().contains(bar));
    // Maximised, the window can take the screen's size and no more.
    QVERIFY(win->minimumWidth() <= available().width() && win->minimumHeight() <= available().height());
}

// Each button, after the scroll area (if any) has brought it into view, is the widget under its
// own centre on the screen, and a click there reaches it.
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
            const QPoint centre = button->mapToGlobal(button->rect().center());
            QVERIFY2(available().contains(centre), qPrintable(button->objectName()));
            QWidget *hit = QApplication::widgetAt(centre);
            QVERIFY2(hit == button || button->isAncestorOf(hit), qPrintable(button->objectName()));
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
                             "cmd_open_qindan", "cmd_output_xml"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
}

QTEST_MAIN(TstSmallScreen)
#include "tst_small_screen.moc"
