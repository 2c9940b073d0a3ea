// Deleting a product code by name and clearing the catalogue from the product-code tab, on a
// main window against fixture databases written by plain SQL.
#include "catalogue/codes/lookup_lists.h"
#include "code_window.h"
#include "core/settings.h"
#include "support/scripted.h"

#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

using codewin::column0;

namespace {

// Trigger that aborts every DELETE on SPXX with the message 'refused'; rows add it as `meanwhile`,
// so the window's own delete fails and the error box ends in driver text, compared by prefix
// through a trailing *.
const QString REFUSE_DELETE =
    QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON SPXX BEGIN SELECT RAISE(ABORT, 'refused'); END");

// Creates SPXX and then adds one row per name, all with the same code and the list position as the
// last value, so a repeated name becomes separate rows; an empty list leaves an empty table.
void write_catalogue(const QStringList &names)
{
    QList<QVariantList> sql{fixture::create_spxx()};
    for (int i = 0; i < names.size(); ++i)
        sql << fixture::spxx_row(names.at(i), QStringLiteral("3070401000000000000"), QString::number(i));
    fixture::sql(sql);
}

// Reads MC in rowid order, which is the order write_catalogue inserted, so the result compares
// directly against a row's `catalogue` or `after` list.
QStringList stored_names()
{
    QStringList out;
    for (const QStringList &r : fixture::rows(QStringLiteral("SELECT MC FROM SPXX ORDER BY rowid")))
        out << r.first();
    return out;
}

// Compares the texts asked with the expected ones; a trailing * compares the start only.
void compare_boxes(const ScriptedBoxes &asked, const QStringList &expected)
{
    // A count mismatch fails first and prints every asked text, so an extra or missing box shows
    // up in the failure message.
    QVERIFY2(asked.count() == expected.size(), qPrintable(asked.texts()));
    for (int i = 0; i < expected.size(); ++i) {
        const QString text = asked.asked().at(i).text;
        // Error boxes end in database text, so their expected strings end in * and only the part
        // before it is matched.
        if (expected.at(i).endsWith('*'))
            QVERIFY2(text.startsWith(expected.at(i).chopped(1)), qPrintable(text));
        else
            QCOMPARE(text, expected.at(i));
    }
}

} // namespace

// Each data row builds its own SPXX, opens a fresh window on it, drives the delete or clear button
// through scripted message boxes, and then checks the boxes, the stored rows, the table, the
// lookup lists and the selection.
class TstCodesDelete : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deletion_data();
    void deletion();
    void deletionBoxes();
    void clearing_data();
    void clearing();

private:
    // Owned here so cleanup can destroy it; the next row then starts with a new window built on
    // its own fixture.
    std::unique_ptr<MainWin> m_win;
};

void TstCodesDelete::init()
{
    codewin::reset();
}

void TstCodesDelete::cleanup()
{
    m_win.reset();
}

void TstCodesDelete::deletion_data()
{
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<int>("row");           // current row; -1 none
    QTest::addColumn<QString>("meanwhile"); // SQL run after the window loaded
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("after"); // SPXX names
    QTest::addColumn<bool>("reloaded");     // the table and the lookup lists show `after`
    QTest::addColumn<int>("selected");      // current row afterwards

    // Confirmation text is "<p>" + name + " 信息共有 " + count + tail, where count is how many rows
    // hold that name; in `five`, 钢笔 sits at rows 0 and 2, so its count is 2.
    const QString tail = "行。</p><p>删除后将无法恢复，确认删除吗？</p>";
    const QStringList five{"钢笔", "墨水", "钢笔", "铅笔", "尺子"};
    // Row 3 is 铅笔 with count 1; four rows remain and the current row moves up to 2.
    QTest::newRow("confirmed: the row above is selected")
        << five << 3 << "" << QStringList{"删除"}
        << QStringList{"<p>铅笔 信息共有 1" + tail, "<p>铅笔</p><p>已删除！ </p>"}
        << QStringList{"钢笔", "墨水", "钢笔", "尺子"} << true << 2;
    // Both 钢笔 rows are removed by one confirmation, leaving three names; row 0 has no row above,
    // so it stays current.
    QTest::newRow("every entry of the name goes; from row 0 nothing above")
        << five << 0 << "" << QStringList{"删除"}
        << QStringList{"<p>钢笔 信息共有 2" + tail, "<p>钢笔</p><p>已删除！ </p>"}
        << QStringList{"墨水", "铅笔", "尺子"} << true << 0;
    QTest::newRow("cancelled") << five << 1 << "" << QStringList{"取消"} << QStringList{"<p>墨水 信息共有 1" + tail}
                               << five << false << 1;
    // Deleting row 2 of three leaves two rows, and row 0 is current afterwards.
    QTest::newRow("two rows left: the set-up's selection stays")
        << QStringList{"钢笔", "墨水", "铅笔"} << 2 << "" << QStringList{"删除"}
        << QStringList{"<p>铅笔 信息共有 1" + tail, "<p>铅笔</p><p>已删除！ </p>"}
        << QStringList{"钢笔", "墨水"} << true << 0;
    // Deleting both rows empties SPXX, so the table falls back to its blank rows and the delete
    // button turns off (checked below).
    QTest::newRow("last entries: the empty row above is selected")
        << QStringList{"钢笔", "钢笔"} << 1 << "" << QStringList{"删除"}
        << QStringList{"<p>钢笔 信息共有 2" + tail, "<p>钢笔</p><p>已删除！ </p>"} << QStringList() << true << 0;
    // The text shows two blanks, the name's own trailing blank and the separator; the count of 1
    // and the surviving "钢笔" show the match is exact.
    QTest::newRow("a blank-padded name matches only itself")
        << QStringList{"钢笔 ", "钢笔", "O'Neil"} << 0 << "" << QStringList{"删除"}
        << QStringList{"<p>钢笔  信息共有 1" + tail, "<p>钢笔 </p><p>已删除！ </p>"}
        << QStringList{"钢笔", "O'Neil"} << true << 0;
    QTest::newRow("an apostrophe is data")
        << QStringList{"钢笔", "O'Neil"} << 1 << "" << QStringList{"删除"}
        << QStringList{"<p>O'Neil 信息共有 1" + tail, "<p>O'Neil</p><p>已删除！ </p>"} << QStringList{"钢笔"} << true
        << 0;
    // The stored name keeps its raw <b>, while both boxes show it escaped.
    QTest::newRow("markup in the name is escaped")
        << QStringList{"<b>笔", "墨水"} << 0 << "" << QStringList{"删除"}
        << QStringList{"<p>&lt;b&gt;笔 信息共有 1" + tail, "<p>&lt;b&gt;笔</p><p>已删除！ </p>"}
        << QStringList{"墨水"} << true << 0;
    // -1 is reached by searching for "无此" before the click, which leaves no current row; no box
    // needs an answer.
    QTest::newRow("no current row: asked to select one")
        << QStringList{"钢笔"} << -1 << "" << QStringList() << QStringList{"<p>请先选择要删除的商品编码。</p>"}
        << QStringList{"钢笔"} << false << -1;
    // The name is removed behind the window's back, so no confirmation is shown; the not-found
    // notice comes first and the table reloads without it.
    QTest::newRow("a name no longer in the catalogue: not found, reloaded")
        << QStringList{"钢笔", "墨水", "铅笔"} << 1 << "DELETE FROM SPXX WHERE MC='墨水'" << QStringList()
        << QStringList{"<p>墨水</p><p>未找到，编码表中已没有该商品编码。</p>"} << QStringList{"钢笔", "铅笔"} << true
        << 0;
    // The trigger aborts after 删除 is chosen, so all three names stay and the table, lists and row
    // 1 keep their state.
    QTest::newRow("refused by the database: rolled back, told, not reloaded")
        << QStringList{"钢笔", "墨水", "铅笔"} << 1 << REFUSE_DELETE << QStringList{"删除"}
        << QStringList{"<p>墨水 信息共有 1" + tail, "删除编码信息时出错，编码信息未删除：数据库操作失败：refused*"} << QStringList{"钢笔", "墨水", "铅笔"}
        << false << 1;
    // With SPXX dropped, the error comes before any confirmation, and the table and lists keep
    // what they loaded.
    QTest::newRow("catalogue gone: told, not reloaded")
        << QStringList{"钢笔", "墨水"} << 1 << "DROP TABLE SPXX" << QStringList()
        << QStringList{"删除编码信息时出错，编码信息未删除：数据库操作失败：no such table: SPXX*"} << QStringList() << false << 1;
}

void TstCodesDelete::deletion()
{
    QFETCH(QStringList, catalogue);
    QFETCH(int, row);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, after);
    QFETCH(bool, reloaded);
    QFETCH(int, selected);
    write_catalogue(catalogue);
    m_win = codewin::make();
    MainWin *w = m_win.get();
    QTableWidget *t = w->table_bianma;
    // A negative row means no selection, set up through a search that finds nothing rather than a
    // selectRow call.
    if (row < 0) {
        w->txt_bm_cha->setText("无此");
        w->cha_bm();
    } else {
        t->selectRow(row);
    }
    // Runs after loading, so the window's table and lists still show the old catalogue while the
    // database differs.
    if (!meanwhile.isEmpty())
        fixture::sql({{meanwhile}});
    // Snapshots taken after `meanwhile`; rows that do not reload must still show exactly this.
    const QStringList tableBefore = column0(t);
    const QStringList listsBefore = mod::bianma_name;

    ScriptedBoxes asked;
    // Answers are queued in order; each box raised by the click takes the next one.
    for (const QString &a : answers)
        asked.answer(a);
    w->cmd_spbm_del->click();
    compare_boxes(asked, boxes);
    QCOMPARE(stored_names(), after);
    if (reloaded) {
        // An emptied catalogue shows the 13 blank rows.
        QCOMPARE(column0(t), after.isEmpty() ? QStringList(QVector<QString>(13, "<none>").toList()) : after);
        QCOMPARE(mod::bianma_name, after);
    } else {
        QCOMPARE(column0(t), tableBefore);
        QCOMPARE(mod::bianma_name, listsBefore);
    }
    QCOMPARE(t->currentRow(), selected);
    // The button stays enabled unless a reload left the catalogue empty.
    QCOMPARE(w->cmd_spbm_del->isEnabled(), !reloaded || !after.isEmpty());
}

// Checks the form of the boxes rather than their text: buttons, default, parent, width in the
// style sheet and icon size.
void TstCodesDelete::deletionBoxes()
{
    write_catalogue({"钢笔", "墨水"});
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->table_bianma->selectRow(1);
    ScriptedBoxes asked; // no answer: the default button, 取消
    // Called directly instead of through the button; with no queued answer the question falls back
    // to its default and nothing is deleted.
    w->bm_del();
    QCOMPARE(asked.count(), 1);
    const AskedBox question = asked.last();
    QCOMPARE(question.buttons, (QStringList{"删除", "取消"}));
    QCOMPARE(question.defaultButton, QString("取消"));
    QCOMPARE(question.parent, static_cast<QWidget *>(w));
    QVERIFY(question.styleSheet.contains("min-width: 350px"));
    QCOMPARE(question.pixmapSize, QSize(50, 50));
    QCOMPARE(stored_names(), (QStringList{"钢笔", "墨水"}));

    // Row 1 (墨水) is still current, so this call deletes it and the last box is the closing notice,
    // which has only 确定 and no default.
    asked.answer("删除");
    w->bm_del();
    const AskedBox notice = asked.last();
    QCOMPARE(notice.buttons, QStringList{"确定"});
    QVERIFY(notice.styleSheet.contains("min-width: 200px"));
    QCOMPARE(notice.defaultButton, QString());
}

void TstCodesDelete::clearing_data()
{
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("outcome"); // cleared, kept, failed
    QTest::addColumn<QString>("closing"); // text of the second box; * compares the start

    QTest::newRow("confirmed") << QStringList{"钢笔", "墨水"} << "" << "确认清空" << "cleared"
                               << "<p>编码信息已清空。</p>";
    QTest::newRow("empty catalogue") << QStringList() << "" << "确认清空" << "cleared" << "<p>编码信息已清空。</p>";
    QTest::newRow("cancelled") << QStringList{"钢笔", "墨水"} << "" << "取消" << "kept" << "";
    // No queued answer, so the box takes its default 取消, the same as Enter.
    QTest::newRow("Enter takes the default, 取消") << QStringList{"钢笔"} << "" << "" << "kept" << "";
    QTest::newRow("refused by the database") << QStringList{"钢笔", "墨水"} << REFUSE_DELETE << "确认清空" << "failed"
                                             << "清空编码信息时出错，编码信息未删除：数据库操作失败：refused*";
    QTest::newRow("no SPXX") << QStringList{"钢笔"} << "DROP TABLE SPXX" << "确认清空" << "failed"
                             << "清空编码信息时出错，编码信息未删除：数据库操作失败：no such table: SPXX*";
}

void TstCodesDelete::clearing()
{
    QFETCH(QStringList, catalogue);
    QFETCH(QString, meanwhile);
    QFETCH(QString, answer);
    QFETCH(QString, outcome);
    QFETCH(QString, closing);
    write_catalogue(catalogue);
    // Stored column widths; the first one, 100, is how the test tells a table set up again from a
    // kept one.
    open_config_ini()->setValue(settings::path(settings::Key::TABLEBM), "100-71-120-80-70-200-160-110-100-110");
    m_win = codewin::make();
    MainWin *w = m_win.get();
    QTableWidget *t = w->table_bianma;
    // A width different from the stored 100 shows whether the click rebuilt the table.
    t->setColumnWidth(0, 333); // dragged by the user
    if (!meanwhile.isEmpty())
        fixture::sql({{meanwhile}});
    const QStringList tableBefore = column0(t);

    ScriptedBoxes asked;
    if (!answer.isEmpty())
        asked.answer(answer);
    w->cmd_Empty_Bm->click();

    // value(0) returns an empty AskedBox when no box was asked, so the comparisons below fail
    // instead of reading past the end.
    const AskedBox confirm = asked.asked().value(0);
    QCOMPARE(confirm.text, QString("<p>此操作将会全部删除编码信息且无法再恢复。</p><p>确认清空吗？</p>"));
    QCOMPARE(confirm.buttons, (QStringList{"确认清空", "取消"}));
    QCOMPARE(confirm.defaultButton, QString("取消"));
    QVERIFY(confirm.styleSheet.contains("min-width: 350px"));
    QCOMPARE(confirm.parent, static_cast<QWidget *>(w));
    // Cancelled rows expect only the confirmation; the others also expect the closing text.
    compare_boxes(asked, closing.isEmpty() ? QStringList{confirm.text} : QStringList{confirm.text, closing});

    if (outcome == "kept") {
        QCOMPARE(stored_names(), catalogue);
        QCOMPARE(column0(t), tableBefore);
        QCOMPARE(t->columnWidth(0), 333);
        return;
    }
    // Cleared or not, the table is set up again with the stored widths and shows the catalogue.
    QCOMPARE(t->columnWidth(0), 100);
    // Nothing is expected after a clear or when the table was dropped; a refused clear keeps the
    // whole catalogue.
    const QStringList expected = outcome == "cleared" || meanwhile.startsWith("DROP") ? QStringList() : catalogue;
    // Skipped after DROP TABLE, since there is no SPXX to select from.
    if (!meanwhile.startsWith("DROP"))
        QCOMPARE(stored_names(), expected);
    // An empty catalogue shows 13 blank rows and disables row deletion.
    if (expected.isEmpty()) {
        QCOMPARE(t->rowCount(), 13);
        QVERIFY(!w->cmd_spbm_del->isEnabled());
    } else {
        QCOMPARE(column0(t), expected);
    }
    // Only a successful clear empties the lookup lists and the count; a refused clear keeps the
    // lists loaded at start.
    if (outcome == "cleared") {
        QCOMPARE(mod::bianma_name, QStringList());
        QCOMPARE(mod::num_bianma, 0);
    } else {
        QCOMPARE(mod::bianma_name, catalogue); // an unreadable catalogue leaves the lists
    }
}

QTEST_MAIN(TstCodesDelete)
#include "tst_codes_delete.moc"
