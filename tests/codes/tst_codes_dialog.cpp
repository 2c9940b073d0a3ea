// The product-code dialog as the product-code tab opens it: copy into a new entry, modify, and
// the dialog's save, on a main window against fixture databases written by plain SQL.
#include "catalogue/codes/gui/bm_win.h"
#include "catalogue/codes/gui/codes_tab.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/gui/styles.h"
#include "code_window.h"
#include "support/scripted.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

using fixture::spxx_row;

namespace {

// Drives the product-code dialog through MainWin's two openers, bm_copyadd and bm_modify, and
// checks what a save writes to SPXX, which message boxes it asks, the table row selected
// afterwards and the module lookup lists. Each test writes its own fixture tables, builds a window
// with codewin::make and selects a row. run_dialog then starts a zero-time timer whose callback
// runs inside the event loop the opener spins while the dialog is shown; it acts on the dialog and
// then quits it. ScriptedBoxes records every box in order and hands out the queued answers in
// turn.
const QString A = QStringLiteral("3070401000000000000"); // 餐饮服务 in the national table
// A second code with its own ALLBM row, so switching an entry to it shows the short name being
// taken from the national table again.
const QString B = QStringLiteral("1030201000000000000"); // 谷物
// The exact success text, including its trailing blanks; save() both compares against it and uses
// its presence to decide whether the lookup lists must have been rebuilt.
const QString SAVED = QStringLiteral("保存完毕！       ");
// Ordering by rowid keeps insertion order, so the expected lists in save_data can be compared
// position by position.
const QString PROJECTION = QStringLiteral("SELECT MC,DJ,SSFLBM,BMJC,JM FROM SPXX ORDER BY rowid");

// SPXX with the entries named (each with code A and the tag of its position) and a small ALLBM
// with its short name in the fourth column.
void write_catalogue(const QStringList &names)
{
    // JC is the short name a save copies into BMJC; in the "add new" row it replaces the typed 乱写
    // with 餐饮服务.
    QList<QVariantList> sql{fixture::create_spxx(),
                            {"CREATE TABLE ALLBM (SPBM19 TEXT, MC TEXT, SJBM TEXT, JC TEXT)"},
                            {"INSERT INTO ALLBM VALUES (?, '餐饮', '', '餐饮服务')", A},
                            {"INSERT INTO ALLBM VALUES (?, '谷物类', '', '谷物')", B}};
    // Entry i carries tag i, so with names 钢笔 and 墨水 the table holds exactly the two rows listed
    // as twoStored in save_data.
    for (int i = 0; i < names.size(); ++i)
        sql << spxx_row(names.at(i), A, QString::number(i));
    fixture::sql(sql);
}

// SPXX as "MC|DJ|SSFLBM|BMJC|JM" rows in table order.
QStringList stored()
{
    QStringList out;
    for (const QStringList &r : fixture::rows(PROJECTION))
        out << r.join('|');
    return out;
}

// Gives the texts of the ten fields in the order fields() returns them, which dialogForm pins,
// starting with the name field.
QStringList field_texts(const bmWin *d)
{
    QStringList out;
    for (const QLineEdit *e : d->fields())
        out << e->text();
    return out;
}

// Runs an opener of the dialog; while the dialog runs, `act` works on it, then the dialog is
// closed. Returns whether a dialog ran.
bool run_dialog(MainWin *w, void (MainWin::*opener)(), const std::function<void(bmWin *)> &act)
{
    // Stays false unless the callback finds a visible dialog.
    bool ran = false;
    // The timer lives on this stack frame, so if the opener returns without spinning an event
    // loop, the timer is destroyed unfired and cannot act on a later dialog.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        bmWin *d = w->frmbm();
        // When the opener refused to open, as bm_modify does on a row without a name, nothing is
        // closed and the function reports false.
        if (!d || !d->isVisible())
            return;
        ran = true;
        if (act)
            act(d);
        // Quitting only after act has finished lets act click save several times on the same
        // dialog; the opener then returns.
        d->quit();
    });
    timer.start(0);
    (w->*opener)();
    return ran;
}

// "txt_bm_mc=新笔" sets the field of that object name.
void apply_edits(bmWin *d, const QStringList &edits)
{
    for (const QString &edit : edits) {
        // Splits at the first '=', so the text after it may itself contain '=' and may be empty,
        // which clears the field.
        const int eq = edit.indexOf('=');
        auto *field = d->findChild<QLineEdit *>(edit.left(eq));
        // On a missing object name the test is marked failed and only this helper returns; the
        // caller still clicks save with whatever edits came before.
        QVERIFY2(field, qPrintable(edit));
        field->setText(edit.mid(eq + 1));
    }
}

} // namespace

// Each test sets up its own catalogue; the window is owned by m_win so that cleanup destroys it
// even when a check fails partway through.
class TstCodesDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void save_data();
    void save();
    void dialogForm();
    void openers_data();
    void openers();
    void modifyNeedsARowWithAName_data();
    void modifyNeedsARowWithAName();
    void secondSaveFollowsTheSavedName();
    void savesInTheModeAndKeyItWasGiven();
    void savedRowScrolledToTheTop();
    void commonMsgIcons_data();
    void commonMsgIcons();

private:
    std::unique_ptr<MainWin> m_win;
};

// QtTest calls this before every test function and before every data row.
void TstCodesDialog::init()
{
    codewin::reset();
}

void TstCodesDialog::cleanup()
{
    // Destroying the window after each row also removes any dialog it still holds.
    m_win.reset();
}

// Each row opens the dialog once, runs its edits, clicks save once, then checks the boxes asked,
// the SPXX table, the selected row and the lookup lists.
void TstCodesDialog::save_data()
{
    QTest::addColumn<QStringList>("catalogue"); // names, each with code A
    QTest::addColumn<QString>("opener");        // "copy" or "modify"
    QTest::addColumn<int>("row");               // current row of table_bianma
    QTest::addColumn<QString>("meanwhile");     // SQL run while the dialog is open
    QTest::addColumn<QStringList>("edits");     // field=text
    QTest::addColumn<QStringList>("answers");   // to the boxes, in order
    QTest::addColumn<QStringList>("boxes");     // texts asked; a trailing * compares the start
    QTest::addColumn<QStringList>("after");     // SPXX as MC|DJ|SSFLBM|BMJC|JM
    QTest::addColumn<int>("selected");          // current row after the save

    const QStringList two{"钢笔", "墨水"};
    const QStringList twoStored{"钢笔|5|" + A + "|简称0|jm0", "墨水|5|" + A + "|简称1|jm1"};
    const QString rejected = "<p>分类编码 %1 不正确。 </p><p>信息未能保存，请改正编码后再保存。</p>";

    // The name consists of a plain space, an ideographic space and a tab, and still counts as
    // empty, so the check trims Unicode white space.
    QTest::newRow("empty name") << two << "copy" << 0 << "" << QStringList{"txt_bm_mc= 　\t"} << QStringList()
                                << QStringList{"编码名称不能为空！"} << twoStored << 0;
    // The name is checked before the code: with both empty, only the name's box is asked.
    QTest::newRow("empty name and code: the name is told")
        << two << "copy" << 0 << "" << QStringList{"txt_bm_mc=", "txt_bm_bm="} << QStringList()
        << QStringList{"编码名称不能为空！"} << twoStored << 0;
    QTest::newRow("empty code") << two << "copy" << 0 << "" << QStringList{"txt_bm_mc=新笔", "txt_bm_bm="}
                                << QStringList() << QStringList{"商品编码不能为空！"} << twoStored << 0;
    // Blanks in the code field do not count as an empty code; they go to the look-up, fail there,
    // and are shown as typed.
    QTest::newRow("code of blanks is looked up and rejected")
        << two << "copy" << 0 << "" << QStringList{"txt_bm_mc=新笔", "txt_bm_bm=   "} << QStringList()
        << QStringList{rejected.arg("   ")} << twoStored << 0;
    // Markup typed into the code is HTML-escaped in the box, so <i> shows as text rather than
    // switching the box to italics.
    QTest::newRow("unknown code, escaped in the box")
        << two << "copy" << 0 << "" << QStringList{"txt_bm_mc=新笔", "txt_bm_bm=<i>307"} << QStringList()
        << QStringList{rejected.arg("&lt;i&gt;307")} << twoStored << 0;
    // 307 is a prefix of A, yet it is rejected, so the look-up matches whole codes only; modify
    // keeps row 1 selected.
    QTest::newRow("the first digits of a code are no code")
        << two << "modify" << 1 << "" << QStringList{"txt_bm_bm=307"} << QStringList()
        << QStringList{rejected.arg("307")} << twoStored << 1;
    // The name is stored trimmed, the code with its surrounding blanks, BMJC from ALLBM rather
    // than the typed text, and an empty DJ; JM xb is derived by the save. The new row, at index 2,
    // becomes current.
    QTest::newRow("add new: name trimmed, code as typed, short name from the national table")
        << two << "copy" << 0 << ""
        << QStringList{"txt_bm_mc= 新笔　", "txt_bm_bm= " + A + " ", "txt_bm_bmjc=乱写", "txt_bm_dj="}
        << QStringList() << QStringList{SAVED}
        << (twoStored + QStringList{"新笔|| " + A + " |餐饮服务|xb"}) << 2;
    // Copying row 2 finds two entries named 钢笔 and reports 2; 更新 rewrites both with DJ 9 and code
    // B, BMJC becomes 谷物, and the selection moves to row 0, the first entry of that name.
    QTest::newRow("add existing name, 更新 updates every entry of it")
        << QStringList{"钢笔", "墨水", "钢笔"} << "copy" << 2 << "" << QStringList{"txt_bm_dj=9", "txt_bm_bm=" + B}
        << QStringList{"更新"}
        << QStringList{"<p>钢笔 已存在！，共有 2行。</p><p>保存将直接更新原有信息，更新吗？</p>", SAVED}
        << QStringList{"钢笔|9|" + B + "|谷物|gb", "墨水|5|" + A + "|简称1|jm1", "钢笔|9|" + B + "|谷物|gb"} << 0;
    // Answering 取消 leaves the table untouched and keeps row 1 selected.
    QTest::newRow("add existing name, 取消 writes nothing")
        << two << "copy" << 1 << "" << QStringList{"txt_bm_dj=9"} << QStringList{"取消"}
        << QStringList{"<p>墨水 已存在！，共有 1行。</p><p>保存将直接更新原有信息，更新吗？</p>"} << twoStored << 1;
    QTest::newRow("add existing name with markup, escaped in the question")
        << QStringList{"<b>笔"} << "copy" << 0 << "" << QStringList() << QStringList{"取消"}
        << QStringList{"<p>&lt;b&gt;笔 已存在！，共有 1行。</p><p>保存将直接更新原有信息，更新吗？</p>"}
        << QStringList{"<b>笔|5|" + A + "|简称0|jm0"} << 0;
    // Modify rewrites the row in place: the new name, BMJC refreshed from ALLBM, and a JM
    // recomputed as lms.
    QTest::newRow("modify and rename") << two << "modify" << 1 << "" << QStringList{"txt_bm_mc=蓝墨水"}
                                       << QStringList() << QStringList{SAVED}
                                       << QStringList{twoStored.at(0), "蓝墨水|5|" + A + "|餐饮服务|lms"} << 1;
    // After renaming row 1 to 钢笔 the table holds two 钢笔 entries, and the selection goes to row 0,
    // the upper one.
    QTest::newRow("rename onto an existing name: the upper entry is selected")
        << two << "modify" << 1 << "" << QStringList{"txt_bm_mc=钢笔"} << QStringList() << QStringList{SAVED}
        << QStringList{twoStored.at(0), "钢笔|5|" + A + "|餐饮服务|gb"} << 0;
    // The row is deleted after the opener has read it, so the save finds no entry under the old
    // name and writes nothing; the view keeps row 1 selected.
    QTest::newRow("modify an entry deleted meanwhile: not found, nothing written")
        << two << "modify" << 1 << "DELETE FROM SPXX WHERE MC='墨水'" << QStringList{"txt_bm_dj=7"} << QStringList()
        << QStringList{"<p>编码表中已没有名称为 墨水 的商品编码，信息未能保存。</p>"
                       "<p>请刷新编码表后重新选择要修改的编码。</p>"}
        << QStringList{twoStored.at(0)} << 1;
    // The trigger makes every UPDATE a no-op, so the update reports no changed row and the save is
    // treated as not found.
    QTest::newRow("add existing name, 更新, but the update changes no entry: not found, nothing written")
        << two << "copy" << 1 << "CREATE TRIGGER keep BEFORE UPDATE ON SPXX BEGIN SELECT RAISE(IGNORE); END"
        << QStringList{"txt_bm_dj=9"} << QStringList{"更新"}
        << QStringList{"<p>墨水 已存在！，共有 1行。</p><p>保存将直接更新原有信息，更新吗？</p>",
                       "<p>编码表中已没有名称为 墨水 的商品编码，信息未能保存。</p>"
                       "<p>请刷新编码表后重新选择要修改的编码。</p>"}
        << twoStored << 1;
    // stored() is then expected to give no rows, because SPXX no longer exists; the box only has
    // to begin with the database's message.
    QTest::newRow("missing SPXX: the error box with the database's text")
        << two << "copy" << 0 << "DROP TABLE SPXX" << QStringList{"txt_bm_mc=新笔"} << QStringList()
        << QStringList{"保存编码信息时出错！数据库操作失败：no such table: SPXX*"} << QStringList() << 0;
    // A modify with no edits still looks up the code, so dropping ALLBM alone makes the save fail.
    QTest::newRow("missing ALLBM: the error box")
        << two << "modify" << 0 << "DROP TABLE ALLBM" << QStringList() << QStringList()
        << QStringList{"保存编码信息时出错！数据库操作失败：no such table: ALLBM*"} << twoStored << 0;
}

void TstCodesDialog::save()
{
    QFETCH(QStringList, catalogue);
    QFETCH(QString, opener);
    QFETCH(int, row);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, after);
    QFETCH(int, selected);
    // The window must be built after the tables are written, because its constructor loads the
    // catalogue and the lookup lists.
    write_catalogue(catalogue);
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->table_bianma->selectRow(row);
    // Snapshot used below to show that a save that wrote nothing leaves the lists as they were.
    const QStringList listsBefore = mod::bianma_name;

    ScriptedBoxes asked;
    // Answers are consumed in the order the boxes are asked; a box that needs no answer takes
    // none.
    for (const QString &a : answers)
        asked.answer(a);
    const bool ran = run_dialog(w, opener == "copy" ? &MainWin::bm_copyadd : &MainWin::bm_modify, [&](bmWin *d) {
        // The SQL runs after the opener has read the row, but before the save, so the dialog still
        // holds the old state.
        if (!meanwhile.isEmpty())
            fixture::sql({{meanwhile}});
        apply_edits(d, edits);
        d->cmd_bm_ok->click();
        // The dialog stays open with its input after every save.
        QVERIFY(d->isVisible());
    });
    QVERIFY(ran);

    // Every expected box must have been asked, and no others.
    QCOMPARE(asked.count(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        const AskedBox &box = asked.asked().at(i);
        if (boxes.at(i).endsWith('*'))
            QVERIFY2(box.text.startsWith(boxes.at(i).chopped(1)), qPrintable(box.text));
        else
            QCOMPARE(box.text, boxes.at(i));
        // Every box of the save belongs to the dialog, not to the main window.
        QCOMPARE(box.parent, static_cast<QWidget *>(w->frmbm()));
    }
    QCOMPARE(stored(), after);
    QCOMPARE(w->table_bianma->currentRow(), selected);
    // For example, the "add new" row has SAVED among its boxes, so the lists must become 钢笔, 墨水,
    // 新笔, the first field of each row in after.
    const bool saved = boxes.contains(SAVED);
    QStringList names;
    for (const QString &r : after)
        names << r.section('|', 0, 0);
    // A save that wrote rebuilds the lookup lists; any other leaves them.
    QCOMPARE(mod::bianma_name, saved ? names : listsBefore);
    // The mode variable is empty again once the opener has returned.
    QCOMPARE(mod::is_bmAdd, QString());
}

void TstCodesDialog::dialogForm()
{
    // Made without an opener, this dialog has neither a parent nor a mode.
    bmWin d;
    QCOMPARE(d.parentWidget(), nullptr);
    QCOMPARE(d.windowTitle(), QString("商品编码信息维护"));
    QStringList names;
    for (const QLineEdit *e : d.fields())
        names << e->objectName();
    QCOMPARE(names, (QStringList{"txt_bm_mc", "txt_bm_sl", "txt_bm_ggxh", "txt_bm_jldw", "txt_bm_dj", "txt_bm_bm",
                                 "txt_bm_bmjc", "txt_bm_yhlx", "txt_bm_yhbz", "txt_bm_yhsm"}));
    // Neither button is a default, so Return in a field cannot reach either of them through the
    // dialog's default-button handling.
    for (QPushButton *b : {d.cmd_bm_ok, d.cmd_bm_cancel}) {
        QVERIFY(!b->autoDefault());
        QVERIFY(!b->isDefault());
        QCOMPARE(b->styleSheet(), qss::BUTTON_QSS);
    }
    QCOMPARE(d.findChild<QPushButton *>("cmd_bm_ok"), d.cmd_bm_ok);

    // Return in a field presses neither button (a save here would say the name is empty).
    bmWin adding({catalogue::DialogMode::Add, QString()});
    adding.show();
    ScriptedBoxes boxes;
    QTest::keyClick(adding.txt_bm_mc, Qt::Key_Return);
    QCOMPARE(boxes.count(), 0);
    QVERIFY(adding.isVisible());
    // The click does ask, which shows that the save runs when a mode is set and that Return above
    // did not trigger it.
    adding.cmd_bm_ok->click();
    QCOMPARE(boxes.texts(), QString("编码名称不能为空！"));
    boxes.clear();
    // A dialog given no mode (made outside an opener) saves nothing.
    d.show();
    // With no mode the click neither saves nor asks a box.
    d.cmd_bm_ok->click();
    QCOMPARE(boxes.count(), 0);
    d.cmd_bm_cancel->click();
    QVERIFY(!d.isVisible());
}

void TstCodesDialog::openers_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("mode");
    QTest::newRow("copy into a new entry") << "copy" << "add";
    QTest::newRow("modify") << "modify" << "modify";
}

// Checks that both openers fill the fields from the current table row, set the module variables,
// and keep the dialog object until the next opening replaces it.
void TstCodesDialog::openers()
{
    QFETCH(QString, opener);
    QFETCH(QString, mode);
    // Row 0 has blanks around its name, a NULL GGXH and an empty YHZCLX, so the check below shows
    // what a NULL or an empty cell gives.
    fixture::sql({fixture::create_spxx(),
                  {"INSERT INTO SPXX VALUES (' 钢笔 ','0.13',NULL,'支','5',?,'简称','gb','','0','说明 ')", A},
                  spxx_row("墨水", B, "1")});
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->table_bianma->selectRow(0);
    // The database still holds 支 in this column, yet the fourth field comes out empty, so the
    // fields are read from the table cells.
    delete w->table_bianma->takeItem(0, 3); // a cell without an item gives an empty field
    auto handler = opener == "copy" ? &MainWin::bm_copyadd : &MainWin::bm_modify;
    // The add mode leaves this variable alone, while modify overwrites it with the row's name,
    // blanks included.
    mod::mc_modify = "earlier";

    QStringList seen;
    QString modeSeen;
    // A QPointer becomes null when the dialog is deleted, which the second opening checks.
    QPointer<bmWin> first;
    QVERIFY(run_dialog(w, handler, [&](bmWin *d) {
        seen = field_texts(d);
        modeSeen = mod::is_bmAdd;
        first = d;
        QCOMPARE(d->parentWidget(), static_cast<QWidget *>(w));
        QVERIFY(d->isWindow());
        QCOMPARE(d->windowType(), Qt::Window);
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
    }));
    QCOMPARE(seen, (QStringList{" 钢笔 ", "0.13", "", "", "5", A, "简称", "", "0", "说明 "}));
    QCOMPARE(modeSeen, mode);
    QCOMPARE(mod::is_bmAdd, QString());
    QCOMPARE(w->selectrow(), 0);
    QCOMPARE(mod::mc_modify, QString(mode == "add" ? "earlier" : " 钢笔 "));
    QCOMPARE(w->frmbm(), first.data());
    QVERIFY(first && !first->isVisible()); // the closed dialog stays until the next opening

    // A second opening makes a new dialog on the row now current; a cancel changes nothing.
    w->table_bianma->selectRow(1);
    // Snapshot of row 1, which must be unchanged after the cancelled second opening.
    const QStringList before = fixture::rows("SELECT * FROM SPXX").value(1);
    QVERIFY(run_dialog(w, handler, [&](bmWin *d) {
        seen = field_texts(d);
        QVERIFY(!first); // replaced: the dialog of the first opening is gone
        QCOMPARE(w->frmbm(), d);
    }));
    QCOMPARE(seen.first(), QString("墨水"));
    QCOMPARE(fixture::rows("SELECT * FROM SPXX").value(1), before);
    QCOMPARE(w->selectrow(), 1);

    // The window has one selectrow: a handler of the buyer table writes the same row.
    w->table_khxx->setCurrentCell(5, 0);
    w->select_khxx();
    QCOMPARE(w->selectrow(), 5);
}

void TstCodesDialog::modifyNeedsARowWithAName_data()
{
    QTest::addColumn<QStringList>("catalogue");
    QTest::addColumn<QString>("search");
    QTest::newRow("empty catalogue: blank rows only") << QStringList() << "";
    QTest::newRow("search without result: no current row") << QStringList{"钢笔"} << "橡皮";
}

// In both rows bm_modify finds no row with a name: either a blank padding row is current, or there
// is no current row at all.
void TstCodesDialog::modifyNeedsARowWithAName()
{
    QFETCH(QStringList, catalogue);
    QFETCH(QString, search);
    write_catalogue(catalogue);
    m_win = codewin::make();
    MainWin *w = m_win.get();
    if (!search.isEmpty()) {
        w->txt_bm_cha->setText(search);
        w->cha_bm();
    } else {
        w->table_bianma->setCurrentCell(2, 0);
    }
    // Set beforehand to show that the refusal does not overwrite it.
    mod::mc_modify = "钢笔";
    ScriptedBoxes boxes;
    // An empty act is allowed; the check is only that no dialog appears.
    QVERIFY(!run_dialog(w, &MainWin::bm_modify, {}));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QString("<p>请先选择要修改的商品编码。</p>"));
    QCOMPARE(boxes.last().parent, static_cast<QWidget *>(w));
    QCOMPARE(mod::mc_modify, QString("钢笔"));
    QCOMPARE(mod::is_bmAdd, QString());

    // Copying opens an empty dialog there: the tab's only way to add a single entry.
    QStringList seen;
    // Copying from a row without a name gives ten empty fields rather than a refusal.
    QVERIFY(run_dialog(w, &MainWin::bm_copyadd, [&](bmWin *d) { seen = field_texts(d); }));
    QCOMPARE(seen, QStringList(QVector<QString>(10).toList()));
}

// After the first save, mc_modify holds the new name, so the second save finds the renamed row
// instead of failing on the old name.
void TstCodesDialog::secondSaveFollowsTheSavedName()
{
    write_catalogue({"钢笔", "墨水"});
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->table_bianma->selectRow(1);
    ScriptedBoxes boxes;
    QVERIFY(run_dialog(w, &MainWin::bm_modify, [&](bmWin *d) {
        d->txt_bm_mc->setText("蓝墨水");
        d->cmd_bm_ok->click();
        QCOMPARE(mod::mc_modify, QString("蓝墨水"));
        d->txt_bm_dj->setText("8");
        d->cmd_bm_ok->click();
    }));
    QCOMPARE(boxes.texts(), SAVED + " | " + SAVED);
    QCOMPARE(stored().value(1), "蓝墨水|8|" + A + "|餐饮服务|lms");
    // Both saves rewrote the same row; no entry was added.
    QCOMPARE(stored().size(), 2);

    // In mode "add" a second save of the same name finds the entry the first one inserted.
    boxes.clear();
    boxes.answer("取消");
    // The first save inserts 新笔; the second one finds that entry, asks with a count of 1, and 取消
    // stops it from writing.
    QVERIFY(run_dialog(w, &MainWin::bm_copyadd, [&](bmWin *d) {
        d->txt_bm_mc->setText("新笔");
        d->cmd_bm_ok->click();
        d->cmd_bm_ok->click();
    }));
    QCOMPARE(boxes.texts(),
             SAVED + " | <p>新笔 已存在！，共有 1行。</p><p>保存将直接更新原有信息，更新吗？</p>");
}

// Checks that the dialog saves by the kind and key returned by mode(), not by the current values
// of the module variables.
void TstCodesDialog::savesInTheModeAndKeyItWasGiven()
{
    // The module variables tell the mode and the old name; the dialog saves by what its opener
    // gave it, whatever they hold meanwhile.
    write_catalogue({"钢笔", "墨水"});
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->table_bianma->selectRow(1);
    ScriptedBoxes boxes;
    QVERIFY(run_dialog(w, &MainWin::bm_modify, [&](bmWin *d) {
        QCOMPARE(d->mode().kind, catalogue::DialogMode::Modify);
        QCOMPARE(d->mode().key, QString("墨水"));
        mod::is_bmAdd.clear();
        mod::mc_modify = "钢笔";
        d->txt_bm_dj->setText("8");
        d->cmd_bm_ok->click();
    }));
    QCOMPARE(boxes.texts(), SAVED);
    // Only row 1 changes: DJ becomes 8, and BMJC and JM are recomputed as 餐饮服务 and ms.
    QCOMPARE(stored(), (QStringList{"钢笔|5|" + A + "|简称0|jm0", "墨水|8|" + A + "|餐饮服务|ms"}));
}

// Checks that after a save the saved row is selected and scrolled into view, both for a new row at
// the end and for an existing one in the middle.
void TstCodesDialog::savedRowScrolledToTheTop()
{
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QString("商品%1").arg(i);
    write_catalogue(names);
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->tabWidget->setCurrentWidget(w->tab_spbm);
    // The window must be shown and exposed so that the table has a real viewport and the scroll
    // bar has a range.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->table_bianma->selectRow(3);
    ScriptedBoxes boxes;
    QVERIFY(run_dialog(w, &MainWin::bm_copyadd, [&](bmWin *d) {
        d->txt_bm_mc->setText("新笔");
        d->cmd_bm_ok->click();
        // The inserted row follows the 60 entries, at index 60.
        QCOMPARE(w->table_bianma->currentRow(), 60);
        QCOMPARE(w->table_bianma->selectionModel()->selectedRows().size(), 1);
        // The view shows the row as far down as it can scroll.
        const QScrollBar *bar = w->table_bianma->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // The last row cannot be scrolled to the top, so the view stops at the maximum.
        QCOMPARE(bar->value(), bar->maximum());
        d->txt_bm_mc->setText("商品30");
        // 商品30 already exists once, so the save asks first, and 更新 lets it write.
        boxes.answer("更新");
        d->cmd_bm_ok->click();
        QCOMPARE(w->table_bianma->currentRow(), 30);
        // With scrolling per item, a value of 30 puts row 30 at the top of the view.
        QCOMPARE(bar->value(), 30);
    }));
    QCOMPARE(boxes.last().text, SAVED);
}

// Types 0 and 1 use a 50×50 picture instead of a standard icon, types 2 to 4 map to the Warning,
// Critical and Question icons, and any other type gets no icon and no picture.
void TstCodesDialog::commonMsgIcons_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("picture");
    QTest::newRow("0: warning picture") << "0" << int(QMessageBox::NoIcon) << true;
    QTest::newRow("1: warning picture") << "1" << int(QMessageBox::NoIcon) << true;
    QTest::newRow("2") << "2" << int(QMessageBox::Warning) << false;
    QTest::newRow("3") << "3" << int(QMessageBox::Critical) << false;
    QTest::newRow("4") << "4" << int(QMessageBox::Question) << false;
    QTest::newRow("other") << "9" << int(QMessageBox::NoIcon) << false;
}

// Every type shares the same title, a single button with ActionRole, a 350-wide style sheet and
// the Drawer flag, and every box is parented to the dialog.
void TstCodesDialog::commonMsgIcons()
{
    QFETCH(QString, type);
    QFETCH(int, icon);
    QFETCH(bool, picture);
    bmWin d;
    ScriptedBoxes boxes;
    d.bm_commonMsg("<p>x</p>", type);
    const AskedBox box = boxes.last();
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.pixmapSize == QSize(50, 50), picture);
    QCOMPARE(box.parent, static_cast<QWidget *>(&d));
    QCOMPARE(box.title, QString("提示"));
    QCOMPARE(box.buttons, QStringList{"确定"});
    QCOMPARE(box.roles.value(0), QMessageBox::ActionRole);
    QCOMPARE(box.styleSheet, qss::MSGBOX_QSS(350));
    QVERIFY(box.flags & Qt::Drawer);
}

QTEST_MAIN(TstCodesDialog)
#include "tst_codes_dialog.moc"
