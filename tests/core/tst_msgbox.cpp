/*
 * Tests the message-box helpers in two ways. In `forms` and `titleFollowsMyname`, a
 * `ScriptedBoxes` object lives in scope and each box the helpers request is read back from it as
 * an `AskedBox` record, which is checked field by field. The other tests open real modal boxes,
 * and a 50 ms single-shot timer finds the box through `activeBox` and presses keys or clicks on
 * it. A shared static parent widget lets each row check whether a helper passes its parent
 * through.
 */
#include "core/gui/msgbox.h"
#include "core/state.h"
#include "core/gui/styles.h"
#include "support/scripted.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <functional>

// Each slot ending in `_data` feeds rows to the slot of the same name without the suffix, and
// QTest runs that slot once per row.
class TstMsgbox : public QObject
{
    Q_OBJECT
private slots:
    void forms_data();
    void forms();
    void styleSheetWidths();
    void escapeAndClose_data();
    void escapeAndClose();
    void enterTriggersDefault();
    void wholeTextShown_data();
    void wholeTextShown();
    void longTextScrolls_data();
    void longTextScrolls();
    void titleFollowsMyname();
    void imagesAreRegistered();
};

using ShowFn = std::function<int(QWidget *parent)>;
// Registered so a callable can be a QTest column; each row wraps one helper call and returns the
// clicked index, or 0 for helpers that return nothing.
Q_DECLARE_METATYPE(ShowFn)
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QList<QMessageBox::ButtonRole>)

static QWidget *theParent()
{
    // A function-local static gives one widget shared by all tests, so `b.parent == theParent()`
    // tells whether a helper kept the parent it was given.
    static QWidget w;
    return &w;
}

void TstMsgbox::forms_data()
{
    QTest::addColumn<ShowFn>("show");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<bool>("hasPixmap");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("drawer");
    QTest::addColumn<bool>("hasParent");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QList<QMessageBox::ButtonRole>>("roles");
    QTest::addColumn<QString>("defaultButton");

    // Rows for `show_msgbox`, `show_error_box` and `w_commonMsg` expect `ActionRole` on every
    // button; the file-missing and write-error rows expect `YesRole`.
    const auto action = QMessageBox::ActionRole;
    QTest::newRow("styled, one button")
        << ShowFn([](QWidget *p) { return show_msgbox(p, "<p>x</p>", pic::warning, 400, {"确定"}); })
        << qss::MSGBOX_QSS(400) << true << QMessageBox::NoIcon << "提示" << true << true << QStringList{"确定"}
        << QList<QMessageBox::ButtonRole>{action} << "";
    QTest::newRow("styled, three buttons with default")
        << ShowFn([](QWidget *p) {
               // Default index 1 selects the second label, "否", which is what the `defaultButton`
               // column expects.
               return show_msgbox(p, "<p>x</p>", pic::question, 150, {"是", "否", "取消"}, 1);
           })
        << qss::MSGBOX_QSS(150) << true << QMessageBox::NoIcon << "提示" << true << true
        << QStringList{"是", "否", "取消"} << QList<QMessageBox::ButtonRole>{action, action, action} << "否";
    QTest::newRow("error box")
        << ShowFn([](QWidget *p) { show_error_box(p, "failed"); return 0; })
        << "" << false << QMessageBox::Information << "提示" << true << true << QStringList{"确定"}
        << QList<QMessageBox::ButtonRole>{action} << "";
    // These two helpers take no parent, so their rows expect neither the `Drawer` flag nor
    // `theParent()` as parent.
    QTest::newRow("file-missing box")
        << ShowFn([](QWidget *) { show_file_missing_box("gone"); return 0; })
        << "" << false << QMessageBox::Critical << "文件不存在" << false << false << QStringList{"确定"}
        << QList<QMessageBox::ButtonRole>{QMessageBox::YesRole} << "";
    QTest::newRow("write-error box")
        << ShowFn([](QWidget *) { show_write_error_box("<p>bad</p>"); return 0; })
        << "" << false << QMessageBox::Critical << mod::myname << false << false << QStringList{"确定"}
        << QList<QMessageBox::ButtonRole>{QMessageBox::YesRole} << "";
    // Maps each `w_commonMsg` type code to the icon the box must carry; codes "0", "5" and the
    // empty string all expect `NoIcon`.
    for (const auto &[code, icon] : QList<QPair<QString, QMessageBox::Icon>>{
             {"0", QMessageBox::NoIcon},
             {"1", QMessageBox::Information},
             {"2", QMessageBox::Warning},
             {"3", QMessageBox::Critical},
             {"4", QMessageBox::Question},
             {"5", QMessageBox::NoIcon},
             {"", QMessageBox::NoIcon}}) {
        // Copied into a plain variable because a C++17 lambda cannot capture a structured binding.
        const QString c = code;
        QTest::newRow(qPrintable("w_commonMsg type " + (c.isEmpty() ? QString("empty") : c)))
            << ShowFn([c](QWidget *p) { w_commonMsg(p, "m", c); return 0; })
            << "" << false << icon << mod::myname << true << true << QStringList{"确定"}
            << QList<QMessageBox::ButtonRole>{action} << "";
    }
}

void TstMsgbox::forms()
{
    QFETCH(ShowFn, show);
    QFETCH(QString, styleSheet);
    QFETCH(bool, hasPixmap);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QString, title);
    QFETCH(bool, drawer);
    QFETCH(bool, hasParent);
    QFETCH(QStringList, buttons);
    QFETCH(QList<QMessageBox::ButtonRole>, roles);
    QFETCH(QString, defaultButton);

    ScriptedBoxes boxes;
    // The return value is ignored; only the recorded request is checked.
    show(theParent());
    QCOMPARE(boxes.count(), 1);
    const AskedBox b = boxes.last();
    QCOMPARE(b.styleSheet, styleSheet);
    // Styled boxes carry a 50×50 pixmap in place of a standard icon, so the icon column is checked
    // only when there is no pixmap.
    if (hasPixmap)
        QCOMPARE(b.pixmapSize, QSize(50, 50));
    else
        QCOMPARE(b.icon, icon);
    QCOMPARE(b.title, title);
    QCOMPARE(b.flags.testFlag(Qt::Drawer), drawer);
    // `testFlag` passes for any window type that contains `Drawer`'s bits, so the masked
    // comparison rules out a different window type.
    if (drawer)
        QCOMPARE(b.flags & Qt::WindowType_Mask, Qt::Drawer);
    QCOMPARE(b.parent == theParent(), hasParent);
    QCOMPARE(b.buttons, buttons);
    QCOMPARE(b.roles, roles);
    QCOMPARE(b.defaultButton, defaultButton);
}

void TstMsgbox::styleSheetWidths()
{
    // For every width, the stylesheet must differ from the 400 px one only in the label's
    // min-width value.
    for (int w : {150, 200, 250, 300, 350, 400, 450}) {
        const QString s = qss::MSGBOX_QSS(w);
        QString expected = qss::MSGBOX_QSS(400);
        expected.replace("min-width: 400px", QString("min-width: %1px").arg(w));
        QCOMPARE(s, expected);
    }
    // Pins the exact stylesheet text, so a change to any rule fails here.
    QCOMPARE(qss::MSGBOX_QSS(400),
             QString("QLabel#qt_msgbox_label{background-color: transparent;min-width: 400px;padding-left: 0px;}"
                     "QPushButton{min-width:85px;min-height:25px; border: 1px solid green;border-radius:5px;}"
                     "QPushButton:hover{color:white;background:#6DDF6D;}QMessageBox{color: #298DFF;"
                     "background-color: #F2F2F2; border:1px solid #CCFFF6;border-radius:3px;}"));
}

// Drives the real modal loop: a timer acts on the box once it is up.
static QMessageBox *activeBox()
{
    // Yields null if no modal widget is up or it is not a `QMessageBox`; each timer's `QVERIFY`
    // then fails.
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

void TstMsgbox::escapeAndClose_data()
{
    QTest::addColumn<ShowFn>("show");
    QTest::addColumn<bool>("useEscape"); // else the window's close button
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    const ShowFn one = [](QWidget *p) { return show_msgbox(p, "<p>a</p>", pic::information, 200, {"确定"}); };
    const ShowFn two = [](QWidget *p) { return show_msgbox(p, "<p>a</p>", pic::information, 200, {"是", "否"}); };
    const ShowFn three = [](QWidget *p) {
        return show_msgbox(p, "<p>a</p>", pic::information, 200, {"是", "否", "取消"}, 0);
    };
    const ShowFn error = [](QWidget *p) { show_error_box(p, "e"); return 0; };
    const ShowFn missing = [](QWidget *) { show_file_missing_box("e"); return 0; };
    const ShowFn common = [](QWidget *p) { w_commonMsg(p, "e", "1"); return 0; };
    // A one-button box closes on Esc or the close button. Boxes with two or three buttons ignore
    // both, even with default 0, and are finished by clicking the second button, so their result
    // is 1.
    QTest::newRow("one button, Esc") << one << true << true << 0;
    QTest::newRow("one button, close") << one << false << true << 0;
    QTest::newRow("two buttons, Esc") << two << true << false << 1;
    QTest::newRow("two buttons, close") << two << false << false << 1;
    QTest::newRow("three buttons, Esc") << three << true << false << 1;
    QTest::newRow("error box, Esc") << error << true << true << 0;
    QTest::newRow("file-missing box, close") << missing << false << true << 0;
    QTest::newRow("common, Esc") << common << true << true << 0;
}

void TstMsgbox::escapeAndClose()
{
    QFETCH(ShowFn, show);
    QFETCH(bool, useEscape);
    QFETCH(bool, closes);
    QFETCH(int, result);

    bool stillOpen = false;
    // The timer fires inside the modal loop that `show` starts. Capturing `stillOpen` by reference
    // is valid because `show` blocks until the box is gone. A failing `QVERIFY` here returns only
    // from the lambda, but the failure is still recorded.
    QTimer::singleShot(50, [&] {
        QMessageBox *box = activeBox();
        QVERIFY(box);
        if (useEscape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
        // Esc and close act at once: a box that ignored them is still up.
        stillOpen = box->isVisible();
        if (stillOpen) // finish by clicking the second button
            box->buttons().at(1)->click();
    });
    const int clicked = show(theParent());
    // `clicked` is compared only for boxes that stayed open, since only those were ended by a
    // known button.
    QCOMPARE(!stillOpen, closes);
    if (!closes)
        QCOMPARE(clicked, result);
}

void TstMsgbox::enterTriggersDefault()
{
    QTimer::singleShot(50, [] {
        QMessageBox *box = activeBox();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    // Return activates the default button, index 2 ("取消"), so 2 comes back.
    QCOMPARE(show_msgbox(theParent(), "<p>q</p>", pic::question, 300, {"是", "否", "取消"}, 2), 2);
}

// The width a box is given is a minimum: a longer text widens it instead of being cut.
void TstMsgbox::wholeTextShown_data()
{
    QTest::addColumn<ShowFn>("show");
    QTest::addColumn<QString>("plain"); // the text as the user reads it (one line each)
    // The trailing space matches the message text; the test trims it before measuring.
    const QString rate = "税率设置不正确！税率应该设置为小于1的小数！ ";
    QTest::newRow("tax-rate message at 200 px")
        << ShowFn([](QWidget *p) {
               return show_msgbox(p, "<p>税率设置不正确！税率应该设置为小于1的小数！ </p>", pic::information, 200, {"确定"});
           })
        << rate;
    QTest::newRow("saved at 150 px")
        << ShowFn([](QWidget *p) { return show_msgbox(p, "<p>保存完毕！ </p>", pic::information, 150, {"确定"}); })
        << "保存完毕！ ";
    QTest::newRow("error box")
        << ShowFn([](QWidget *p) {
               show_error_box(p, "无法打开数据库 System.db：unable to open database file");
               return 0;
           })
        << "无法打开数据库 System.db：unable to open database file";
    QTest::newRow("file-missing box")
        << ShowFn([](QWidget *) {
               show_file_missing_box("文件 /home/user/导出/商品编码.txt 不存在！");
               return 0;
           })
        << "文件 /home/user/导出/商品编码.txt 不存在！";
}

void TstMsgbox::wholeTextShown()
{
    QFETCH(ShowFn, show);
    QFETCH(QString, plain);
    int shown = -1, needed = 0;
    QTimer::singleShot(50, [&] {
        QMessageBox *box = activeBox();
        QVERIFY(box);
        auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        QVERIFY(label);
        // Compares the label's usable width with the width of the whole text on one line; a label
        // narrower than that would wrap or cut the text.
        shown = label->contentsRect().width();
        needed = label->fontMetrics().horizontalAdvance(plain.trimmed());
        // Clicking a button ends the modal loop so that `show` returns.
        box->buttons().first()->click();
    });
    show(theParent());
    QVERIFY2(shown >= needed, qPrintable(QString("label %1 px for a text of %2 px").arg(shown).arg(needed)));
}

// A text taller than the screen (the amounts of thousands of invoices) scrolls in a view of
// its own, so the box and its buttons stay on the screen; a text that fits stays in the label.
void TstMsgbox::longTextScrolls_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<QString>("lastWords"); // the end of the text as the user reads it

    QString amounts;
    // Builds 3000 amounts from 900.00 to 998.00, enough to make the text far taller than any
    // screen.
    for (int i = 0; i < 3000; ++i)
        amounts += QString("%1.00 元；    ").arg(900 + i % 99);
    QTest::newRow("thousands of invoice amounts")
        << "<p>将分成 3000 张发票开具，对应的金额分别为：</p><p>" + amounts + "末尾</p>" << int(Qt::AutoText) << true
        << "末尾";
    // With `PlainText`, the `<b>` tags stay literal characters, so the view's plain text must
    // still end with the tag, a newline and the last line.
    QTest::newRow("plain text stays plain")
        << QString("<b>行</b>\n").repeated(400) + "最后一行" << int(Qt::PlainText) << true << "<b>行</b>\n最后一行";
    // A short text must stay in the label, with no visible browser.
    QTest::newRow("a short text") << "<p>将分成 2 张发票开具</p>" << int(Qt::AutoText) << false << "";
}

void TstMsgbox::longTextScrolls()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(bool, scrolls);
    QFETCH(QString, lastWords);
    QRect frame, buttons;
    QString viewText, boxText;
    bool hasView = false;
    QTimer::singleShot(50, [&] {
        QMessageBox *box = activeBox();
        QVERIFY(box);
        frame = box->frameGeometry();
        // Collects the union of all buttons in global coordinates, the same coordinates as the
        // top-level `frameGeometry`, so `frame.contains(buttons)` compares like with like.
        for (QAbstractButton *b : box->buttons())
            buttons |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
        boxText = box->text();
        // A browser may exist but be hidden, so only a visible one counts as scrolling.
        if (auto *view = box->findChild<QTextBrowser *>()) {
            hasView = view->isVisible();
            viewText = view->toPlainText();
        }
        box->buttons().last()->click();
    });
    // The last button is "取消" at index 1, which is also the default, so 1 must come back.
    QCOMPARE(show_msgbox(theParent(), text, pic::information, 450, {"继续导出", "取消"}, 1, Qt::TextFormat(format)),
             1);
    // `text()` must still return the full original text, whichever way it was displayed.
    QCOMPARE(boxText, text);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(frame.height() <= screen.height(), qPrintable(QString("box %1 px high").arg(frame.height())));
    QVERIFY(frame.contains(buttons));
    QCOMPARE(hasView, scrolls);
    if (scrolls)
        QVERIFY2(viewText.endsWith(lastWords), qPrintable(viewText.right(40)));
}

void TstMsgbox::titleFollowsMyname()
{
    ScriptedBoxes boxes;
    // Pins the starting name and restores it afterwards, so later tests see the original title.
    const QString saved = mod::myname;
    QCOMPARE(saved, QString("Lumo开发票"));
    w_commonMsg(nullptr, "a", "1");
    mod::myname = "Full title";
    w_commonMsg(nullptr, "b", "1");
    show_write_error_box("c");
    mod::myname = saved;
    // The second and third boxes take the changed name, so the title is read each time a box is
    // asked for, not fixed once.
    QCOMPARE(boxes.asked().at(0).title, QString("Lumo开发票"));
    QCOMPARE(boxes.asked().at(1).title, QString("Full title"));
    QCOMPARE(boxes.asked().at(2).title, QString("Full title"));
}

void TstMsgbox::imagesAreRegistered()
{
    // Each image path, including the application icon, must load as a non-null pixmap, which fails
    // if the resource is not compiled in.
    for (const char *p : {pic::information, pic::warning, pic::critical, pic::question, ":/img/pic/piao64.ico"}) {
        QVERIFY2(!QPixmap(QString::fromLatin1(p)).isNull(), p);
    }
}

// `QTEST_MAIN` creates a `QApplication`, which the widget tests need.
QTEST_MAIN(TstMsgbox)
#include "tst_msgbox.moc"
