// Construction of the main window: title of both editions, centring, the state it is left in,
// the tax-rate validator, the import menus, the styles, and the help button (with the desktop's
// own opener played by a fake xdg-open).
#include "core/state.h"
#include "core/gui/styles.h"
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/shell.h"
#include "support/scripted.h"

#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProcess>
#include <QStatusTipEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TstWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void titles_data();
    void titles();
    void centring_data();
    void centring();
    void constructedState();
    void rateValidator_data();
    void rateValidator();
    void importMenus();
    void styles();
    void help_data();
    void help();
    void helpThroughXdgOpen_data();
    void helpThroughXdgOpen();
    void lateFailureAfterTheWindowIsGone();
    void statusTextOutlivesStatusTips();
    void totalsShowTheirStart_data();
    void totalsShowTheirStart();
    void tabLeavesTheRemark();
    void hoverEndsWithMenuOrDialog();

private:
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<MainWin> win;
};

void TstWindow::init()
{
    boxes = std::make_unique<ScriptedBoxes>();
    win = std::make_unique<MainWin>();
}

void TstWindow::cleanup()
{
    win.reset();
    boxes.reset();
}

void TstWindow::titles_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("title");
    QTest::newRow("paper") << "ZZ" << "Lumo开票清单导入助手v202111 (纸质发票版)";
    QTest::newRow("electronic") << "DZ" << "Lumo开票清单导入助手v202111 (电子发票版)";
}

void TstWindow::titles()
{
    QFETCH(QString, edition);
    QTEST(app_title(edition), "title");
    // The window of the edition this library was built as.
    if (edition == mod::TYPE_FAPIAO) {
        QTEST(win->windowTitle(), "title");
        QTEST(mod::myname, "title");
    }
}

void TstWindow::centring_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("position");
    const QSize form(1320, 878);
    const QSize allowance = FRAME_ALLOWANCE;
    // Centred on the whole screen wherever the frame then lies inside the free area.
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QRect(0, 0, 1920, 1040) << form << allowance << QPoint(300, 101);
    QTest::newRow("1920x1080, panel on top")
        << QSize(1920, 1080) << QRect(0, 120, 1920, 960) << form << allowance << QPoint(300, 120);
    QTest::newRow("1366x768, a small window beside a bottom panel")
        << QSize(1366, 768) << QRect(0, 0, 1366, 728) << QSize(1000, 600) << allowance << QPoint(183, 84);
    // The title bar stays on a screen that is smaller than the window.
    QTest::newRow("1280x720") << QSize(1280, 720) << QRect(0, 0, 1280, 720) << form << allowance << QPoint(0, 0);
    QTest::newRow("1366x768") << QSize(1366, 768) << QRect(0, 0, 1366, 768) << form << allowance << QPoint(23, 0);
    QTest::newRow("1366x768, panel on the left, window wider than the free area")
        << QSize(1366, 768) << QRect(48, 0, 1318, 768) << form << allowance << QPoint(48, 0);
    QTest::newRow("1280x720, panel at the bottom, window taller than the free area")
        << QSize(1280, 720) << QRect(0, 0, 1280, 680) << form << allowance << QPoint(0, 0);
    QTest::newRow("1366x768, bottom panel, frame taller than the free area")
        << QSize(1366, 768) << QRect(0, 0, 1366, 728) << QSize(1320, 700) << allowance << QPoint(23, 0);
    QTest::newRow("1366x768, right panel, frame wider than the free area")
        << QSize(1366, 768) << QRect(0, 0, 1306, 768) << QSize(1300, 600) << allowance << QPoint(0, 84);
    // Beside a panel, the window as the fit to the free area sized it moves the least that
    // keeps its whole frame inside that area.
    QTest::newRow("1366x768, 40 px panel at the bottom")
        << QSize(1366, 768) << QRect(0, 0, 1366, 728) << QSize(1320, 688) << allowance << QPoint(23, 0);
    QTest::newRow("1366x768, 40 px panel on top")
        << QSize(1366, 768) << QRect(0, 40, 1366, 728) << QSize(1320, 688) << allowance << QPoint(23, 40);
    QTest::newRow("1366x768, 60 px panel on the right")
        << QSize(1366, 768) << QRect(0, 0, 1306, 768) << QSize(1290, 728) << allowance << QPoint(0, 0);
    QTest::newRow("1366x768, 60 px panel on the left")
        << QSize(1366, 768) << QRect(60, 0, 1306, 768) << QSize(1290, 728) << allowance << QPoint(60, 0);
    QTest::newRow("1280x768, 48 px panel at the bottom")
        << QSize(1280, 768) << QRect(0, 0, 1280, 720) << QSize(1264, 680) << allowance << QPoint(0, 0);
    QTest::newRow("1280x768, 48 px panel on top")
        << QSize(1280, 768) << QRect(0, 48, 1280, 720) << QSize(1264, 680) << allowance << QPoint(0, 48);
    QTest::newRow("1280x768, 48 px panel on the right")
        << QSize(1280, 768) << QRect(0, 0, 1232, 768) << QSize(1216, 728) << allowance << QPoint(0, 0);
    QTest::newRow("1280x768, 48 px panel on the left")
        << QSize(1280, 768) << QRect(48, 0, 1232, 768) << QSize(1216, 728) << allowance << QPoint(48, 0);
    QTest::newRow("1366x768, bottom panel, a window a little too tall to stay centred")
        << QSize(1366, 768) << QRect(0, 0, 1366, 728) << QSize(1000, 660) << allowance << QPoint(183, 28);
    // With the frame the window manager gave the window in place of the allowance.
    QTest::newRow("1366x768, bottom panel, a thin frame")
        << QSize(1366, 768) << QRect(0, 0, 1366, 728) << QSize(1320, 688) << QSize(2, 24) << QPoint(23, 16);
    QTest::newRow("1366x768, right panel, a wide frame")
        << QSize(1366, 768) << QRect(0, 0, 1306, 768) << QSize(1200, 600) << QSize(100, 30) << QPoint(6, 84);
}

void TstWindow::centring()
{
    QFETCH(QSize, screen);
    QFETCH(QRect, available);
    QFETCH(QSize, window);
    QFETCH(QSize, frame);
    QTEST(center_position(screen, available, window, frame), "position");
}

void TstWindow::constructedState()
{
    QCOMPARE(win->isVisible(), false);
    QCOMPARE(win->status_text(), QString("准备就绪"));
    QCOMPARE(win->statusBar()->styleSheet(), QString("QStatusBar::item {border:None;}"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!win->findChild<QStatusBar *>("statusbar")); // the form's one is gone
    QCOMPARE(win->cwd, QDir::currentPath());
    QCOMPARE(win->tabWidget->currentIndex(), 3);
    QCOMPARE(win->txt_cha->placeholderText(), QString("输入购买方名称模糊查询"));
    QCOMPARE(win->txt_bm_cha->placeholderText(), QString("输入商品名称查询"));
    QStringList items;
    for (int i = 0; i < win->cmb_xiane->count(); ++i)
        items << win->cmb_xiane->itemText(i);
    QCOMPARE(items, (QStringList{"一千元", "一万元", "十万元", "百万元"}));
    QCOMPARE(win->cmd_spbm_add->text(), QString("复制新增"));
    QCOMPARE(win->cmd_output_xml->text(), QString("导出XML文件"));
    QVERIFY(win->txt_jine_bhs->isReadOnly() && win->txt_jine_hs->isReadOnly() && win->txt_suie->isReadOnly());
    QVERIFY(win->frm_pbar->isHidden() && win->pBar->isHidden());
    QCOMPARE(win->txt_suilv->toolTip(), QString("输入小于1的两位小数，如1%税率输入 0.01；13%输入 0.13"));
    QVERIFY(win->windowIcon().availableSizes().size() > 0);
    QVERIFY(win->_thread.isNull());
}

void TstWindow::rateValidator_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1 refused") << "1" << "";
    QTest::newRow("13 refused") << "13" << "";
    QTest::newRow(".5") << ".5" << ".5";
    QTest::newRow("0.5") << "0.5" << "0.5";
    QTest::newRow("0.13") << "0.13" << "0.13";
    QTest::newRow("third decimal refused") << "0.135" << "0.13";
    QTest::newRow("1.0 refused") << "1.0" << ".0";
    QTest::newRow("0 and 0. allowed") << "0." << "0.";
    QTest::newRow("0.99") << "0.99" << "0.99";
    QTest::newRow("any character before 99") << "0x99" << "0x99";
}

void TstWindow::rateValidator()
{
    QFETCH(QString, typed);
    win->txt_suilv->clear();
    QTest::keyClicks(win->txt_suilv, typed);
    QTEST(win->txt_suilv->text(), "shown");
}

void TstWindow::importMenus()
{
    auto texts = [](QPushButton *button) {
        QStringList out;
        if (!button->menu())
            return out;
        for (QAction *a : button->menu()->actions())
            out << a->text();
        return out;
    };
    QCOMPARE(texts(win->cmd_input_bianma), (QStringList{"导入百望编码", "导入航信编码"}));
    QCOMPARE(texts(win->cmd_khxx_inputkhxx), (QStringList{"导入百望客户信息", "导入航信客户信息"}));
    QCOMPARE(win->bm_menu, win->cmd_input_bianma->menu());
    QCOMPARE(win->kh_menu, win->cmd_khxx_inputkhxx->menu());
}

void TstWindow::styles()
{
    QCOMPARE(win->styleSheet(), QString("QLineEdit {border: 1px solid rgb(53, 153, 252);}"));
    QCOMPARE(win->txt_beizu->styleSheet(), QString("QTextEdit {border: 1px solid rgb(53, 153, 252);}"));
    for (QGroupBox *g : {win->groupBox, win->groupBox_2, win->groupBox_3, win->groupBox_4, win->groupBox_5,
                         win->groupBox_6, win->groupBox_7, win->groupBox_8, win->groupBox_9})
        QVERIFY2(g->styleSheet().startsWith("QGroupBox {border: 1px solid rgb(53, 153, 252); border-radius:5px;"),
                 qPrintable(g->objectName()));
    QVERIFY(win->cmb_xiane->styleSheet().contains("QComboBox QAbstractItemView::item {min-height: 30px; }"));
    QVERIFY(qobject_cast<QListView *>(win->cmb_xiane->view()));
    QCOMPARE(win->cmd_fuma->styleSheet(),
             QString("QPushButton{border:1px solid green;border-radius:5px;}QPushButton:hover{color:white;background:#6DDF6D;}"));
    QVERIFY(win->cmd_Empty_Bm->styleSheet().contains("background:red;"));
    for (QPushButton *b : {win->cmd_open_qindan, win->cmd_download, win->cmd_help, win->cmd_output_xml,
                           win->cmd_open_xml, win->cmd_save, win->cmd_input_bianma, win->cmd_spbm_add,
                           win->cmd_spbm_xg, win->cmd_spbm_del, win->cmd_spbm_refresh, win->cmd_bm_cha,
                           win->cmd_khxx_select, win->cmd_khxx_xg, win->cmd_khxx_add, win->cmd_khxx_cha,
                           win->cmd_khxx_del, win->cmd_khxx_inputkhxx, win->cmd_khxx_refresh})
        QVERIFY2(b->styleSheet() == qss::BUTTON_QSS, qPrintable(b->objectName()));
    QVERIFY(win->pBar->styleSheet().startsWith("QProgressBar {border: 1px solid grey;"));
}

namespace {
// Makes `help.chm` in `folder` as a file ("file") or a folder ("folder"), or nothing, and clicks
// 帮助 `clicks` times with `folder` as the working folder. False when help.chm was not made.
bool click_help_in(MainWin &win, const QString &folder, const QString &present, int clicks = 1)
{
    const QString help = QDir(folder).filePath("help.chm");
    if ((present == "folder" && !QDir().mkdir(help)) || (present == "file" && !QFile(help).open(QIODevice::WriteOnly)))
        return false;
    const QString before = QDir::currentPath();
    if (!QDir::setCurrent(folder))
        return false;
    for (int click = 0; click < clicks; ++click)
        win.help_click();
    return QDir::setCurrent(before);
}

const QString HELP_MISSING = QStringLiteral("<p>文件不存在！ </p><p>未发现帮助文件。");
const QString HELP_NOT_OPENED = QStringLiteral("<p>无法打开帮助文件！</p><p>%1</p><p>系统中没有可以打开该文件的程序。</p>");
} // namespace

void TstWindow::help_data()
{
    using Answer = ScriptedOpener::Answer;
    QTest::addColumn<QString>("present"); // "", "file" or "folder"
    QTest::addColumn<Answer>("answer");   // what the desktop answers
    QTest::addColumn<QString>("box");     // text of the box shown, empty: none; %1 the file
    QTest::newRow("missing") << "" << Answer::Opens << HELP_MISSING;
    QTest::newRow("a folder of that name") << "folder" << Answer::Opens << HELP_MISSING;
    QTest::newRow("present") << "file" << Answer::Opens << "";
    QTest::newRow("present, no program for it") << "file" << Answer::Fails << HELP_NOT_OPENED;
    QTest::newRow("present, the opener fails later") << "file" << Answer::FailsLater << HELP_NOT_OPENED;
}

void TstWindow::help()
{
    QFETCH(QString, present);
    QFETCH(ScriptedOpener::Answer, answer);
    QFETCH(QString, box);
    ScriptedOpener opener(answer);
    QTemporaryDir dir;
    QVERIFY(click_help_in(*win, dir.path(), present, 2)); // every click checks anew

    const QString help = QDir(dir.path()).absoluteFilePath("help.chm");
    const QStringList asked = present == "file" ? QStringList{help, help} : QStringList();
    QCOMPARE(opener.asked(), asked);
    if (answer == ScriptedOpener::Answer::FailsLater) {
        // The window went on; the failure is told when the desktop says so.
        QCOMPARE(boxes->count(), 0);
        opener.fail_held();
    }
    QCOMPARE(boxes->count(), box.isEmpty() ? 0 : 2);
    if (!box.isEmpty()) {
        QCOMPARE(boxes->last().text, box == HELP_NOT_OPENED ? box.arg(QDir::toNativeSeparators(help)) : box);
        QCOMPARE(boxes->last().buttons, QStringList{"确定"});
        QCOMPARE(boxes->last().parent, win.get());
    }
}

// The desktop's opener itself, played by an xdg-open of the test's own on PATH: the window does
// not wait for it, and an opener that exits with an error or cannot be found is told.
void TstWindow::helpThroughXdgOpen_data()
{
    QTest::addColumn<QString>("script"); // the fake xdg-open's last line, empty: none on PATH
    QTest::addColumn<bool>("told");
    QTest::newRow("opened") << "exit 0" << false;
    QTest::newRow("no program for it") << "exit 3" << true;
    QTest::newRow("killed") << "kill -9 $$" << true;
    QTest::newRow("no xdg-open at all") << "" << true;
}

void TstWindow::helpThroughXdgOpen()
{
    QFETCH(QString, script);
    QFETCH(bool, told);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("bin"));
    const QString argFile = dir.filePath("argument");
    if (!script.isEmpty()) {
        QFile fake(dir.filePath("bin/xdg-open"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        fake.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n").arg(argFile, script).toUtf8());
        fake.close();
        QVERIFY(fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(dir.filePath("bin")));
    const bool clicked = click_help_in(*win, dir.path(), "file");
    qputenv("PATH", path);
    QVERIFY(clicked);

    // The click returned before the opener ended; the outcome comes once it has.
    if (!script.isEmpty())
        QCOMPARE(boxes->count(), 0);
    QTRY_VERIFY(qApp->findChildren<QProcess *>().isEmpty());
    const QString help = dir.filePath("help.chm");
    if (!script.isEmpty()) {
        QFile seen(argFile);
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(seen.readAll()), help);
    }
    QCOMPARE(boxes->count(), told ? 1 : 0);
    if (told)
        QCOMPARE(boxes->last().text, HELP_NOT_OPENED.arg(QDir::toNativeSeparators(help)));
}

// A failure that the desktop reports after the window has gone is dropped.
void TstWindow::lateFailureAfterTheWindowIsGone()
{
    ScriptedOpener opener(ScriptedOpener::Answer::FailsLater);
    QTemporaryDir dir;
    QVERIFY(click_help_in(*win, dir.path(), "file"));
    QCOMPARE(opener.held(), 1);
    win.reset();
    opener.fail_held();
    QCOMPARE(boxes->count(), 0);
}

// A menu's status tip clears the status bar's message; the status text stays in its label and
// shows again when the tip goes.
void TstWindow::statusTextOutlivesStatusTips()
{
    win->show();
    win->show_status("正在导入清单文件： a.xlsx");
    auto *label = win->statusBar()->findChild<QLabel *>("lbl_status");
    QVERIFY(label);
    QStatusTipEvent tip("导入百望编码");
    QCoreApplication::sendEvent(win.get(), &tip);
    QStatusTipEvent none{QString()};
    QCoreApplication::sendEvent(win.get(), &none);
    QCOMPARE(win->status_text(), QString("正在导入清单文件： a.xlsx"));
    QCOMPARE(label->text(), QString("正在导入清单文件： a.xlsx"));
    QVERIFY(label->isVisible());
}

// A total of any length is shown from its first digit, and whole where a smaller font lets it
// fit; a short one keeps the field's font.
void TstWindow::totalsShowTheirStart_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("fits"); // whole, in some font not below the floor
    QTest::newRow("short") << "1234.50" << true;
    QTest::newRow("hundreds of millions") << "148030176.07" << true;
    QTest::newRow("negative billions") << "-1480301760.07" << true;
    QTest::newRow("beyond any fit") << "-123456789012345678901234.99" << false;
}

void TstWindow::totalsShowTheirStart()
{
    QFETCH(QString, total);
    QFETCH(bool, fits);
    win->show();
    for (QLineEdit *field : {win->txt_jine_hs, win->txt_jine_bhs, win->txt_suie}) {
        const QFont before = field->font();
        field->setText(total);
        QCOMPARE(field->text(), total);
        QCOMPARE(field->cursorPosition(), 0);
        if (fits)
            QVERIFY2(QFontMetrics(field->font()).horizontalAdvance(total) <= field->width() - 6,
                     qPrintable(field->objectName()));
        field->setText("0.00");
        QCOMPARE(field->font(), before);
    }
}

void TstWindow::tabLeavesTheRemark()
{
    win->show();
    win->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(win.get()));
    win->txt_beizu->setFocus();
    QTest::keyClicks(win->txt_beizu, "memo");
    QTest::keyClick(win->txt_beizu, Qt::Key_Tab);
    QCOMPARE(win->txt_beizu->toPlainText(), QString("memo"));
    QVERIFY(!win->txt_beizu->hasFocus());
}

// The pointer left a button while its menu or a dialog held the mouse: once that closes the
// button no longer looks hovered.
void TstWindow::hoverEndsWithMenuOrDialog()
{
    ScriptedDialogs dialogs;
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    QCursor::setPos(win->mapToGlobal(QPoint(2, 2)));

    win->cmd_open_qindan->setAttribute(Qt::WA_UnderMouse, true);
    dialogs.answer(QString()); // the file dialog is cancelled
    win->cmd_open_qindan->click();
    QCOMPARE(dialogs.asked().size(), 1);
    QVERIFY(!win->cmd_open_qindan->testAttribute(Qt::WA_UnderMouse));

    for (QPushButton *button : {win->cmd_input_bianma, win->cmd_khxx_inputkhxx}) {
        button->setAttribute(Qt::WA_UnderMouse, true);
        button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
        button->menu()->hide();
        QTRY_VERIFY2(!button->testAttribute(Qt::WA_UnderMouse), qPrintable(button->objectName()));
    }
}

QTEST_MAIN(TstWindow)
#include "tst_window.moc"
