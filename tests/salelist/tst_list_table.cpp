// The list table on a main window: set-up, fill, recomputation, cell changes, the tax-rate
// change, the context menu and row deletion.

#include "core/gui/slices.h"
#include "core/state.h"
#include "core/worker.h"
#include "list_fixture.h"
#include "salelist/gui/delegates.h"
#include "salelist/gui/list_table.h"
#include "salelist/pricing.h"
#include "support/books.h"
#include "support/scripted.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

#include <functional>

class TstListTable : public QObject
{
    Q_OBJECT
private slots:
    void setUp();
    void fill_data();
    void fill();
    void fillEndsTheLoad();
    void fillReachesAnOpenEditor();
    void fillOfEmptyList();
    void unpriceableListChangesNothing();
    void quantityZero_data();
    void quantityZero();
    void recompute_data();
    void recompute();
    void recomputeFailureChangesNothing();
    void codeLookup_data();
    void codeLookup();
    void priceCellsReprice_data();
    void priceCellsReprice();
    void rateChange_data();
    void rateChange();
    void rateChangeBeforeAnyList();
    void rateChangeOfUnpricedList();
    void repricingLeavesAWorkersFrame();
    void rateChangeRowsStayWhole();
    void menu_data();
    void menu();
    void deleteRow();
    void deleteWithoutCurrentCell();
    void scrollBarHandleFollowsTheView();
};

void TstListTable::setUp()
{
    ListFixture f;
    QTableWidget *t = f.table();
    QCOMPARE(t->columnCount(), 12);
    QCOMPARE(t->rowCount(), 13);
    QStringList headers;
    for (int c = 0; c < 12; ++c)
        headers << t->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, salelist::column_titles());
    QCOMPARE(headers.at(8), QStringLiteral("税率"));
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 12; ++c)
            QVERIFY(!t->item(r, c));
    QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectItems);
    QVERIFY(!t->horizontalHeader()->sectionsClickable());
    QVERIFY(!t->verticalHeader()->sectionsClickable());
    QCOMPARE(t->contextMenuPolicy(), Qt::CustomContextMenu);
    // The tax-inclusive delegate is in place at first, whatever the price mode.
    QVERIFY(qobject_cast<DoubleOnlyDelegate *>(t->itemDelegate()));
    QCOMPARE(t->columnWidth(0), 250);
    QCOMPARE(t->columnWidth(11), 70);

    // A delegate replaced at a load is deleted, not left behind on the main window.
    for (int i = 0; i < 5; ++i)
        f.w->install_qindan_delegate(i % 2 == 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f.w->findChildren<ListCellDelegate *>().size(), 1);
    QVERIFY(qobject_cast<DoubleOnlyDelegate *>(t->itemDelegate()));
}

void TstListTable::fill_data()
{
    QTest::addColumn<bool>("taxIncluded");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");
    QTest::newRow("with tax") << true
                              << QStringList{"|钢笔|1060105010000000000|A4|支|3|10.0|30.00|0.13|8.849558|26.55|3.45",
                                             "晨光墨水 蓝|墨水|1060105010000000000|A4|支|1|100.0|100.00|0.03|97.087379|97.09|2.91",
                                             "|笔记本|1060105010000000000|A4|支|7|9.99|69.93|0.13|8.840708|61.88|8.05"}
                              << "199.93|185.52|14.41";
    QTest::newRow("without tax") << false
                                 << QStringList{"|钢笔|1060105010000000000|A4|支|3|11.300|33.900|0.13|10.0|30.0|3.90",
                                                "晨光墨水 蓝|墨水|1060105010000000000|A4|支|1|103.000|103.000|0.03|100.0|100.0|3.00",
                                                "|笔记本|1060105010000000000|A4|支|7|11.289|79.020|0.13|9.99|69.93|9.09"}
                                 << "215.92|199.93|15.99";
}

void TstListTable::fill()
{
    QFETCH(bool, taxIncluded);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    ListFixture f;
    f.setTaxIncluded(taxIncluded);
    QSignalSpy changed(f.table(), &QTableWidget::cellChanged);
    f.w->fill_qindantable(three_rows());

    QCOMPARE(changed.count(), 0);
    QCOMPARE(f.table()->rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        QCOMPARE(f.rowText(r), rows.at(r));
    QCOMPARE(f.totals(), totals);
    QCOMPARE(f.w->txt_jine_hs->alignment(), Qt::AlignCenter);
    QCOMPARE(f.w->txt_suie->alignment(), Qt::AlignCenter);
    QCOMPARE(f.table()->item(0, 3)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(f.table()->item(0, 4)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    QCOMPARE(f.table()->item(0, 11)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));

    // Another price mode shows only at the next fill.
    f.setTaxIncluded(!taxIncluded);
    QCOMPARE(f.rowText(0), rows.at(0));
}

void TstListTable::fillEndsTheLoad()
{
    ListFixture f;
    f.w->frm_pbar->show();
    f.w->pBar->show();
    f.table()->setColumnWidth(0, 90);
    f.w->fill_qindantable(three_rows());
    QVERIFY(f.w->frm_pbar->isHidden());
    QVERIFY(f.w->pBar->isHidden());
    QVERIFY(!f.table()->signalsBlocked());
    QCOMPARE(f.table()->columnWidth(0), 250);
    QCOMPARE(f.w->status_text(), QStringLiteral("准备就绪，按 F5 键可以重新加载清单文件。 "));
    QCOMPARE(f.w->qindan()->totals().jine, 199.93);
    QCOMPARE(mod::total_jine, 199.93);

    // The standard template has no full-name column.
    f.w->radio_excel_bz->setChecked(true);
    f.w->fill_qindantable(three_rows());
    QCOMPARE(f.table()->columnWidth(0), 0);
}

// The fill tells the view of the whole table at once: a cell editor that is open meanwhile
// shows the new list's text, as it does when the items are set one by one.
void TstListTable::fillReachesAnOpenEditor()
{
    ListFixture f;
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    f.w->fill_qindantable(three_rows());
    f.table()->setCurrentCell(2, 1);
    f.table()->editItem(f.table()->item(2, 1));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("笔记本"));

    ListRows rows = three_rows();
    rows[2][F_MC] = QStringLiteral("订书机");
    f.w->fill_qindantable(rows);
    QCOMPARE(editor->text(), QStringLiteral("订书机"));
}

void TstListTable::fillOfEmptyList()
{
    ListFixture f;
    f.w->fill_qindantable(three_rows());
    f.w->frm_pbar->show();
    f.w->fill_qindantable({});
    QCOMPARE(f.table()->rowCount(), 0);
    QCOMPARE(f.totals(), QStringLiteral("0.00|0.00|0.00"));
    QVERIFY(f.w->frm_pbar->isHidden());
    QVERIFY(!f.table()->signalsBlocked());
}

static void set_text(QTableWidget *t, int row, int column, const QString &text)
{
    t->item(row, column)->setText(text);
}

void TstListTable::unpriceableListChangesNothing()
{
    ListFixture f;
    ScriptedBoxes boxes;
    f.w->fill_qindantable(three_rows());
    f.w->frm_pbar->show();
    f.table()->blockSignals(true);

    ListRows bad = three_rows();
    bad[1][F_SL] = QStringLiteral("三");
    bad << list_row(QStringLiteral("橡皮"), QStringLiteral("2"), QStringLiteral("1"));
    f.w->fill_qindantable(bad);

    QCOMPARE(f.table()->rowCount(), 3);
    QCOMPARE(f.rowText(1, 5), QStringLiteral("1|100.0|100.00|0.03|97.087379|97.09|2.91"));
    QCOMPARE(f.totals(), QStringLiteral("199.93|185.52|14.41"));
    QCOMPARE(mod::total_jine, 199.93);
    QVERIFY(f.w->frm_pbar->isHidden());
    QVERIFY(!f.table()->signalsBlocked());
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("第 2 行（墨水）")), qPrintable(boxes.last().text));
    QVERIFY2(boxes.last().text.contains(QStringLiteral("数量不是数字")), qPrintable(boxes.last().text));
}

void TstListTable::quantityZero_data()
{
    QTest::addColumn<bool>("taxIncluded");
    QTest::addColumn<QString>("zeroRow");
    QTest::addColumn<QString>("totals");
    QTest::addColumn<QString>("fixedRow");
    QTest::newRow("with tax") << true << "0|100.0|0.00|0.03|97.087379|0.00|0.00" << "99.93|88.43|11.50"
                              << "2|100.0|200.00|0.03|97.087379|194.17|5.83";
    QTest::newRow("without tax") << false << "0|103.000|0.000|0.03|100.0|0.0|0.00" << "112.92|99.93|12.99"
                                 << "2|103.000|206.000|0.03|100.0|200.0|6.00";
}

// A row of quantity 0 neither blocks the list nor the re-pricing: it shows amounts of 0, and
// once the user gives it a quantity it is priced like any other row.
void TstListTable::quantityZero()
{
    QFETCH(bool, taxIncluded);
    QFETCH(QString, zeroRow);
    QFETCH(QString, totals);
    QFETCH(QString, fixedRow);
    ListFixture f;
    ScriptedBoxes boxes;
    f.setTaxIncluded(taxIncluded);
    ListRows rows = three_rows();
    rows[1][F_SL] = QStringLiteral("0");
    f.w->fill_qindantable(rows);

    QCOMPARE(f.table()->rowCount(), 3);
    QCOMPARE(f.rowText(1, 5), zeroRow);
    QCOMPARE(f.totals(), totals);

    // An edit elsewhere re-prices the whole list, the row of quantity 0 with it.
    set_text(f.table(), 2, 5, QStringLiteral("7"));
    QCOMPARE(f.rowText(1, 5), zeroRow);
    QCOMPARE(f.totals(), totals);

    set_text(f.table(), 1, 5, QStringLiteral("2"));
    QCOMPARE(f.rowText(1, 5), fixedRow);
    // ... and a quantity set back to 0 is priced again, not refused.
    set_text(f.table(), 1, 5, QStringLiteral("0"));
    QCOMPARE(f.rowText(1, 5), zeroRow);
    QCOMPARE(f.totals(), totals);
    QVERIFY(!f.table()->signalsBlocked());
    QTest::qWait(20);
    QCOMPARE(boxes.count(), 0);
}

// Cells are set by hand between two recomputations; the table then shows what the rows give.
using Edit = std::function<void(QTableWidget *, MainWin *)>;
Q_DECLARE_METATYPE(Edit)


void TstListTable::recompute_data()
{
    QTest::addColumn<bool>("taxIncluded");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("row0");
    QTest::addColumn<QString>("totals");

    QTest::newRow("with tax: price from column 6, column 9 not read")
        << true << Edit([](QTableWidget *t, MainWin *) {
               set_text(t, 0, 6, "12.50");
               set_text(t, 0, 9, "abc");
           })
        << "3|12.5|37.50|0.13|11.061947|33.19|4.31" << "207.43|192.16|15.27";
    QTest::newRow("without tax: price from column 9, column 6 not read")
        << false << Edit([](QTableWidget *t, MainWin *) {
               set_text(t, 0, 9, "12.5");
               set_text(t, 0, 6, "abc");
           })
        << "3|14.127|42.380|0.13|12.5|37.5|4.88" << "224.40|207.43|16.97";
    QTest::newRow("typed amounts and tax are worked out again")
        << true << Edit([](QTableWidget *t, MainWin *) {
               set_text(t, 0, 7, "1.00");
               set_text(t, 0, 10, "2.00");
               set_text(t, 0, 11, "3.00");
           })
        << "3|10.0|30.00|0.13|8.849558|26.55|3.45" << "199.93|185.52|14.41";
    QTest::newRow("empty rate cell takes the rate field")
        << true << Edit([](QTableWidget *t, MainWin *w) {
               set_text(t, 0, 8, "");
               w->txt_suilv->setText(" 0.09 ");
           })
        << "3|10.0|30.00|0.09|9.174312|27.52|2.48" << "199.93|186.49|13.44";
    QTest::newRow("quantity text kept as it is")
        << true << Edit([](QTableWidget *t, MainWin *) { set_text(t, 0, 5, " 12.5 "); })
        << " 12.5 |10.0|125.00|0.13|8.849558|110.62|14.38" << "294.93|269.59|25.34";
}

void TstListTable::recompute()
{
    QFETCH(bool, taxIncluded);
    QFETCH(Edit, edit);
    QFETCH(QString, row0);
    QFETCH(QString, totals);
    ListFixture f;
    f.setTaxIncluded(taxIncluded);
    f.w->fill_qindantable(three_rows());
    f.table()->blockSignals(true);
    edit(f.table(), f.w.get());
    f.table()->blockSignals(false);

    f.w->refreshTableValue();
    QCOMPARE(f.rowText(0, 5), row0);
    QCOMPARE(f.rowText(1, 0, 1), QStringLiteral("晨光墨水 蓝|墨水"));
    QCOMPARE(f.totals(), totals);
    QVERIFY(!f.table()->signalsBlocked());
}

void TstListTable::recomputeFailureChangesNothing()
{
    ListFixture f;
    ScriptedBoxes boxes;
    f.w->fill_qindantable(three_rows());
    f.table()->blockSignals(true);
    set_text(f.table(), 2, 6, "");
    set_text(f.table(), 0, 5, "4");
    f.table()->blockSignals(false);

    // A price that is no number: the row is named, nothing else changes.
    QVERIFY_EXCEPTION_THROWN(f.w->refreshTableValue(), salelist::RowError);
    f.table()->blockSignals(false);
    QCOMPARE(f.rowText(0, 5), QStringLiteral("4|10.0|30.00|0.13|8.849558|26.55|3.45"));
    QCOMPARE(f.rowText(2, 5, 7), QStringLiteral("7||69.93"));
    QCOMPARE(f.totals(), QStringLiteral("199.93|185.52|14.41"));

    // Through a handler the message names the row, and the signals end unblocked.
    f.table()->setCurrentCell(-1, -1);
    f.w->qindan_del_row(); // no current cell: nothing removed, the list recomputed
    QVERIFY(!f.table()->signalsBlocked());
    QCOMPARE(f.table()->rowCount(), 3);
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("第 3 行（笔记本）")), qPrintable(boxes.last().text));
    QVERIFY2(boxes.last().text.contains(QStringLiteral("单价不是数字")), qPrintable(boxes.last().text));

    // Before any list is loaded the 13 rows have no items: nothing happens, nothing is said.
    ListFixture fresh;
    fresh.w->qindan_del_row();
    QCOMPARE(fresh.table()->rowCount(), 13);
    QVERIFY(!fresh.table()->signalsBlocked());
    QTest::qWait(20);
    QCOMPARE(boxes.count(), 1);
}

void TstListTable::codeLookup_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");

    const QStringList catalogue{"毛笔", " 钢笔", "钢笔", "钢笔", "墨水"};
    QTest::newRow("name between blanks") << catalogue << "  钢笔 " << "C2";
    QTest::newRow("first of equal names") << catalogue << "钢笔" << "C2";
    QTest::newRow("stored blank never found") << QStringList{" 钢笔"} << "钢笔" << "";
    QTest::newRow("no such name empties the code") << catalogue << "铅笔" << "";
    QTest::newRow("whole text only") << catalogue << "钢" << "";
    QTest::newRow("empty catalogue keeps the code") << QStringList{} << "铅笔" << "1060105010000000000";
}

void TstListTable::codeLookup()
{
    QFETCH(QStringList, names);
    QFETCH(QString, typed);
    QFETCH(QString, code);
    ListFixture f;
    f.w->fill_qindantable(three_rows());
    QStringList codes;
    for (int i = 0; i < names.size(); ++i)
        codes << QStringLiteral("C%1").arg(i);
    publish_catalogue(names, codes);

    f.table()->item(2, 1)->setText(typed); // the table's cellChanged runs the handler
    QCOMPARE(f.table()->item(2, 2)->text(), code);
    QCOMPARE(f.table()->item(2, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(f.table()->item(2, 1)->text(), typed);
    QVERIFY(!f.table()->signalsBlocked());
    reset_module_state();
}

void TstListTable::priceCellsReprice_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("reprices");
    for (int c : {5, 6, 7, 9, 10})
        QTest::addRow("column %d", c) << c << true;
    for (int c : {3, 4, 8, 11})
        QTest::addRow("column %d", c) << c << false;
}

void TstListTable::priceCellsReprice()
{
    QFETCH(int, column);
    QFETCH(bool, reprices);
    ListFixture f;
    f.w->fill_qindantable(three_rows());
    // The quantity becomes 5 quietly first (or through the change itself in column 5).
    f.table()->blockSignals(true);
    set_text(f.table(), 0, 5, "5");
    f.table()->blockSignals(false);
    set_text(f.table(), 0, column, column == 5 ? "5.0" : column == 6 || column == 9 ? "10" : "0.09");

    if (reprices) {
        QCOMPARE(f.rowText(0, 5), QString(column == 5 ? "5.0" : "5") + "|10.0|50.00|0.13|8.849558|44.25|5.75");
        QCOMPARE(f.totals(), QStringLiteral("219.93|203.22|16.71"));
    } else {
        QCOMPARE(f.rowText(0, column, column), QStringLiteral("0.09"));
        QCOMPARE(f.rowText(0, 7, 7), QStringLiteral("30.00"));
        QCOMPARE(f.totals(), QStringLiteral("199.93|185.52|14.41"));
    }
    QVERIFY(!f.table()->signalsBlocked());
}

void TstListTable::rateChange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("rates");
    QTest::addColumn<QString>("totals");
    const QString unchanged = "0.13|0.03|0.13";
    const QString oldTotals = "199.93|185.52|14.41";
    QTest::newRow("blank") << "   " << false << unchanged << oldTotals;
    QTest::newRow("0.09") << " 0.09" << false << "0.09|0.09|0.09" << "199.93|183.42|16.51";
    QTest::newRow("0 accepted") << "0" << false << "0.0|0.0|0.0" << "199.93|199.93|0.00";
    QTest::newRow("0.125 shown as 0.12") << "0.125" << false << "0.12|0.12|0.12" << "199.93|178.52|21.41";
    QTest::newRow("1 refused") << "1" << true << unchanged << oldTotals;
    QTest::newRow("negative refused") << "-0.01" << true << unchanged << oldTotals;
    QTest::newRow("no number refused") << "13%" << true << unchanged << oldTotals;
}

void TstListTable::rateChange()
{
    QFETCH(QString, field);
    QFETCH(bool, message);
    QFETCH(QString, rates);
    QFETCH(QString, totals);
    ListFixture f;
    ScriptedBoxes boxes;
    mod::G_sulv = QStringLiteral("0.13");
    f.w->fill_qindantable(three_rows());
    f.w->txt_suilv->setText(field);
    f.w->refresh_suilv();

    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << f.table()->item(r, 8)->text();
    QCOMPARE(shown.join(QLatin1Char('|')), rates);
    QCOMPARE(f.totals(), totals);
    QCOMPARE(mod::G_sulv, QStringLiteral("0.13"));
    QCOMPARE(f.w->txt_suilv->text(), field);
    QVERIFY(!f.table()->signalsBlocked());
    QCOMPARE(boxes.count(), message ? 1 : 0);
    if (message) {
        QCOMPARE(boxes.last().text, QStringLiteral("<p>税率设置不正确！税率应该设置为小于1的小数！ </p>"));
        QCOMPARE(boxes.last().buttons, QStringList{QStringLiteral("确定")});
    }
}

void TstListTable::rateChangeBeforeAnyList()
{
    ListFixture f;
    ScriptedBoxes boxes;
    f.w->txt_suilv->setText(QStringLiteral("0.06"));
    f.w->refresh_suilv();
    // The rate cells are written, the recomputation finds no list and says nothing.
    QCOMPARE(f.table()->rowCount(), 13);
    QCOMPARE(f.table()->item(12, 8)->text(), QStringLiteral("0.06"));
    QVERIFY(!f.table()->item(0, 5));
    QCOMPARE(f.totals(), QStringLiteral("||"));
    QVERIFY(!f.table()->signalsBlocked());
    QTest::qWait(20);
    QCOMPARE(boxes.count(), 0);
}

// A rate change on a list with a row that cannot be priced: the row is named, the amounts and
// totals stay, the rate cells take the new rate (mending the row then prices it at that rate).
void TstListTable::rateChangeOfUnpricedList()
{
    ListFixture f;
    ScriptedBoxes boxes;
    f.w->fill_qindantable(three_rows());
    f.table()->blockSignals(true);
    set_text(f.table(), 2, 6, "");
    f.table()->blockSignals(false);
    f.w->txt_suilv->setText(QStringLiteral("0.09"));
    f.w->refresh_suilv();

    QCOMPARE(f.rowText(0, 5), QStringLiteral("3|10.0|30.00|0.09|8.849558|26.55|3.45"));
    QCOMPARE(f.totals(), QStringLiteral("199.93|185.52|14.41"));
    QTRY_COMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains(QStringLiteral("第 3 行（笔记本）")), qPrintable(boxes.last().text));
    QVERIFY(f.w->frm_pbar->isHidden());
    QVERIFY(!f.table()->signalsBlocked());

    set_text(f.table(), 2, 6, "9.99");
    QCOMPARE(f.rowText(0, 5), QStringLiteral("3|10.0|30.00|0.09|9.174312|27.52|2.48"));
}

// While a list is being read the old one stays editable; pricing it again (here at a new rate)
// leaves the reader's progress frame, bar and status text as they are.
void TstListTable::repricingLeavesAWorkersFrame()
{
    ListFixture f;
    f.w->fill_qindantable(three_rows());
    f.w->_thread = new Worker(f.w.get());
    f.w->frm_pbar->show();
    f.w->pBar->setRange(0, 100);
    f.w->pBar->setValue(40);
    f.w->show_status(QStringLiteral("正在读取清单"));

    f.w->txt_suilv->setText(QStringLiteral("0.09"));
    f.w->refresh_suilv();

    QCOMPARE(f.rowText(0, 5), QStringLiteral("3|10.0|30.00|0.09|9.174312|27.52|2.48"));
    QVERIFY(!f.w->frm_pbar->isHidden());
    QCOMPARE(f.w->pBar->maximum(), 100);
    QCOMPARE(f.w->pBar->value(), 40);
    QCOMPARE(f.w->status_text(), QStringLiteral("正在读取清单"));
    delete f.w->_thread.data();
}

// A rate change on a long list, with the event loop let in between any two steps: whenever it
// runs, every row shows the rate it has with the amounts of that rate (old or new, never one
// with the other), and the progress frame is up from the first time; at the end every row has
// the new rate and the totals are right to the cent.
void TstListTable::rateChangeRowsStayWhole()
{
    struct ShortSlices
    {
        ShortSlices() { slices::set_slice_ms(0); }
        ~ShortSlices() { slices::set_slice_ms(slices::SLICE_MS); }
    } shortSlices;
    // Two kinds of row, 3 x 10 and 7 x 1.99, alternating; 不含税单价, 不含税金额 and 税额 of each
    // kind at each rate.
    constexpr int ROWS = 300;
    const QMap<QString, QStringList> amounts[2] = {
        {{"0.06", {"9.433962", "28.30", "1.70"}}, {"0.13", {"8.849558", "26.55", "3.45"}}},
        {{"0.06", {"1.877358", "13.14", "0.79"}}, {"0.13", {"1.761062", "12.33", "1.60"}}}};
    ListRows rows;
    for (int r = 0; r < ROWS; ++r)
        rows << (r % 2 == 0 ? list_row(QStringLiteral("钢笔"), QStringLiteral("3"), QStringLiteral("10"), "0.06")
                            : list_row(QStringLiteral("墨水"), QStringLiteral("7"), QStringLiteral("1.99"), "0.06"));
    ListFixture f;
    f.w->fill_qindantable(rows);
    QTableWidget *t = f.table();

    int ticks = 0, mixed = 0;
    bool frameAtFirst = false;
    QStringList torn;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, [&] {
        if (ticks++ == 0)
            frameAtFirst = !f.w->frm_pbar->isHidden();
        QSet<QString> rates;
        for (int r = 0; r < ROWS; ++r) {
            const QString rate = t->item(r, salelist::C_SUILV)->text();
            rates << rate;
            if (f.rowText(r, salelist::C_BHSDJ, salelist::C_SE) != amounts[r % 2].value(rate).join(QLatin1Char('|')))
                torn << QStringLiteral("row %1 at tick %2: %3").arg(r).arg(ticks).arg(f.rowText(r));
        }
        mixed += rates.size() > 1 ? 1 : 0;
    });
    watch.start();
    f.w->txt_suilv->setText(QStringLiteral("0.13"));
    f.w->refresh_suilv();
    watch.stop();

    QVERIFY2(torn.isEmpty(), qPrintable(torn.mid(0, 3).join(QLatin1Char('\n'))));
    QVERIFY(frameAtFirst);
    QVERIFY2(mixed > 0, "the event loop never ran while rows changed");
    for (int r = 0; r < ROWS; ++r)
        QCOMPARE(f.rowText(r, salelist::C_SUILV, salelist::C_SE),
                 QStringLiteral("0.13|") + amounts[r % 2].value("0.13").join(QLatin1Char('|')));
    // 150 x 30.00 + 150 x 13.93; 150 x 26.55 + 150 x 12.33; 150 x 3.45 + 150 x 1.60.
    QCOMPARE(f.totals(), QStringLiteral("6589.50|5832.00|757.50"));
    QVERIFY(f.w->frm_pbar->isHidden());
}

void TstListTable::menu_data()
{
    // openedFile: what the open dialog answered ("book": a list workbook that loads).
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("openedFile");
    QTest::newRow("before any list") << false << "";
    QTest::newRow("after a fill") << true << "";
    QTest::newRow("a workbook was chosen") << true << "book";
    QTest::newRow("blank workbook path") << false << "  ";
}

void TstListTable::menu()
{
    QFETCH(bool, loaded);
    QFETCH(QString, openedFile);
    ListFixture f;
    ScriptedDialogs dialogs;
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    QTemporaryDir dir;
    if (openedFile == "book") {
        const QString book = dir.filePath("a.xlsx");
        QVERIFY(write_book(book, {{"Sheet1", QJsonArray{QJsonArray{"货物或劳务名称", "规格型号", "单位", "数量", "单价"},
                                                        QJsonArray{"钢笔", "", "支", 3, 10}}}}));
        f.w->radio_excel_bz->setChecked(true);
        f.w->txt_suilv->setText("0.13");
        dialogs.answer(book);
        f.w->open_qindan();
        QTRY_VERIFY_WITH_TIMEOUT(f.w->_thread.isNull(), 30000);
    } else if (!openedFile.isEmpty()) {
        dialogs.answer(openedFile);
        f.w->open_qindan();
    } else if (loaded) {
        f.w->fill_qindantable(three_rows());
    }
    f.table()->setCurrentCell(0, 3);
    const int rows = f.table()->rowCount();

    QStringList entries;
    QString style;
    with_menu(f, [&](QMenu *menu) {
        for (QAction *a : menu->actions())
            entries << QStringLiteral("%1:%2").arg(a->text()).arg(a->isEnabled());
        style = menu->styleSheet();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // The reload entry needs a workbook chosen before.
    QCOMPARE(entries, (QStringList{QStringLiteral("表格内容导出为Excel文件:%1").arg(loaded),
                                   QStringLiteral("重新加载表格数据:%1").arg(!openedFile.trimmed().isEmpty()),
                                   QStringLiteral("删除当前行:%1").arg(loaded)}));
    QCOMPARE(style, listtable::MENU_QSS);
    // Dismissed: nothing changed.
    QCOMPARE(f.table()->rowCount(), rows);
    QCOMPARE(rows, loaded ? (openedFile == "book" ? 1 : 3) : 13);
}

void TstListTable::deleteRow()
{
    ListFixture f;
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    ListRows rows = three_rows();
    for (int i = 0; i < 4; ++i)
        rows << list_row(QStringLiteral("商品%1").arg(i), QStringLiteral("1"), QStringLiteral("1"));
    f.w->fill_qindantable(rows);
    QCOMPARE(f.totals(), QStringLiteral("203.93|189.04|14.89"));

    // Row 5 goes through the menu; the rows below move up and the totals follow.
    f.table()->setCurrentCell(5, 2);
    with_menu(f, [](QMenu *menu) { choose_entry(menu, QStringLiteral("删除当前行")); });
    QCOMPARE(f.table()->rowCount(), 6);
    QCOMPARE(f.table()->item(5, 1)->text(), QStringLiteral("商品3"));
    QCOMPARE(f.totals(), QStringLiteral("202.93|188.16|14.77"));

    // Down to the last row: afterwards the menu offers no deletion.
    while (f.table()->rowCount() > 0) {
        f.table()->setCurrentCell(0, 1);
        f.w->qindan_del_row();
    }
    QCOMPARE(f.totals(), QStringLiteral("0.00|0.00|0.00"));
    QStringList entries;
    with_menu(f, [&](QMenu *menu) {
        for (QAction *a : menu->actions())
            entries << QStringLiteral("%1:%2").arg(a->text()).arg(a->isEnabled());
        menu->close();
    });
    QCOMPARE(entries, (QStringList{QStringLiteral("表格内容导出为Excel文件:0"), QStringLiteral("重新加载表格数据:0"),
                                   QStringLiteral("删除当前行:0")}));
}

void TstListTable::deleteWithoutCurrentCell()
{
    ListFixture f;
    f.w->fill_qindantable(three_rows());
    f.table()->blockSignals(true);
    set_text(f.table(), 0, 5, "5");
    f.table()->blockSignals(false);
    f.table()->setCurrentCell(-1, -1);
    f.w->qindan_del_row();
    // Nothing removed, but the list is recomputed from the table.
    QCOMPARE(f.table()->rowCount(), 3);
    QCOMPARE(f.totals(), QStringLiteral("219.93|203.22|16.71"));
}

// The horizontal scroll bar's handle is drawn where the view is: at the left while the view
// shows the first columns, at the right once it is scrolled to the end. The handle is told by
// being the darkest part of the groove.
void TstListTable::scrollBarHandleFollowsTheView()
{
    ListFixture f;
    f.w->tabWidget->setCurrentWidget(f.w->tab_qindan);
    f.w->resize(f.w->minimumSize());
    f.w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
    f.w->fill_qindantable(three_rows());
    for (int c = 0; c < f.table()->columnCount(); ++c)
        f.table()->setColumnWidth(c, 300); // the view shows a third of the columns or so
    QScrollBar *bar = f.table()->horizontalScrollBar();
    QVERIFY(bar->maximum() > 0);

    auto darker_side = [bar] {
        QApplication::processEvents();
        const QImage image = bar->grab().toImage();
        auto lightness = [&image](int from, int to) {
            qint64 sum = 0, n = 0;
            for (int x = from; x < to; ++x)
                for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y, ++n)
                    sum += qGray(image.pixel(x, y));
            return double(sum) / double(n);
        };
        const int w = image.width();
        const double left = lightness(20, w / 6), right = lightness(w - w / 6, w - 20);
        return left < right ? QStringLiteral("left") : QStringLiteral("right");
    };
    bar->setValue(bar->minimum());
    QCOMPARE(darker_side(), QStringLiteral("left"));
    bar->setValue(bar->maximum());
    QCOMPARE(darker_side(), QStringLiteral("right"));
}

QTEST_MAIN(TstListTable)
#include "tst_list_table.moc"
#include "support/module_state.h"
