// The buyer dialog and the add, modify and delete commands of the buyer tab, with scripted
// boxes, against fixture databases.
#include "buyer_window.h"
#include "catalogue/buyers/gui/buyers_tab.h"
#include "catalogue/buyers/gui/khxx_table.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "core/gui/styles.h"
#include "support/scripted.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>

using buyerwin::column0;
using Rows = QList<QStringList>;

namespace {

// Opens the dialog with the handler, runs `steps` on it once it is up, then closes it.
void with_dialog(MainWin *w, void (MainWin::*open)(), const std::function<void(khxxWin *)> &steps)
{
    // The timer can only fire once an event loop runs, so `steps` runs while `open` is still
    // inside the dialog's own run. If the handler returns without the dialog up, `ran` stays false
    // and the check fails.
    bool ran = false;
    QTimer::singleShot(0, w, [&] {
        khxxWin *d = w->khxx();
        if (d && d->isVisible()) {
            ran = true;
            steps(d);
            // Closing the dialog here lets `open` return to the caller.
            d->quit();
        }
    });
    (w->*open)();
    QVERIFY2(ran, "the buyer dialog did not open");
}

void type_fields(khxxWin *d, const QStringList &values)
{
    QLineEdit *fields[] = {d->txt_khmc, d->txt_khsh, d->txt_khdzdh, d->txt_khyhzh, d->txt_khyx, d->txt_khbz};
    // value() gives the empty text for a missing entry, so a short list clears the remaining
    // fields.
    for (int i = 0; i < 6; ++i)
        fields[i]->setText(values.value(i));
}

QStringList field_texts(khxxWin *d)
{
    return {d->txt_khmc->text(), d->txt_khsh->text(), d->txt_khdzdh->text(),
            d->txt_khyhzh->text(), d->txt_khyx->text(), d->txt_khbz->text()};
}

// MC, JM, SH, BM, DZDH, YX and BZ of every stored row.
Rows stored()
{
    // The column order (MC, JM, SH, BM, ...) differs from the table order; the expected Rows in
    // the data tables follow this order.
    return fixture::rows("SELECT MC, JM, SH, BM, DZDH, YX, BZ FROM KHXX");
}

} // namespace

class TstBuyerDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogSetUpAndReturnChain();
    void commonMsgIcons_data();
    void commonMsgIcons();
    void saveAdd_data();
    void saveAdd();
    void saveTwiceAsksBeforeUpdating();
    void saveModify_data();
    void saveModify();
    void modifyWithoutBuyerRowAsksToPickOne_data();
    void modifyWithoutBuyerRowAsksToPickOne();
    void saveFailureKeepsFields();
    void updateThatChangesNoRowIsNoSuccess();
    void savesInTheModeAndKeyItWasGiven();
    void selectNameLooksInNameColumnOnly();
    void deleteBuyer_data();
    void deleteBuyer();

private:
    std::unique_ptr<MainWin> m_win;
};

void TstBuyerDialog::init()
{
    buyerwin::reset();
}

void TstBuyerDialog::cleanup()
{
    // The window is destroyed before mod::window is cleared, so no code uses a dangling window
    // pointer between tests.
    m_win.reset();
    mod::window = nullptr;
}

void TstBuyerDialog::dialogSetUpAndReturnChain()
{
    // One stored buyer, so the later check that one row is still there shows the chained Returns
    // saved nothing.
    fixture::sql(fixture::buyers({"甲"}));
    m_win = buyerwin::make();
    m_win->show();
    QPointer<khxxWin> first;
    with_dialog(m_win.get(), &MainWin::khxx_add, [&](khxxWin *d) {
        first = d;
        QCOMPARE(mod::is_khxxAdd, QString("add"));
        QCOMPARE(d->parentWidget(), m_win.get());
        // Masking the flags with WindowType_Mask checks that the dialog is its own top-level
        // window while still parented to the main window.
        QCOMPARE(d->windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QCOMPARE(d->windowModality(), Qt::ApplicationModal);
        QCOMPARE(field_texts(d), (QStringList{"", "", "", "", "", ""}));
        QVERIFY(!d->cmd_ok->autoDefault() && !d->cmd_cancel->autoDefault());
        QVERIFY(!d->cmd_ok->isDefault() && !d->cmd_cancel->isDefault());
        QCOMPARE(d->cmd_ok->styleSheet(), qss::BUTTON_QSS);
        QCOMPARE(d->cmd_cancel->styleSheet(), qss::BUTTON_QSS);

        type_fields(d, {"名", "税号", "地址", "银行", "邮箱", "备注"});
        d->txt_khmc->setFocus();
        QLineEdit *chain[] = {d->txt_khsh, d->txt_khdzdh, d->txt_khyhzh, d->txt_khyx, d->txt_khbz};
        for (QLineEdit *next : chain) {
            // Each Return moves focus to the next field and selects its whole text.
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
            QCOMPARE(d->focusWidget(), next);
            QCOMPARE(next->selectedText(), next->text());
        }
        // Return in the remark field ends the chain and saves nothing.
        ScriptedBoxes boxes;
        QTest::keyClick(d->txt_khbz, Qt::Key_Return);
        QCOMPARE(d->focusWidget(), d->txt_khbz);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(d->isVisible());
    });
    // Once the dialog has closed, the mode variable is empty again.
    QCOMPARE(mod::is_khxxAdd, QString());
    QCOMPARE(stored().size(), 1);

    // A second click makes a new dialog that shows nothing of the first one's input.
    with_dialog(m_win.get(), &MainWin::khxx_add, [&](khxxWin *d) {
        // `first` is a QPointer, so it is null if the first dialog was deleted; either way the new
        // dialog must be another object.
        QVERIFY(d != first.data());
        QCOMPARE(field_texts(d), (QStringList{"", "", "", "", "", ""}));
    });
    // Closing through the window's close button ends the run the same way.
    QTimer::singleShot(0, m_win.get(), [&] { m_win->khxx()->close(); });
    // Each handler here opens the dialog; the queued close shows that closing by the window's
    // button also clears the mode.
    m_win->khxx_modofy();
    QCOMPARE(mod::is_khxxAdd, QString());
}

void TstBuyerDialog::commonMsgIcons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("icon"); // QMessageBox::Icon; -1: the warning picture at 50 x 50
    // Kind "1" is the only case with the 50 x 50 warning picture; "5" and the empty kind fall back
    // to no icon.
    QTest::newRow("1: warning picture") << "1" << -1;
    QTest::newRow("0: none") << "0" << int(QMessageBox::NoIcon);
    QTest::newRow("2: warning") << "2" << int(QMessageBox::Warning);
    QTest::newRow("3: critical") << "3" << int(QMessageBox::Critical);
    QTest::newRow("4: question") << "4" << int(QMessageBox::Question);
    QTest::newRow("5: none") << "5" << int(QMessageBox::NoIcon);
    QTest::newRow("empty: none") << "" << int(QMessageBox::NoIcon);
}

void TstBuyerDialog::commonMsgIcons()
{
    QFETCH(QString, kind);
    QFETCH(int, icon);
    khxxWin d;
    ScriptedBoxes boxes;
    d.commonMsg("<p>x</p>", kind);
    QCOMPARE(boxes.count(), 1);
    const AskedBox box = boxes.last();
    QCOMPARE(box.parent, &d);
    QCOMPARE(box.title, QString("提示"));
    QCOMPARE(box.buttons, QStringList{"确定"});
    QCOMPARE(box.roles, QList<QMessageBox::ButtonRole>{QMessageBox::ActionRole});
    // The box is shown with the Drawer window type.
    QCOMPARE(box.flags & Qt::WindowType_Mask, Qt::Drawer);
    QVERIFY(box.styleSheet.contains("min-width: 350px"));
    QCOMPARE(box.defaultButton, QString());
    if (icon < 0)
        QCOMPARE(box.pixmapSize, QSize(50, 50));
    else
        QCOMPARE(int(box.icon), icon);
}

void TstBuyerDialog::saveAdd_data()
{
    QTest::addColumn<QStringList>("storedNames");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<Rows>("after"); // MC, JM, SH, BM, DZDH, YX, BZ
    QTest::addColumn<int>("selected");
    // The saved notice has trailing spaces, and the comparison needs them exactly.
    const QString saved = "保存完毕！       ";
    const Rows two{{"北京", "jm0", "00910", "bm0", "地址0", "mail0", "备注0"},
                   {"北京", "jm1", "00911", "bm1", "地址1", "mail1", "备注1"}};

    // A full-width space also counts as blank, and only the name's message is shown; nothing is
    // stored and the selection stays.
    QTest::newRow("blank name") << QStringList{} << QStringList{" 　", "1"} << QStringList{}
                                << QStringList{"购买方名称不能为空！"} << Rows{} << -1;
    QTest::newRow("both blank: only the name's message") << QStringList{} << QStringList{"", " "} << QStringList{}
                                                         << QStringList{"购买方名称不能为空！"} << Rows{} << -1;
    QTest::newRow("blank taxpayer number") << QStringList{} << QStringList{"北京", "\t"} << QStringList{}
                                           << QStringList{"购买方税号不能为空！"} << Rows{} << -1;
    // The name and the taxpayer number are trimmed, the other fields are stored as typed, BM stays
    // empty for a new buyer, and the new row (index 1) is selected.
    QTest::newRow("new buyer: name and number trimmed, the rest as typed, acronym in small letters")
        << QStringList{"甲"} << QStringList{"　北京 ", " 0012 ", " 路 1 号 ", "银行", " a@b ", "备注 "}
        << QStringList{} << QStringList{saved}
        << Rows{{"甲", "jm0", "00910", "bm0", "地址0", "mail0", "备注0"}, {"北京", "bj", "0012", "", " 路 1 号 ", " a@b ", "备注 "}}
        << 1;
    QTest::newRow("a shorter name that a stored one contains is new")
        << QStringList{"ABCD"} << QStringList{"ABC", "1"} << QStringList{} << QStringList{saved}
        << Rows{{"ABCD", "jm0", "00910", "bm0", "地址0", "mail0", "备注0"}, {"ABC", "A", "1", "", "", "", ""}} << 1;
    // Both rows of the shared name take the typed fields while keeping their own BM, and the
    // topmost one (row 0) is selected.
    QTest::newRow("stored twice, 更新: both rows take the fields, name and code stay")
        << QStringList{"北京", "北京"} << QStringList{"北京", "777", "新地址", "", "", ""} << QStringList{"更新"}
        << QStringList{"<p>北京 已存在！，共有 2行。</p><p>保存将直接更新原有信息，更新吗？</p>", saved}
        << Rows{{"北京", "bj", "777", "bm0", "新地址", "", ""}, {"北京", "bj", "777", "bm1", "新地址", "", ""}} << 0;
    QTest::newRow("stored twice, 取消: nothing written, no further box")
        << QStringList{"北京", "北京"} << QStringList{"北京", "777"} << QStringList{"取消"}
        << QStringList{"<p>北京 已存在！，共有 2行。</p><p>保存将直接更新原有信息，更新吗？</p>"} << two << 1;
    // Storing "O'N%" next to "O_N%" shows that the name match is exact, not a LIKE pattern with
    // wildcards.
    QTest::newRow("quote, percent and underscore are ordinary characters")
        << QStringList{"O_N%"} << QStringList{"O'N%", "1"} << QStringList{} << QStringList{saved}
        << Rows{{"O_N%", "jm0", "00910", "bm0", "地址0", "mail0", "备注0"}, {"O'N%", "O", "1", "", "", "", ""}} << 1;
    // The stored row must not change after 取消, and the question shows "<" as "&lt;".
    QTest::newRow("a name holding markup is escaped in the question")
        << QStringList{"钢笔<!--"} << QStringList{"钢笔<!--", "1"} << QStringList{"取消"}
        << QStringList{"<p>钢笔&lt;!-- 已存在！，共有 1行。</p><p>保存将直接更新原有信息，更新吗？</p>"}
        << Rows{{"钢笔<!--", "jm0", "00910", "bm0", "地址0", "mail0", "备注0"}} << 0;
}

void TstBuyerDialog::saveAdd()
{
    QFETCH(QStringList, storedNames);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, boxes);
    QFETCH(Rows, after);
    QFETCH(int, selected);
    fixture::sql(fixture::buyers(storedNames));
    m_win = buyerwin::make();
    // A data row with selected -1 expects the current row to be unchanged from this value.
    const int rowBefore = m_win->table_khxx->currentRow();
    ScriptedBoxes scripted;
    for (const QString &a : answers)
        scripted.answer(a);
    with_dialog(m_win.get(), &MainWin::khxx_add, [&](khxxWin *d) {
        type_fields(d, typed);
        d->cmd_ok->click();
        // The dialog stays open with what was typed.
        QVERIFY(d->isVisible());
        // `typed` is padded with six empty texts and cut to six, because type_fields cleared the
        // fields it was not given.
        QCOMPARE(field_texts(d), (typed + QStringList{"", "", "", "", "", ""}).mid(0, 6));
        QCOMPARE(mod::is_khxxAdd, QString("add"));
    });
    QStringList texts;
    for (const AskedBox &b : scripted.asked())
        texts << b.text;
    QCOMPARE(texts, boxes);
    QCOMPARE(stored(), after);
    for (const AskedBox &b : scripted.asked()) {
        // A box with two buttons is the update question and is parented to the main window; the
        // notices are parented to the dialog.
        const bool question = b.buttons.size() == 2;
        QCOMPARE(b.parent, question ? static_cast<QWidget *>(m_win.get()) : static_cast<QWidget *>(m_win->khxx()));
        QVERIFY(b.styleSheet.contains("min-width: 350px"));
        if (question) {
            QCOMPARE(b.buttons, (QStringList{"更新", "取消"}));
            QCOMPARE(b.defaultButton, QString("取消"));
        } else {
            QCOMPARE(b.pixmapSize, QSize(50, 50)); // every notice carries the warning picture
        }
    }
    QCOMPARE(m_win->table_khxx->currentRow(), selected < 0 ? rowBefore : selected);
}

void TstBuyerDialog::saveTwiceAsksBeforeUpdating()
{
    fixture::sql({fixture::create_khxx()});
    m_win = buyerwin::make();
    ScriptedBoxes scripted;
    // The answers are used in order: 确定 for the first save's notice, then 更新 for the question the
    // second save raises now that 北京 is stored.
    scripted.answer("确定");
    scripted.answer("更新");
    with_dialog(m_win.get(), &MainWin::khxx_add, [&](khxxWin *d) {
        type_fields(d, {"北京", "1"});
        d->cmd_ok->click();
        d->txt_khsh->setText("2");
        d->cmd_ok->click();
    });
    // Three boxes: the notice, the question, and the second notice.
    QCOMPARE(scripted.count(), 3);
    QCOMPARE(scripted.asked().at(1).text, QString("<p>北京 已存在！，共有 1行。</p><p>保存将直接更新原有信息，更新吗？</p>"));
    QCOMPARE(fixture::rows("SELECT MC, SH FROM KHXX"), (Rows{{"北京", "2"}}));
}

void TstBuyerDialog::saveModify_data()
{
    // Stored: 0 "甲", 1 "乙", 2 "乙", 3 "丙". The dialog opens on `row`.
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("typed"); // per save, name then taxpayer number
    QTest::addColumn<Rows>("after");        // MC, SH, BM
    QTest::addColumn<int>("selected");
    QTest::newRow("change fields, name kept")
        << 0 << QStringList{"甲", "777"} << Rows{{"甲", "777", "bm0"}, {"乙", "00911", "bm1"}, {"乙", "00912", "bm2"}, {"丙", "00913", "bm3"}} << 0;
    // Rows 1 and 2 share the name 乙, so changing either one updates both, and each keeps its own
    // BM.
    QTest::newRow("a duplicated name: both rows change, codes stay")
        << 1 << QStringList{"戊", "777"} << Rows{{"甲", "00910", "bm0"}, {"戊", "777", "bm1"}, {"戊", "777", "bm2"}, {"丙", "00913", "bm3"}} << 1;
    // Row 3 renamed to 甲 now shares that name with row 0, and the topmost row holding it is
    // selected.
    QTest::newRow("rename onto a stored name merges; the topmost is selected")
        << 3 << QStringList{"甲", "777"} << Rows{{"甲", "00910", "bm0"}, {"乙", "00911", "bm1"}, {"乙", "00912", "bm2"}, {"甲", "777", "bm3"}} << 0;
    // The second save finds the row by the name 丁 from the first save; it does not use 甲, the name
    // the row had when the dialog opened.
    QTest::newRow("two saves after a rename: the second follows the new name")
        << 0 << QStringList{"丁", "1", "戊", "2"}
        << Rows{{"戊", "2", "bm0"}, {"乙", "00911", "bm1"}, {"乙", "00912", "bm2"}, {"丙", "00913", "bm3"}} << 0;
}

void TstBuyerDialog::saveModify()
{
    QFETCH(int, row);
    QFETCH(QStringList, typed);
    QFETCH(Rows, after);
    QFETCH(int, selected);
    fixture::sql(fixture::buyers({"甲", "乙", "乙", "丙"}));
    m_win = buyerwin::make();
    m_win->table_khxx->selectRow(row);
    ScriptedBoxes scripted;
    with_dialog(m_win.get(), &MainWin::khxx_modofy, [&](khxxWin *d) {
        QCOMPARE(mod::is_khxxAdd, QString("modify"));
        // The name field is skipped; fixture rows carry their position as a tag, so row r's other
        // fields end in r.
        QCOMPARE(field_texts(d).mid(1), (QStringList{"0091" + QString::number(row), "地址" + QString::number(row),
                                                      "银行" + QString::number(row), "mail" + QString::number(row),
                                                      "备注" + QString::number(row)}));
        for (int i = 0; i < typed.size(); i += 2) {
            d->txt_khmc->setText(typed.at(i));
            d->txt_khsh->setText(typed.at(i + 1));
            d->cmd_ok->click();
        }
    });
    QCOMPARE(fixture::rows("SELECT MC, SH, BM FROM KHXX"), after);
    // Each save gives exactly one notice, and no question.
    QCOMPARE(scripted.count(), typed.size() / 2);
    for (const AskedBox &b : scripted.asked())
        QCOMPARE(b.text, QString("保存完毕！       ")); // no question in modify mode
    QCOMPARE(m_win->table_khxx->currentRow(), selected);
    QCOMPARE(mod::is_khxxAdd, QString());
}

void TstBuyerDialog::modifyWithoutBuyerRowAsksToPickOne_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("search found nothing") << "no hit";
    QTest::newRow("empty row of an empty table") << "empty";
}

void TstBuyerDialog::modifyWithoutBuyerRowAsksToPickOne()
{
    // Without a buyer in the current row there is nothing to change: no dialog opens, and an
    // earlier change's name is the key of nothing.
    QFETCH(QString, setup);
    // In "no hit" an empty-named buyer is stored too, so a row with an empty name cell cannot
    // count as a selection.
    fixture::sql(fixture::buyers(setup == "empty" ? QStringList{} : QStringList{"甲", ""}));
    m_win = buyerwin::make();
    mod::mc_modify = "甲";
    if (setup == "no hit") {
        m_win->txt_cha->setText("无此");
        m_win->cha_khxx();
    } else {
        // The table has no buyers here, so the current cell sits on a row without one.
        m_win->table_khxx->setCurrentCell(2, 0);
    }
    ScriptedBoxes scripted;
    m_win->cmd_khxx_xg->click();
    QCOMPARE(scripted.texts(), QString("<p>请先选择要修改的购买方。</p>"));
    QVERIFY(!m_win->khxx());
    QCOMPARE(mod::is_khxxAdd, QString());
    // The name preset before the click is left as it was.
    QCOMPARE(mod::mc_modify, QString("甲"));
}

void TstBuyerDialog::saveFailureKeepsFields()
{
    // The buyer being changed was deleted meanwhile: the save reports that nothing was saved,
    // keeps the input and does not reload; a database that cannot be written fails alike.
    fixture::sql(fixture::buyers({"甲", "乙"}));
    m_win = buyerwin::make();
    m_win->table_khxx->selectRow(0);
    ScriptedBoxes scripted;
    with_dialog(m_win.get(), &MainWin::khxx_modofy, [&](khxxWin *d) {
        // The row being modified is deleted while the dialog is open, so the save finds nothing
        // under its key.
        fixture::sql({{"DELETE FROM KHXX WHERE MC='甲'"}});
        d->txt_khsh->setText("777");
        d->cmd_ok->click();
        QCOMPARE(scripted.count(), 1);
        QCOMPARE(scripted.last().parent, d);
        QCOMPARE(scripted.last().icon, QMessageBox::Information);
        // This error box has no style sheet, unlike the notices, which carry the min-width style.
        QCOMPARE(scripted.last().styleSheet, QString());
        QVERIFY2(scripted.last().text.startsWith("保存购买方信息时出错！"), qPrintable(scripted.texts()));
        QVERIFY2(scripted.last().text.contains("没有保存"), qPrintable(scripted.texts()));
        QCOMPARE(d->txt_khsh->text(), QString("777"));
        QCOMPARE(column0(m_win->table_khxx), (QStringList{"甲", "乙"})); // not reloaded

        // Without the table the save fails in the database itself and gives the same leading error
        // text.
        fixture::sql({{"DROP TABLE KHXX"}});
        d->txt_khmc->setText("乙");
        d->cmd_ok->click();
        QCOMPARE(scripted.count(), 2);
        QVERIFY2(scripted.last().text.startsWith("保存购买方信息时出错！"), qPrintable(scripted.texts()));
        QVERIFY(d->isVisible());
    });
    QCOMPARE(mod::is_khxxAdd, QString());
}

void TstBuyerDialog::updateThatChangesNoRowIsNoSuccess()
{
    // Adding a stored name updates its rows after the question; when that update changes none
    // (here a trigger keeps them as they are), the save says that nothing was saved.
    QList<QVariantList> sql = fixture::buyers({"甲"});
    // RAISE(IGNORE) makes every UPDATE change zero rows without an error, so only the changed-row
    // count can show the failure.
    sql << QVariantList{"CREATE TRIGGER keep BEFORE UPDATE ON KHXX BEGIN SELECT RAISE(IGNORE); END"};
    fixture::sql(sql);
    m_win = buyerwin::make();
    ScriptedBoxes scripted;
    scripted.answer("更新");
    with_dialog(m_win.get(), &MainWin::khxx_add, [&](khxxWin *d) {
        type_fields(d, {"甲", "777"});
        d->cmd_ok->click();
        // Two boxes: the update question and then the error.
        QCOMPARE(scripted.count(), 2);
        QCOMPARE(scripted.last().parent, d);
        QVERIFY2(scripted.last().text.startsWith("保存购买方信息时出错！"), qPrintable(scripted.texts()));
        QVERIFY2(scripted.last().text.contains("没有保存"), qPrintable(scripted.texts()));
    });
    QCOMPARE(fixture::rows("SELECT MC, SH FROM KHXX"), (Rows{{"甲", "00910"}}));
}

void TstBuyerDialog::savesInTheModeAndKeyItWasGiven()
{
    // The module variables tell the mode and the old name; the dialog saves by what its opener
    // gave it, whatever they hold meanwhile.
    fixture::sql(fixture::buyers({"甲", "乙"}));
    m_win = buyerwin::make();
    m_win->table_khxx->selectRow(1);
    ScriptedBoxes scripted;
    with_dialog(m_win.get(), &MainWin::khxx_modofy, [&](khxxWin *d) {
        QCOMPARE(d->mode().kind, catalogue::DialogMode::Modify);
        QCOMPARE(d->mode().key, QString("乙"));
        // Overwriting the module variables after opening must not redirect the save; the write
        // below still goes to 乙.
        mod::is_khxxAdd = "add";
        mod::mc_modify = "甲";
        d->txt_khsh->setText("777");
        d->cmd_ok->click();
    });
    QCOMPARE(scripted.texts(), QString("保存完毕！       "));
    QCOMPARE(fixture::rows("SELECT MC, SH FROM KHXX"), (Rows{{"甲", "00910"}, {"乙", "777"}}));
}

void TstBuyerDialog::selectNameLooksInNameColumnOnly()
{
    // 甲's SH holds the text 乙, so finding row 1 shows that select_name does not match taxpayer
    // numbers.
    fixture::sql({fixture::create_khxx(), {"INSERT INTO KHXX (MC,SH) VALUES ('甲','乙')"},
                  {"INSERT INTO KHXX (MC,SH) VALUES ('乙','1')"}});
    m_win = buyerwin::make();
    KhxxTable *table = m_win->buyers_tab()->table();
    QCOMPARE(table->select_name("乙"), 1);
    QCOMPARE(m_win->table_khxx->currentRow(), 1);
    // A name that no name cell holds exactly selects nothing else.
    QCOMPARE(table->select_name("1"), -1);
    QCOMPARE(table->select_name("甲 "), -1);
    QCOMPARE(m_win->table_khxx->currentRow(), 1);
}

void TstBuyerDialog::deleteBuyer_data()
{
    // Stored: 甲, 乙, 乙, 丙 (and, where given, an empty name at the end).
    QTest::addColumn<QString>("setup"); // "row N", "search W", "... empty name", "only", "gone", "broken"
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("after"); // column 0 of the table afterwards
    QTest::addColumn<int>("current");
    const QString ask = "<p>%1 信息共有 %2行。</p><p>删除后将无法恢复，确认删除吗？</p>";
    const QString pick = "<p>请先选择要删除的购买方。</p>";
    // After both 乙 rows are deleted, index 1 holds 丙, and that row is selected.
    QTest::newRow("both rows of a shared name; the row at the old index is selected")
        << "row 1" << QStringList{"删除"} << QStringList{ask.arg("乙").arg(2), "<p>乙</p><p>已删除！ </p>"}
        << QStringList{"甲", "丙"} << 1;
    QTest::newRow("取消: nothing deleted, the search result stays")
        << "search 乙" << QStringList{"取消"} << QStringList{ask.arg("乙").arg(2)} << QStringList{"乙", "乙"} << 0;
    QTest::newRow("the last row: the new last row is selected")
        << "row 3" << QStringList{"删除"} << QStringList{ask.arg("丙").arg(1), "<p>丙</p><p>已删除！ </p>"}
        << QStringList{"甲", "乙", "乙"} << 2;
    QTest::newRow("from a search result: every buyer listed again")
        << "search 甲" << QStringList{"删除"} << QStringList{ask.arg("甲").arg(1), "<p>甲</p><p>已删除！ </p>"}
        << QStringList{"乙", "乙", "丙"} << 0;
    QTest::newRow("no current row: asked to pick one, the search result stays")
        << "search 无此" << QStringList{} << QStringList{pick} << QStringList{} << -1;
    QTest::newRow("no current row and a buyer with an empty name: that buyer is not deleted")
        << "search 无此, empty name" << QStringList{} << QStringList{pick} << QStringList{} << -1;
    QTest::newRow("the only buyer: empty table, delete disabled")
        << "only" << QStringList{"删除"} << QStringList{ask.arg("甲").arg(1), "<p>甲</p><p>已删除！ </p>"}
        << QStringList(QVector<QString>(13, "<none>").toList()) << -1;
    QTest::newRow("the picked buyer is gone meanwhile: said so, table listed again")
        << "gone" << QStringList{} << QStringList{"<p>甲</p><p>未找到，购买方信息中已没有该购买方。</p>"}
        << QStringList{"乙", "乙", "丙"} << 0;
    QTest::newRow("database gone: the failure is shown, table as it was")
        << "broken" << QStringList{} << QStringList{"删除购买方信息时出错，购买方信息未删除：数据库操作失败：no such table: KHXX"}
        << QStringList{"甲", "乙", "乙", "丙"} << 0;
}

void TstBuyerDialog::deleteBuyer()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, after);
    QFETCH(int, current);
    QStringList names = setup == "only" ? QStringList{"甲"} : QStringList{"甲", "乙", "乙", "丙"};
    if (setup.endsWith("empty name"))
        names << "";
    fixture::sql(fixture::buyers(names));
    m_win = buyerwin::make();
    QTableWidget *t = m_win->table_khxx;
    if (setup.startsWith("row "))
        t->selectRow(setup.mid(4).toInt());
    else if (setup.startsWith("search ")) {
        // The search word runs from position 7 to the comma, or to the end: for "search 无此, empty
        // name" the comma is at index 9, giving length 2, which is "无此".
        m_win->txt_cha->setText(setup.mid(7, setup.indexOf(',') < 0 ? -1 : setup.indexOf(',') - 7));
        m_win->cha_khxx();
    } else if (setup == "broken" || setup == "gone") {
        t->selectRow(0);
        // The change happens after the row is selected, so the delete works on a picked buyer that
        // no longer matches the database.
        fixture::sql({{setup == "gone" ? "DELETE FROM KHXX WHERE MC='甲'" : "DROP TABLE KHXX"}});
    }
    ScriptedBoxes scripted;
    for (const QString &a : answers)
        scripted.answer(a);
    m_win->cmd_khxx_del->click();
    QStringList texts;
    for (const AskedBox &b : scripted.asked())
        texts << b.text.section(" Unable", 0, 0);
    QCOMPARE(texts, boxes);
    // Every data row expects at least one box, so first() is valid; the question checks apply only
    // when that first box has two buttons.
    if (scripted.asked().first().buttons.size() == 2) {
        const AskedBox q = scripted.asked().first();
        QCOMPARE(q.buttons, (QStringList{"删除", "取消"}));
        QCOMPARE(q.defaultButton, QString("取消"));
        QCOMPARE(q.parent, m_win.get());
        QVERIFY(q.styleSheet.contains("min-width: 300px"));
        // The second box is the deletion notice, which is narrower than the question.
        if (scripted.count() == 2)
            QVERIFY(scripted.last().styleSheet.contains("min-width: 200px"));
    }
    QCOMPARE(column0(t), after);
    QCOMPARE(t->currentRow(), current);
    // Delete is disabled only after the last buyer has been removed.
    QCOMPARE(m_win->cmd_khxx_del->isEnabled(), setup != "only");
}

QTEST_MAIN(TstBuyerDialog)
#include "tst_buyer_dialog.moc"
