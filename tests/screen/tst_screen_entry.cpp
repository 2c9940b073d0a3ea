// Typing a sales list into another window, against a desktop that records: the exact action
// sequence for one and three rows, a picture missing when its row is due, a focus that moves
// away, the clipboard given back; and the whole routine with its workbook and its boxes.

#include "coding/gui/screen_entry_run.h"
#include "coding/screen_entry.h"
#include "core/errors.h"
#include "core/paths.h"
#include "platform/screen/recording_desktop.h"
#include "support/books.h"
#include "support/scripted.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using coding::EntryRow;
using screen::RecordingDesktop;

namespace {

// The recording desktop looks up and logs a picture by its file name alone, so these paths need
// only end in the names that show_both puts on the screen.
const coding::EntryPictures PICTURES{"/data/pic/bianma.png", "/data/pic/newline.png"};

// The steps of the first row, as the desktop records them.
QStringList first_row(const EntryRow &r)
{
    // The click lands where bianma.png was found. The name is pasted and confirmed with Enter,
    // then Tab moves on to specification, unit, quantity and price, each pasted with ctrl+v; no
    // Tab follows the price.
    return {"locate bianma.png", "click 100,200 0.1", "pause 0.1", "clipboard " + r.name, "hotkey ctrl+v",
            "pause 0.1", "press enter", "press tab", "pause 0.1", "clipboard " + r.guige, "hotkey ctrl+v",
            "pause 0.1", "press tab", "clipboard " + r.danwei, "hotkey ctrl+v", "press tab", "clipboard " + r.num,
            "hotkey ctrl+v", "press tab", "clipboard " + r.danjia, "hotkey ctrl+v"};
}

// The steps of each further row.
QStringList further_row(const EntryRow &r)
{
    // Unlike the first row, the click is followed by a 50-pixel move of the pointer down, a pause
    // after the unit, and a closing Tab.
    return {"locate newline.png", "click 300,400 0.1", "move 0,50", "pause 0.1", "clipboard " + r.name,
            "hotkey ctrl+v", "pause 0.1", "press enter", "press tab", "pause 0.1", "clipboard " + r.guige,
            "hotkey ctrl+v", "press tab", "clipboard " + r.danwei, "hotkey ctrl+v", "pause 0.1", "press tab",
            "clipboard " + r.num, "hotkey ctrl+v", "pause 0.1", "press tab", "clipboard " + r.danjia,
            "hotkey ctrl+v", "press tab"};
}

// The second row's empty specification is still pasted, as an empty text. Counting the title as
// worksheet row 1, list index 1 is worksheet row 3, the row that the stop messages name.
const std::vector<EntryRow> ROWS{{"钢笔", "A4", "支", "3", "2.5"}, {"墨水", "", "瓶", "1", "10"}, {"纸", "B5", "包", "2", "0.5"}};

// The user's own clipboard text is expected back as the last action of the runs below.
void show_both(RecordingDesktop &d)
{
    d.shown.insert("bianma.png", {100, 200});
    d.shown.insert("newline.png", {300, 400});
    d.clipboard = QStringLiteral("用户的文字");
}

// The message of the AppError that stopped the typing, or an empty text when every row went out;
// other exceptions fail the test.
QString stop_text(RecordingDesktop &d, const std::vector<EntryRow> &rows)
{
    try {
        coding::type_entry_rows(d, rows, PICTURES);
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TstScreenEntry : public QObject
{
    Q_OBJECT
private slots:
    void typesRows_data();
    void typesRows();
    void missingPictureAtSecondRow();
    void focusMovedAwayStops();
    void routine_data();
    void routine();
    void refusedWithoutX11();
};

void TstScreenEntry::typesRows_data()
{
    QTest::addColumn<int>("count");
    // With one row, newline.png is never looked for.
    QTest::newRow("one row: no newline.png") << 1;
    QTest::newRow("three rows") << 3;
}

void TstScreenEntry::typesRows()
{
    QFETCH(int, count);
    RecordingDesktop d;
    show_both(d);
    const std::vector<EntryRow> rows(ROWS.begin(), ROWS.begin() + count);

    QCOMPARE(stop_text(d, rows), QString());

    // A 3-second pause, each row in order, then the user's text restored.
    QStringList expected{"pause 3"};
    expected += first_row(rows[0]);
    for (int k = 1; k < count; ++k)
        expected += further_row(rows[size_t(k)]);
    expected << "clipboard 用户的文字";
    QCOMPARE(d.actions(), expected);
    QCOMPARE(d.clipboard, std::optional<QString>("用户的文字"));
    // Every key goes out only after the focus was found on the clicked window.
    for (int i = 0; i < d.log.size(); ++i)
        if (d.log[i].startsWith("press") || d.log[i].startsWith("hotkey"))
            QVERIFY2(i > 0 && d.log[i - 1] == "focus?", qPrintable(QString::number(i)));
}

void TstScreenEntry::missingPictureAtSecondRow()
{
    RecordingDesktop d;
    show_both(d);
    // The first row goes through, and the run stops at the second row's locate.
    d.shown.remove("newline.png");
    // An empty clipboard before the run is given back as a clear.
    d.clipboard.reset();

    const QString text = stop_text(d, ROWS);

    QVERIFY2(text.contains("newline.png") && text.contains("工作表第 3 行"), qPrintable(text));
    QStringList expected{"pause 3"};
    expected += first_row(ROWS[0]);
    expected << "locate newline.png"
             << "clipboard-clear";  // the clipboard held no text before
    QCOMPARE(d.actions(), expected);
}

void TstScreenEntry::focusMovedAwayStops()
{
    RecordingDesktop d;
    show_both(d);
    // Another window takes the focus once Enter of the second row has gone out.
    int enters = 0;
    // The hook looks at the desktop's log. The second time the last entry is an Enter, it sets
    // another focus, so the focus check before the next key fails.
    d.beforeEach = [&enters](RecordingDesktop &desk, int) {
        if (!desk.log.isEmpty() && desk.log.last() == "press enter" && ++enters == 2)
            desk.focus = 7;
    };

    const QString text = stop_text(d, ROWS);

    QVERIFY2(text.contains("焦点") && text.contains("工作表第 3 行"), qPrintable(text));
    const QStringList actions = d.actions();
    // Nothing is pressed after the second Enter; only the clipboard is given back.
    QCOMPARE(actions.mid(actions.size() - 2), (QStringList{"press enter", "clipboard 用户的文字"}));
    QCOMPARE(actions.count("press enter"), 2);
}

void TstScreenEntry::routine_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<bool>("withPictures");
    QTest::addColumn<QString>("answer");  // to the confirmation, if it is asked
    QTest::addColumn<QString>("boxText"); // the last box's text contains it
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<QStringList>("clipboards");  // texts pasted, in order

    // 名称 stands in columns 3 and 6: the rightmost is read.
    const QJsonArray titles{"规格", "单位", "名称", "数量", "单价", "名称"};
    const QJsonArray row1{"A4", "支", "旧", 3, 2.5, "钢笔"};
    const QJsonArray row2{QJsonValue(), "瓶", "旧", 1, 10, "墨水"};
    // The null cell reaches the clipboard as an empty specification, and 3 and 2.5 are pasted as
    // the texts "3" and "2.5".
    QTest::newRow("typed after the user agrees")
        << QJsonArray{titles, row1, row2} << true << "开始录入" << "将把 2 行清单录入到其他程序的窗口中" << "提示"
        << QStringList{"钢笔", "A4", "支", "3", "2.5", "墨水", "", "瓶", "1", "10"};
    QTest::newRow("user cancels") << QJsonArray{titles, row1} << true << "取消" << "开始录入" << "提示" << QStringList{};
    // "名 称" with a space is not the 名称 title.
    QTest::newRow("no 名称 title") << QJsonArray{QJsonArray{"规格", "单位", "名 称", "数量", "单价"}, row1} << true << ""
                                 << "未找列 名称 列，请检查Excel文件格式" << "提醒" << QStringList{};
    QTest::newRow("no 单价 title") << QJsonArray{QJsonArray{"规格", "单位", "名称", "数量"}, row1} << true << ""
                                 << "未找到 单价 列，请检查Excel文件格式" << "提醒" << QStringList{};
    QJsonArray titleOnly;
    titleOnly.append(titles);
    QTest::newRow("no rows") << titleOnly << true << "" << "没有要录入的行" << "提醒" << QStringList{};
    // Without the picture files nothing is typed, and the box names bianma.png.
    QTest::newRow("picture files missing") << QJsonArray{titles, row1} << false << "" << "bianma.png" << "提示"
                                           << QStringList{};
}

void TstScreenEntry::routine()
{
    QFETCH(QJsonArray, rows);
    QFETCH(bool, withPictures);
    QFETCH(QString, answer);
    QFETCH(QString, boxText);
    QFETCH(QString, boxTitle);
    QFETCH(QStringList, clipboards);

    QTemporaryDir work;
    QVERIFY(write_book(QDir(work.path()).filePath(coding::ENTRY_WORKBOOK), {{"导出数据", rows}}));
    QDir::setCurrent(work.path());
    QDir pic(QDir(get_datapath()).filePath("pic"));
    // The pic folder is emptied first, so files left by an earlier data row cannot serve a row
    // that has none.
    pic.removeRecursively();
    if (withPictures) {
        QDir().mkpath(pic.path());
        for (const char *name : {"bianma.png", "newline.png"}) {
            // Empty files suffice, because the recording desktop answers each locate by name from
            // show_both.
            QFile f(pic.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    RecordingDesktop d;
    show_both(d);
    // The routine drives the recording desktop through this factory, which is cleared after the
    // run so that refusedWithoutX11 meets the real platform.
    screen::set_desktop_factory(d.factory());
    ScriptedBoxes boxes;
    if (!answer.isEmpty())
        boxes.answer(answer);

    get_mouse_positon();
    screen::set_desktop_factory({});

    QVERIFY(boxes.count() >= 1);
    QVERIFY2(boxes.asked().last().text.contains(boxText), qPrintable(boxes.texts()));
    QCOMPARE(boxes.asked().last().title, boxTitle);
    QVERIFY(!boxes.asked().last().parent);
    if (boxTitle == "提醒")
        QCOMPARE(boxes.last().icon, QMessageBox::Warning);
    // The pasted texts are the clipboard lines with their 10-character prefix stripped; when rows
    // were typed, the last one is the restored user text.
    QStringList pasted;
    for (const QString &line : d.actions())
        if (line.startsWith("clipboard "))
            pasted << line.mid(10);
    // When nothing was typed, the clipboard is never touched.
    if (!clipboards.isEmpty())
        clipboards << "用户的文字";  // given back at the end
    QCOMPARE(pasted, clipboards);
}

void TstScreenEntry::refusedWithoutX11()
{
    // The tests run on the offscreen platform: no X11 desktop to drive.
    ScriptedBoxes boxes;
    // With no desktop factory set, the routine refuses with a single box that names X11.
    get_mouse_positon();
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains("X11"), qPrintable(boxes.last().text));
}

QTEST_MAIN(TstScreenEntry)
#include "tst_screen_entry.moc"
