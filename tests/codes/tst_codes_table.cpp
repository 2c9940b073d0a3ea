// The product-code tab: full load of table_bianma, search and refresh, on a main window.
#include "catalogue/codes/gui/codes_tab.h"
#include "catalogue/codes/lookup_lists.h"
#include "code_window.h"
#include "core/gui/table_look.h"
#include "core/settings.h"
#include "support/scripted.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

using fixture::spxx_row;
using codewin::column0;
using codewin::items_in;

namespace {

// Checks the product-code tab's table: the full load the MainWin constructor runs, reloads by
// initable_bianma, searches by cha_bm, and bm_refresh. catalogue_sql writes SPXX with entry i
// carrying tag i and a code ending in i padded to two digits, all inside one BEGIN/COMMIT, so the
// 9000-entry row is a single transaction. Each test compares column0, items_in, the current row
// and the selection with the module lists mod::bianma_name and num_bianma, and with the boxes
// ScriptedBoxes recorded. An empty catalogue shows 13 blank rows with delete disabled; a load that
// fails asks no box and leaves the lists alone.
QList<QVariantList> catalogue_sql(const QStringList &names)
{
    QList<QVariantList> sql{fixture::create_spxx(), {"BEGIN"}};
    for (int i = 0; i < names.size(); ++i)
        sql << spxx_row(names.at(i), QStringLiteral("30704010000000000%1").arg(i, 2, 10, QChar('0')),
                        QString::number(i));
    return sql << QVariantList{"COMMIT"};
}

} // namespace

// Each test writes its catalogue before building the window, because the window's constructor runs
// the full load.
class TstCodesTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullLoad_data();
    void fullLoad();
    void cellsAndLook();
    void fullLoadFailureIsSilent_data();
    void fullLoadFailureIsSilent();
    void reloadLeavesNothingOfLongerContent();
    void search_data();
    void search();
    void searchLeavesNoStaleRows();
    void searchFailureLeavesTable();
    void refreshKeepsDraggedWidths();
    void refreshReportsUnreadableCatalogue();

private:
    std::unique_ptr<MainWin> m_win;
};

void TstCodesTable::init()
{
    codewin::reset();
}

void TstCodesTable::cleanup()
{
    m_win.reset();
}

// Rows cover no entries, one entry, duplicate and blank-padded names kept in table order, more
// entries than the 13 blank rows, and more than one loading batch.
void TstCodesTable::fullLoad_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty catalogue") << QStringList();
    QTest::newRow("one entry") << QStringList{"钢笔"};
    QTest::newRow("duplicates and blank-padded names, in table order")
        << QStringList{"钢笔", " 钢笔", "铅笔", "钢笔", "钢笔 "};
    QTest::newRow("more than 13 entries") << QStringList(QVector<QString>(20, "纸").toList());
    // The entries come to the table in batches of a few thousand.
    QStringList many;
    for (int i = 0; i < 9000; ++i)
        many << QStringLiteral("商品%1").arg(i);
    QTest::newRow("several batches, in table order") << many;
}

void TstCodesTable::fullLoad()
{
    QFETCH(QStringList, names);
    fixture::sql(catalogue_sql(names));
    ScriptedBoxes boxes;
    m_win = codewin::make(); // the constructor runs the full load
    MainWin *w = m_win.get();
    QTableWidget *t = w->table_bianma;
    QCOMPARE(boxes.count(), 0);
    // The list keeps duplicates, blanks and table order exactly as stored.
    QCOMPARE(mod::bianma_name, names);
    QCOMPARE(mod::num_bianma, names.size());
    if (names.isEmpty()) {
        QCOMPARE(t->rowCount(), 13);
        QCOMPARE(items_in(t), 0);
        QVERIFY(t->selectionModel()->selectedRows().isEmpty());
        QVERIFY(!w->cmd_spbm_del->isEnabled());
        return;
    }
    QCOMPARE(column0(t), names);
    for (int r = 0; r < names.size(); ++r)
        QCOMPARE(t->item(r, 5)->text(), mod::bianma_code.at(r));
    QCOMPARE(t->currentRow(), 0);
    QCOMPARE(t->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(t->selectionModel()->selectedRows().first().row(), 0);
    QVERIFY(w->cmd_spbm_del->isEnabled());

    // An emptied catalogue: 13 empty rows, nothing selected, delete disabled.
    fixture::sql({{"DELETE FROM SPXX"}});
    w->initable_bianma();
    QCOMPARE(t->rowCount(), 13);
    QCOMPARE(items_in(t), 0);
    QVERIFY(t->selectionModel()->selectedRows().isEmpty());
    QVERIFY(!w->cmd_spbm_del->isEnabled());
    QCOMPARE(mod::num_bianma, 0);
}

void TstCodesTable::cellsAndLook()
{
    // The trailing blank in the name survives the load, and the NULL YHZCLX shows as an empty
    // cell.
    fixture::sql({fixture::create_spxx(),
                  {"INSERT INTO SPXX VALUES ('钢笔 ','0.13','A-1','支','5','3070401000000000000','餐饮服务','gb',"
                   "NULL,'0','说明')"}});
    m_win = codewin::make();
    MainWin *w = m_win.get();
    QTableWidget *t = w->table_bianma;
    QCOMPARE(t->columnCount(), 10);
    QStringList headers;
    for (int c = 0; c < 10; ++c)
        headers << t->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"名称", "税率", "规格型号", "计量单位", "单价", "税收分类编码", "编码简称",
                                   "优惠政策类型", "零税率标识", "优惠政策说明"}));
    const QStringList expected{"钢笔 ", "0.13", "A-1", "支", "5", "3070401000000000000", "餐饮服务", "", "0", "说明"};
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter, centre = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int c = 0; c < 10; ++c) {
        QCOMPARE(t->item(0, c)->text(), expected.at(c));
        // Only the name, the code and the short name are left-aligned; every other column is
        // centred.
        const bool isLeft = c == 0 || c == 5 || c == 6;
        QCOMPARE(Qt::Alignment(t->item(0, c)->textAlignment()), isLeft ? left : centre);
    }
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(t->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(t->focusPolicy(), Qt::NoFocus);
    // With no widths stored in the settings, the table takes the default widths for the TABLEBM
    // key.
    QCOMPARE(tablelook::width_string(t), settings::default_widths(settings::Key::TABLEBM));
}

void TstCodesTable::fullLoadFailureIsSilent_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no System.db") << "";
    QTest::newRow("no SPXX table") << "CREATE TABLE KHXX (MC TEXT)";
    QTest::newRow("SPXX without a shown column") << "CREATE TABLE SPXX (MC TEXT, SSFLBM TEXT)";
}

void TstCodesTable::fullLoadFailureIsSilent()
{
    QFETCH(QString, setup);
    // An empty setup runs no SQL at all, so System.db is never written.
    if (!setup.isEmpty())
        fixture::sql({{setup}});
    ScriptedBoxes boxes;
    // Fills the lists beforehand, so the test can show that a failed load leaves them alone.
    publish_catalogue({"旧"}, {"1"});
    m_win = codewin::make();
    MainWin *w = m_win.get();
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w->table_bianma->rowCount(), 13);
    QCOMPARE(items_in(w->table_bianma), 0);
    QCOMPARE(mod::bianma_name, QStringList{"旧"});
    QCOMPARE(mod::num_bianma, 1);
    // A failed load shows 13 blank rows, asks no box, and keeps the earlier lists.
    QVERIFY(!w->cmd_spbm_del->isEnabled()); // nothing to delete from a catalogue that cannot be read
}

void TstCodesTable::reloadLeavesNothingOfLongerContent()
{
    fixture::sql(catalogue_sql(QStringList(QVector<QString>(20, "纸").toList())));
    m_win = codewin::make();
    MainWin *w = m_win.get();
    QCOMPARE(w->table_bianma->rowCount(), 20);
    fixture::sql({{"DELETE FROM SPXX WHERE rowid > 2"}});
    w->initable_bianma();
    QCOMPARE(column0(w->table_bianma), (QStringList{"纸", "纸"}));
    // 20 items are two rows of ten columns, so nothing of the 18 deleted entries is left behind.
    QCOMPARE(items_in(w->table_bianma), 20);
    QCOMPARE(mod::num_bianma, 2);
}

void TstCodesTable::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"钢笔", "铅笔芯", "100%棉", "A4纸", "a_b", "axb", "O'Neil", "say \"hi\""};
    QTest::newRow("empty: everything") << "" << all;
    // White space, including an ideographic space and a tab, is trimmed to nothing, so every entry
    // matches.
    QTest::newRow("white space only: everything") << " 　\t" << all;
    QTest::newRow("blanks around") << "  笔　" << QStringList{"钢笔", "铅笔芯"};
    // % matches itself only, so 0%棉 finds 100%棉 and nothing else.
    QTest::newRow("percent") << "0%棉" << QStringList{"100%棉"};
    // _ matches any single character, so a_b finds axb as well.
    QTest::newRow("underscore") << "a_b" << QStringList{"a_b", "axb"};
    // Matching ignores the case of ASCII letters.
    QTest::newRow("lower-case ASCII") << "a4纸" << QStringList{"A4纸"};
    // A quote in the search text neither breaks the query nor matches anything extra.
    QTest::newRow("apostrophe") << "'" << QStringList{"O'Neil"};
    QTest::newRow("quotation mark") << "\"" << QStringList{"say \"hi\""};
    QTest::newRow("not found") << "橡皮" << QStringList();
}

void TstCodesTable::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    fixture::sql(catalogue_sql({"钢笔", "铅笔芯", "100%棉", "A4纸", "a_b", "axb", "O'Neil", "say \"hi\""}));
    ScriptedBoxes boxes;
    m_win = codewin::make();
    MainWin *w = m_win.get();
    const QStringList listsBefore = mod::bianma_name;
    w->txt_bm_cha->setText(text);
    w->cha_bm();
    QTableWidget *t = w->table_bianma;
    QCOMPARE(column0(t), expected);
    // Unlike the full load, a search that finds nothing adds no blank padding rows, so the row
    // count is 0.
    QCOMPARE(t->rowCount(), expected.size()); // not 13 when nothing is found
    QCOMPARE(t->currentRow(), expected.isEmpty() ? -1 : 0);
    QCOMPARE(t->selectionModel()->selectedRows().size(), expected.isEmpty() ? 0 : 1);
    QCOMPARE(w->txt_bm_cha->text(), text);
    // Searching changes only the table, never the lists.
    QCOMPARE(mod::bianma_name, listsBefore);
    // The delete button stays enabled after a search, even one that found nothing.
    QVERIFY(w->cmd_spbm_del->isEnabled());
    QCOMPARE(boxes.count(), 0);
}

void TstCodesTable::searchLeavesNoStaleRows()
{
    fixture::sql(catalogue_sql({"钢笔", "铅笔", "钢尺"}));
    m_win = codewin::make();
    MainWin *w = m_win.get();
    w->txt_bm_cha->setText("笔");
    w->cha_bm();
    QCOMPARE(column0(w->table_bianma), (QStringList{"钢笔", "铅笔"}));
    w->txt_bm_cha->setText("尺");
    w->cha_bm();
    QCOMPARE(column0(w->table_bianma), QStringList{"钢尺"});
    // Ten items make one row, so none of the cells of the earlier two-row result remain.
    QCOMPARE(items_in(w->table_bianma), 10);
    // Column 2 shows tag 2, which proves the row is the third entry's own data.
    QCOMPARE(w->table_bianma->item(0, 2)->text(), QString("2"));
}

void TstCodesTable::searchFailureLeavesTable()
{
    fixture::sql(catalogue_sql({"钢笔", "铅笔"}));
    ScriptedBoxes boxes;
    m_win = codewin::make();
    MainWin *w = m_win.get();
    // The table is dropped after the load, so only the search itself fails.
    fixture::sql({{"DROP TABLE SPXX"}});
    w->txt_bm_cha->setText("铅");
    w->cha_bm();
    // A failed search asks no box and leaves both the earlier rows and the current row in place.
    QCOMPARE(column0(w->table_bianma), (QStringList{"钢笔", "铅笔"}));
    QCOMPARE(w->table_bianma->currentRow(), 0);
    QCOMPARE(boxes.count(), 0);
}

void TstCodesTable::refreshKeepsDraggedWidths()
{
    fixture::sql(catalogue_sql({"钢笔"}));
    // Ten widths separated by dashes, one for each column in order; column 0 gets 100.
    open_config_ini()->setValue(settings::path(settings::Key::TABLEBM), "100-71-120-80-70-200-160-110-100-110");
    m_win = codewin::make();
    MainWin *w = m_win.get();
    QTableWidget *t = w->table_bianma;
    QCOMPARE(t->columnWidth(0), 100);
    t->setColumnWidth(0, 333); // the user drags column 0
    w->txt_bm_cha->setText("无此");
    w->cha_bm();
    // The search finds nothing, so a refresh has to restore the full catalogue even though the
    // search text is still there.
    QCOMPARE(t->rowCount(), 0);
    fixture::sql({spxx_row("新笔", "1")});

    ScriptedBoxes boxes;
    // The reload runs with is_refreshtable raised; the box comes after it is lowered.
    QList<bool> raisedAtSetUp;
    // tableSetUp is emitted once during the reload, and the flag it records shows that the reload
    // ran with is_refreshtable raised.
    QObject::connect(w->codes_tab(), &CatalogueTab::tableSetUp, [&] { raisedAtSetUp << mod::is_refreshtable; });
    w->bm_refresh();
    QCOMPARE(raisedAtSetUp, QList<bool>{true});
    QCOMPARE(mod::is_refreshtable, false);
    // The refresh keeps the width the user dragged, while undragged columns keep their stored
    // values, such as 71.
    QCOMPARE(t->columnWidth(0), 333);
    QCOMPARE(t->columnWidth(1), 71);
    QCOMPARE(column0(t), (QStringList{"钢笔", "新笔"}));
    QCOMPARE(mod::bianma_name, (QStringList{"钢笔", "新笔"}));
    QCOMPARE(w->txt_bm_cha->text(), QString("无此"));
    // Exactly one box is asked, after the reload, parented to the window and styled 150 wide.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QString("<p>刷新完成！ </p>"));
    QCOMPARE(boxes.last().buttons, QStringList{"确定"});
    QCOMPARE(boxes.last().parent, w);
    QVERIFY(boxes.last().styleSheet.contains("min-width: 150px"));

    // Any other full load takes the stored widths again.
    w->initable_bianma();
    QCOMPARE(t->columnWidth(0), 100);

    // An empty catalogue refreshes too.
    fixture::sql({{"DELETE FROM SPXX"}});
    boxes.clear();
    w->bm_refresh();
    // An empty catalogue still reports success and shows the 13 blank rows.
    QCOMPARE(t->rowCount(), 13);
    QCOMPARE(boxes.last().text, QString("<p>刷新完成！ </p>"));
}

void TstCodesTable::refreshReportsUnreadableCatalogue()
{
    fixture::sql(catalogue_sql({"钢笔<!--"}));
    m_win = codewin::make();
    MainWin *w = m_win.get();
    // Renaming the table makes the reload fail while the file itself stays readable.
    fixture::sql({{"ALTER TABLE SPXX RENAME TO SPXX_old"}});
    ScriptedBoxes boxes;
    w->bm_refresh();
    // The flag is lowered on failure too.
    QCOMPARE(mod::is_refreshtable, false);
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(!boxes.last().text.contains("刷新完成"), qPrintable(boxes.texts()));
    QVERIFY2(boxes.last().text.contains("刷新失败"), qPrintable(boxes.texts()));
    QVERIFY2(boxes.last().text.contains("SPXX"), qPrintable(boxes.texts()));
    QCOMPARE(mod::bianma_name, QStringList{"钢笔<!--"}); // the lists keep the catalogue
    // The table shows no entry of the earlier load as if it were stored.
    QCOMPARE(w->table_bianma->rowCount(), 13);
    QCOMPARE(items_in(w->table_bianma), 0);
    QVERIFY(!w->cmd_spbm_del->isEnabled());
}

QTEST_MAIN(TstCodesTable)
#include "tst_codes_table.moc"
