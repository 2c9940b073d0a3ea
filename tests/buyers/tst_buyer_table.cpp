// The buyer tab: the full load of table_khxx, refresh, search and pick, on a main window.
#include "buyer_window.h"
#include "catalogue/buyers/gui/buyers_tab.h"
#include "core/gui/table_look.h"
#include "core/settings.h"
#include "support/scripted.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using buyerwin::column0;
using buyerwin::items_in;

namespace {
// Builds n names of prefix plus index: n = 3 with "甲" gives 甲0, 甲1, 甲2; n = 0 gives an empty list,
// which the fixture turns into an empty KHXX.
QStringList numbered(int n, const QString &prefix = QStringLiteral("客户"))
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << prefix + QString::number(i);
    return names;
}
} // namespace

class TstBuyerTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullLoad_data();
    void fullLoad();
    void cellsAndLook();
    void missingTableAtStartUp_data();
    void missingTableAtStartUp();
    void failedReloadEmptiesTable();
    void refreshKeepsDraggedWidths();
    void refreshReportsFailure();
    void search_data();
    void search();
    void searchFailureLeavesTable();
    void pick_data();
    void pick();
    void doubleClickPicksRow();

private:
    // The window is owned here and destroyed in cleanup, so each test function and data row builds
    // its own from that test's database.
    std::unique_ptr<MainWin> m_win;
};

// Qt calls this before every test function and every data row, so each starts from the reset
// buyer-window state.
void TstBuyerTable::init()
{
    buyerwin::reset();
}

// The window is destroyed first, then the global pointer is cleared, so a later test cannot reach
// the freed window through mod::window.
void TstBuyerTable::cleanup()
{
    m_win.reset();
    mod::window = nullptr;
}

// The rows cover empty to some, few to many and many to empty, so a reload must both add rows and
// clear them.
void TstBuyerTable::fullLoad_data()
{
    QTest::addColumn<int>("first");  // buyers at start-up
    QTest::addColumn<int>("second"); // buyers at the reload
    QTest::newRow("0 then 3") << 0 << 3;
    QTest::newRow("3 then 40") << 3 << 40;
    QTest::newRow("40 then 0") << 40 << 0;
}

void TstBuyerTable::fullLoad()
{
    QFETCH(int, first);
    QFETCH(int, second);
    ScriptedBoxes boxes;
    QTableWidget *t = nullptr;
    // An empty load must show 13 blank rows with no items, no current or selected row and delete
    // disabled. Otherwise it holds six items per buyer, with the last row current and the only one
    // selected: for n = 3 that is 18 items and current row 2.
    const auto check = [&](const QStringList &names) {
        const int n = names.size();
        if (n == 0) {
            QCOMPARE(t->rowCount(), 13);
            QCOMPARE(items_in(t), 0);
            QCOMPARE(t->currentRow(), -1);
            QVERIFY(t->selectionModel()->selectedRows().isEmpty());
            QVERIFY(!m_win->cmd_khxx_del->isEnabled());
            return;
        }
        QCOMPARE(column0(t), names);
        QCOMPARE(items_in(t), 6 * n);
        for (int r = 0; r < n; ++r) // each cell holds its own buyer's value
            QCOMPARE(t->item(r, 5)->text(), "备注" + QString::number(r));
        QCOMPARE(t->currentRow(), n - 1);
        QCOMPARE(t->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(t->selectionModel()->selectedRows().first().row(), n - 1);
        QVERIFY(m_win->cmd_khxx_del->isEnabled());
    };
    fixture::sql(fixture::buyers(numbered(first, "甲")));
    m_win = buyerwin::make();
    t = m_win->table_khxx;
    check(numbered(first, "甲"));
    // KHXX is dropped and built afresh so the reload sees only the second set; no message box may
    // appear on either load.
    fixture::sql({{"DROP TABLE KHXX"}});
    fixture::sql(fixture::buyers(numbered(second, "乙")));
    m_win->initable_khxx();
    check(numbered(second, "乙"));
    QCOMPARE(boxes.count(), 0);
}

// Columns BM, YX and BZ stay NULL and show as empty. Tax number and account are stored as text, so
// leading zeros survive, and the blanks around the name are kept.
void TstBuyerTable::cellsAndLook()
{
    // A buyer saved by the invoice export (BM, YX, BZ NULL), digits with leading zeros, blanks
    // around a name.
    fixture::sql({fixture::create_khxx(),
                  {"INSERT INTO KHXX (MC,JM,SH,DZDH,YHZH) VALUES (' 北京 ','BJ','00123','路 1 号','000456')"}});
    m_win = buyerwin::make();
    QTableWidget *t = m_win->table_khxx;
    QCOMPARE(t->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c)
        headers << t->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"购买方名称", "税号", "地址电话", "开户行及账号", "邮箱地址", "备注"}));
    QCOMPARE(buyerwin::row_of(t, 0), (QStringList{" 北京 ", "00123", "路 1 号", "000456", "", ""}));
    for (int c = 0; c < 6; ++c)
        QCOMPARE(Qt::Alignment(t->item(0, c)->textAlignment()), Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(t->focusPolicy(), Qt::NoFocus);
    // 250-200-200-200-180-300 are the widths used when no setting is stored.
    QCOMPARE(tablelook::width_string(t), QString("250-200-200-200-180-300"));

    // Repeated loads keep one corner label, the one the window's `lab` names last.
    for (int i = 0; i < 4; ++i)
        m_win->initable_khxx();
    QList<QLabel *> corners;
    for (QLabel *l : t->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (l->text() == "序 号")
            corners << l;
    QCOMPARE(corners.size(), 1);
    QCOMPARE(m_win->lab.data(), corners.first());
}

// An empty setup runs no SQL, so no database exists; the third row's table lacks BZ, the remark
// column.
void TstBuyerTable::missingTableAtStartUp_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no System.db") << "";
    QTest::newRow("no KHXX") << "CREATE TABLE SPXX (MC TEXT)";
    QTest::newRow("KHXX without a shown column") << "CREATE TABLE KHXX (BM, MC, JM, SH, DZDH, YHZH, YX)";
}

// Start-up with no usable table must stay silent, with no box, and still show the six headers over
// 13 blank rows with delete disabled.
void TstBuyerTable::missingTableAtStartUp()
{
    QFETCH(QString, setup);
    if (!setup.isEmpty())
        fixture::sql({{setup}});
    ScriptedBoxes boxes;
    m_win = buyerwin::make();
    QTableWidget *t = m_win->table_khxx;
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(t->columnCount(), 6);
    QCOMPARE(t->horizontalHeaderItem(0)->text(), QString("购买方名称"));
    QCOMPARE(t->rowCount(), 13);
    QCOMPARE(items_in(t), 0);
    QVERIFY(!m_win->cmd_khxx_del->isEnabled());
}

void TstBuyerTable::failedReloadEmptiesTable()
{
    // A load that fails after a load of 20 buyers leaves no row of them behind: nothing shown
    // can be taken for a stored buyer, and nothing can be deleted.
    fixture::sql(fixture::buyers(numbered(20)));
    m_win = buyerwin::make();
    // Renaming KHXX away makes the next load's query fail.
    fixture::sql({{"ALTER TABLE KHXX RENAME TO KHXX_old"}});
    m_win->initable_khxx();
    QTableWidget *t = m_win->table_khxx;
    QCOMPARE(t->rowCount(), 13);
    QCOMPARE(items_in(t), 0);
    QCOMPARE(t->currentRow(), -1);
    QVERIFY(!m_win->cmd_khxx_del->isEnabled());
}

// The stored width string "100-x-120-80-70-" has a non-number and an empty entry; those fall back
// to their defaults, giving 100-200-120-80-70-300.
void TstBuyerTable::refreshKeepsDraggedWidths()
{
    fixture::sql(fixture::buyers({"甲"}));
    open_config_ini()->setValue(settings::path(settings::Key::TABLEKH), "100-x-120-80-70-");
    m_win = buyerwin::make();
    QTableWidget *t = m_win->table_khxx;
    QCOMPARE(tablelook::width_string(t), QString("100-200-120-80-70-300"));
    t->setColumnWidth(0, 333); // the user drags column 0
    // A search for a missing name leaves zero rows. The refresh below must reload every buyer
    // rather than repeat the search, yet leave the search text in its field.
    m_win->txt_cha->setText("无此");
    m_win->cha_khxx();
    QCOMPARE(t->rowCount(), 0);
    fixture::sql({fixture::khxx_row("乙")});

    ScriptedBoxes boxes;
    // The reload runs with is_refreshtable raised; the box comes after it is lowered.
    QList<bool> raisedAtSetUp;
    // The flag is sampled when the tab signals its table set-up, proving it is raised during the
    // reload and not only around it.
    QObject::connect(m_win->buyers_tab(), &CatalogueTab::tableSetUp, [&] { raisedAtSetUp << mod::is_refreshtable; });
    m_win->khxx_refresh();
    QCOMPARE(raisedAtSetUp, QList<bool>{true});
    QCOMPARE(mod::is_refreshtable, false);
    // The dragged 333 survives the refresh, though a plain load would restore the stored 100.
    QCOMPARE(t->columnWidth(0), 333);
    QCOMPARE(column0(t), (QStringList{"甲", "乙"}));
    QCOMPARE(t->currentRow(), 1);
    QCOMPARE(m_win->txt_cha->text(), QString("无此"));
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QString("<p>刷新完成！ </p>"));
    QCOMPARE(boxes.last().buttons, QStringList{"确定"});
    QCOMPARE(boxes.last().roles, QList<QMessageBox::ButtonRole>{QMessageBox::ActionRole});
    QCOMPARE(boxes.last().parent, m_win.get());
    QVERIFY(boxes.last().styleSheet.contains("min-width: 150px"));

    // Any other load takes the stored widths again.
    m_win->initable_khxx();
    QCOMPARE(t->columnWidth(0), 100);
}

// After KHXX is dropped, a refresh must report failure naming KHXX, never success. It must still
// lower is_refreshtable, empty the table and disable delete.
void TstBuyerTable::refreshReportsFailure()
{
    fixture::sql(fixture::buyers({"钢笔<!--", "乙"}));
    m_win = buyerwin::make();
    fixture::sql({{"DROP TABLE KHXX"}});
    ScriptedBoxes boxes;
    m_win->khxx_refresh();
    QCOMPARE(mod::is_refreshtable, false);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(!boxes.last().text.contains("刷新完成"), qPrintable(boxes.texts()));
    QVERIFY2(boxes.last().text.contains("刷新失败") && boxes.last().text.contains("KHXX"), qPrintable(boxes.texts()));
    QCOMPARE(items_in(m_win->table_khxx), 0);
    QVERIFY(!m_win->cmd_khxx_del->isEnabled());
}

// The search term is trimmed, a full-width space and a tab included. % and _ act as wildcards,
// ASCII letters match without regard to case, and a single quote matches itself.
void TstBuyerTable::search_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"北京商贸", "ABC公司", "100%棉", "a_b", "axb", "O'Neil", ""};
    // A blank term matches every buyer, the one with an empty name too.
    QTest::newRow("blank word: every buyer, an empty name too") << " 　\t" << all;
    QTest::newRow("blanks around the word") << "　商贸 " << QStringList{"北京商贸"};
    QTest::newRow("lower-case ASCII finds capitals") << "abc" << QStringList{"ABC公司"};
    QTest::newRow("percent is a wildcard") << "0%棉" << QStringList{"100%棉"};
    QTest::newRow("underscore is any one character") << "a_b" << QStringList{"a_b", "axb"};
    QTest::newRow("a quote is itself") << "'N" << QStringList{"O'Neil"};
    QTest::newRow("no hit") << "广州" << QStringList();
}

// The start-up load of seven buyers enabled delete, and the search must leave it so. The first hit
// becomes current, or no row when nothing matches.
void TstBuyerTable::search()
{
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    fixture::sql(fixture::buyers({"北京商贸", "ABC公司", "100%棉", "a_b", "axb", "O'Neil", ""}));
    ScriptedBoxes boxes;
    m_win = buyerwin::make();
    QTableWidget *t = m_win->table_khxx;
    m_win->txt_cha->setText(word);
    QTest::keyClick(m_win->txt_cha, Qt::Key_Return); // Return in the field searches
    QCOMPARE(column0(t), expected);
    QCOMPARE(t->rowCount(), expected.size());
    QCOMPARE(t->currentRow(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(m_win->txt_cha->text(), word);
    QVERIFY(m_win->cmd_khxx_del->isEnabled()); // the search leaves the delete button alone
    // Each row of the result carries its own buyer, the remark included.
    for (int r = 0; r < expected.size(); ++r)
        QVERIFY(t->item(r, 5)->text().startsWith("备注"));
    // The button searches too, and a search after a search leaves no stale cell.
    m_win->txt_cha->setText("ABC");
    // The second search goes through the button; six items mean exactly one row of cells, none
    // left from the first result.
    m_win->cmd_khxx_cha->click();
    QCOMPARE(column0(t), QStringList{"ABC公司"});
    QCOMPARE(items_in(t), 6);
    QCOMPARE(boxes.count(), 0);
}

// A search that fails on the missing table leaves the earlier rows and current row as they were
// and shows no box.
void TstBuyerTable::searchFailureLeavesTable()
{
    fixture::sql(fixture::buyers({"甲", "乙"}));
    ScriptedBoxes boxes;
    m_win = buyerwin::make();
    fixture::sql({{"DROP TABLE KHXX"}});
    m_win->txt_cha->setText("乙");
    m_win->cha_khxx();
    QCOMPARE(column0(m_win->table_khxx), (QStringList{"甲", "乙"}));
    QCOMPARE(m_win->table_khxx->currentRow(), 1);
    QCOMPARE(boxes.count(), 0);
}

void TstBuyerTable::pick_data()
{
    QTest::addColumn<QString>("setup");     // "row N", "empty table", "no hit", "partial row"
    QTest::addColumn<QStringList>("fields"); // the four buyer fields afterwards
    QTest::newRow("current row, blanks kept") << "row 0" << QStringList{" 北京 ", "00123", "路 1 号", "000456"};
    QTest::newRow("another row") << "row 1" << QStringList{"乙", "00911", "地址1", "银行1"};
    QTest::newRow("empty row of an empty table: fields emptied") << "empty table" << QStringList{"", "", "", ""};
    QTest::newRow("search found nothing: fields emptied") << "no hit" << QStringList{"", "", "", ""};
    QTest::newRow("row without a tax-number cell empties only that field")
        << "partial row" << QStringList{" 北京 ", "", "路 1 号", "000456"};
}

// The four buyer fields are preset to "旧值" so that an emptied field proves the pick wrote it. The
// pick reads the current row whatever its column, and the tab index is checked before and after to
// show the pick does not switch tabs.
void TstBuyerTable::pick()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, fields);
    if (setup == "empty table")
        fixture::sql({fixture::create_khxx()});
    else
        fixture::sql({fixture::create_khxx(),
                      {"INSERT INTO KHXX (MC,SH,DZDH,YHZH) VALUES (' 北京 ','00123','路 1 号','000456')"},
                      fixture::khxx_row("乙", "1")});
    m_win = buyerwin::make();
    QTableWidget *t = m_win->table_khxx;
    m_win->tabWidget->setCurrentIndex(2);
    for (QLineEdit *f : {m_win->txt_gmf_name, m_win->txt_gmf_suihao, m_win->txt_gmf_dizi, m_win->txt_gmf_zhanghao})
        f->setText("旧值");
    if (setup.startsWith("row"))
        t->setCurrentCell(setup.mid(4).toInt(), 2);
    else if (setup == "empty table")
        t->setCurrentCell(3, 0);
    else if (setup == "no hit") {
        m_win->txt_cha->setText("无此");
        m_win->cha_khxx();
    } else {
        t->setCurrentCell(0, 0);
        // Taking column 1's item removes the tax-number cell from row 0; only that field is then
        // emptied.
        delete t->takeItem(0, 1);
    }
    const int current = t->currentRow();
    m_win->cmd_khxx_select->click();
    // selectrow must report the row the pick read, the current row, which is -1 after a search
    // with no hit.
    QCOMPARE(m_win->selectrow(), current);
    QCOMPARE((QStringList{m_win->txt_gmf_name->text(), m_win->txt_gmf_suihao->text(), m_win->txt_gmf_dizi->text(),
                          m_win->txt_gmf_zhanghao->text()}),
             fields);
    QCOMPARE(m_win->tabWidget->currentIndex(), 2);
    QCOMPARE(t->currentRow(), current);
}

// The window is sized and shown so row 1's cell is on screen. A click makes that row current, and
// the double-click then picks it into the name and account fields.
void TstBuyerTable::doubleClickPicksRow()
{
    fixture::sql(fixture::buyers({"甲", "乙", "丙"}));
    m_win = buyerwin::make();
    m_win->resize(1400, 900);
    m_win->tabWidget->setCurrentIndex(2);
    m_win->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_win.get()));
    QTableWidget *t = m_win->table_khxx;
    const QRect cell = t->visualItemRect(t->item(1, 3));
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_win->txt_gmf_name->text(), QString("乙"));
    QCOMPARE(m_win->txt_gmf_zhanghao->text(), QString("银行1"));
}

QTEST_MAIN(TstBuyerTable)
#include "tst_buyer_table.moc"
