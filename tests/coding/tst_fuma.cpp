// The tax-code assignment behind 赋码, pressed on a main window whose list table holds a loaded
// list, against catalogues written into System.db by plain SQL.
#include "catalogue/codes/lookup_lists.h"
#include "codes/fixture.h"
#include "core/state.h"
#include "salelist/list_fixture.h"
#include "support/scripted.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString OLD_CODE = QStringLiteral("1060105010000000000"); // what list_row puts in column 2
const Qt::Alignment CENTRED = Qt::AlignHCenter | Qt::AlignVCenter;

// SPXX with one entry per name and code, in this order.
void write_catalogue(const QStringList &names, const QStringList &codes)
{
    QList<QVariantList> sql{fixture::create_spxx()};
    for (int i = 0; i < names.size(); ++i)
        sql << fixture::spxx_row(names.at(i), codes.at(i), QString::number(i));
    fixture::sql(sql);
}

ListRows rows_named(const QStringList &names)
{
    ListRows rows;
    for (int i = 0; i < names.size(); ++i)
        rows << list_row(names.at(i), QString::number(i + 1), QStringLiteral("10"));
    return rows;
}

QStringList column(const QTableWidget *t, int col)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, col) ? t->item(r, col)->text() : QStringLiteral("<none>"));
    return out;
}

// Every cell but column 2, and the three totals: what a run must leave alone.
QString all_but_codes(const ListFixture &f)
{
    QStringList out;
    for (int r = 0; r < f.table()->rowCount(); ++r)
        out << f.rowText(r, 0, 1) + "|" + f.rowText(r, 3, 11);
    return out.join('\n') + "\n" + f.totals();
}

} // namespace

class TstFuma : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void assign_data();
    void assign();
    void emptyTable_data();
    void emptyTable();
    void signalsSilentDuringRunAndLiveAfter();
    void followsCatalogueChangesWithoutRestart();
    void unreadableCatalogueIsToldNotUsed();
};

void TstFuma::init()
{
    fixture::remove_db();
    reset_module_state();
}

void TstFuma::assign_data()
{
    QTest::addColumn<QStringList>("names");    // catalogue, in table order
    QTest::addColumn<QStringList>("codes");    // code of each catalogue entry
    QTest::addColumn<QStringList>("items");    // item names of the list rows
    QTest::addColumn<QStringList>("expected"); // column 2 after the run

    const QString a = "3070401000000000000", b = "1030201000000000000", c = "1090511030000000000";
    QTest::newRow("exact names get their codes, others none")
        << QStringList{"钢笔", "墨水"} << QStringList{a, b} << QStringList{"墨水", "钢笔", "橡皮"}
        << QStringList{b, a, ""};
    QTest::newRow("item names trimmed of blanks, tabs and U+3000")
        << QStringList{"钢笔"} << QStringList{a} << QStringList{"　钢笔 ", "\t钢笔　　", "钢 笔"}
        << QStringList{a, a, ""};
    QTest::newRow("a catalogue name with blanks never matches")
        << QStringList{" 铅笔", "铅笔　"} << QStringList{a, b} << QStringList{"铅笔", " 铅笔"} << QStringList{"", ""};
    QTest::newRow("letter case counts")
        << QStringList{"Pen", "A4纸"} << QStringList{a, b} << QStringList{"pen", "PEN", "a4纸", "Pen"}
        << QStringList{"", "", "", a};
    QTest::newRow("duplicate names: the first entry wins")
        << QStringList{"钢笔", "墨水", "钢笔"} << QStringList{a, b, c} << QStringList{"钢笔", "墨水", "钢笔"}
        << QStringList{a, b, a};
    QTest::newRow("a stale code is cleared")
        << QStringList{"墨水"} << QStringList{b} << QStringList{"钢笔", "墨水"} << QStringList{"", b};
    QTest::newRow("codes land as stored: short, with letters, empty")
        << QStringList{"甲", "乙", "丙"} << QStringList{"307", "30x 01", ""} << QStringList{"甲", "乙", "丙"}
        << QStringList{"307", "30x 01", ""};
    QTest::newRow("names of blanks only are the empty name")
        << QStringList{"钢笔", ""} << QStringList{a, c} << QStringList{"  ", "钢笔", "　"} << QStringList{c, a, c};
}

void TstFuma::assign()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, codes);
    QFETCH(QStringList, items);
    QFETCH(QStringList, expected);
    write_catalogue(names, codes);
    ListFixture f;
    f.w->fill_qindantable(rows_named(items));
    QTableWidget *t = f.table();
    // A row that came in with a centred code must not keep the look of an old item.
    {
        const QSignalBlocker b(t);
        t->item(0, 2)->setTextAlignment(Qt::AlignRight);
    }
    const QString untouched = all_but_codes(f);

    ScriptedBoxes boxes;
    f.w->cmd_fuma->click();

    QCOMPARE(column(t, 2), expected);
    for (int r = 0; r < t->rowCount(); ++r)
        QCOMPARE(Qt::Alignment(t->item(r, 2)->textAlignment()), CENTRED);
    QCOMPARE(all_but_codes(f), untouched);
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QString("<p>赋码完成！</p>"));
    QCOMPARE(boxes.last().buttons, QStringList{"确定"});
    QCOMPARE(boxes.last().parent, f.w.get());
    QVERIFY(boxes.last().styleSheet.contains("min-width: 150px"));
    QVERIFY(!f.w->frm_pbar->isVisible() && f.w->pBar->isHidden());
    QCOMPARE(f.w->pBar->value(), 1);
    // The lists were reloaded from the database.
    QCOMPARE(mod::bianma_name, names);

    // A second press with the same catalogue gives the same table.
    f.w->cmd_fuma->click();
    QCOMPARE(column(t, 2), expected);
}

void TstFuma::emptyTable_data()
{
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("width");
    const QString emptyCatalogue =
        "<p>未发现商品编码信息！</p><p>请先在【商品编码】选项卡内新增或导入编码信息。</p>";
    const QString emptyTable = "<p>表格为空！</p>";
    QTest::newRow("empty catalogue, list loaded") << false << "list" << emptyCatalogue << 300;
    QTest::newRow("empty catalogue and empty table: the catalogue is told")
        << false << "none" << emptyCatalogue << 300;
    QTest::newRow("no list loaded") << true << "none" << emptyTable << 150;
    QTest::newRow("list without rows") << true << "no rows" << emptyTable << 150;
    QTest::newRow("row 0 quantity empty") << true << "empty quantity" << emptyTable << 150;
    QTest::newRow("row 0 quantity item missing") << true << "no quantity item" << emptyTable << 150;
    QTest::newRow("row 0 quantity of blanks is not empty") << true << "blank quantity" << "<p>赋码完成！</p>" << 150;
}

void TstFuma::emptyTable()
{
    QFETCH(bool, catalogue);
    QFETCH(QString, table);
    QFETCH(QString, box);
    QFETCH(int, width);
    write_catalogue(catalogue ? QStringList{"钢笔"} : QStringList(), {"3070401000000000000"});
    ListFixture f;
    QTableWidget *t = f.table();
    if (table != "none")
        f.w->fill_qindantable(rows_named({"钢笔", "墨水"}));
    {
        const QSignalBlocker b(t);
        if (table == "no rows")
            t->setRowCount(0);
        else if (table == "empty quantity")
            t->item(0, 5)->setText("");
        else if (table == "no quantity item")
            delete t->takeItem(0, 5);
        else if (table == "blank quantity")
            t->item(0, 5)->setText(" ");
    }
    const QStringList before = column(t, 2);

    ScriptedBoxes boxes;
    f.w->cmd_fuma->click();
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, box);
    QVERIFY(boxes.last().styleSheet.contains(QString("min-width: %1px").arg(width)));
    QCOMPARE(boxes.last().parent, f.w.get());
    if (box.contains("赋码完成"))
        QCOMPARE(column(t, 2), (QStringList{"3070401000000000000", ""}));
    else
        QCOMPARE(column(t, 2), before);
    QVERIFY(!t->signalsBlocked());
    QVERIFY(f.w->frm_pbar->isHidden());
}

void TstFuma::signalsSilentDuringRunAndLiveAfter()
{
    write_catalogue({"钢笔", "墨水"}, {"3070401000000000000", "1030201000000000000"});
    ListFixture f;
    f.w->fill_qindantable(rows_named({"墨水", "钢笔", "", ""}));
    QTableWidget *t = f.table();
    QSignalSpy changed(t, &QTableWidget::cellChanged);
    ScriptedBoxes boxes;
    f.w->cmd_fuma->click();
    QCOMPARE(changed.count(), 0);
    // Blank rows after row 0 are coded too: the run does not stop at the first one.
    QCOMPARE(column(t, 2), (QStringList{"1030201000000000000", "3070401000000000000", "", ""}));

    // The user's edits reach the cell-change handler again: a typed name looks its code up.
    t->item(3, 1)->setText("钢笔");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(t->item(3, 2)->text(), QString("3070401000000000000"));

    // The same after an empty-table exit.
    {
        const QSignalBlocker b(t);
        t->item(0, 5)->setText("");
    }
    f.w->cmd_fuma->click();
    QCOMPARE(boxes.last().text, QString("<p>表格为空！</p>"));
    t->item(2, 1)->setText("墨水");
    QCOMPARE(t->item(2, 2)->text(), QString("1030201000000000000"));
}

void TstFuma::followsCatalogueChangesWithoutRestart()
{
    write_catalogue({"钢笔"}, {"3070401000000000000"});
    ListFixture f; // the window loads the catalogue as it stands now
    f.w->fill_qindantable(rows_named({"钢笔", "墨水"}));
    QTableWidget *t = f.table();
    ScriptedBoxes boxes;

    // Added and removed behind the window's back, as another save or import would.
    fixture::sql({fixture::spxx_row("墨水", "1030201000000000000"), {"DELETE FROM SPXX WHERE MC='钢笔'"}});
    f.w->cmd_fuma->click();
    QCOMPARE(column(t, 2), (QStringList{"", "1030201000000000000"}));
    QCOMPARE(mod::bianma_name, QStringList{"墨水"});

    // A search on the product-code tab does not narrow the catalogue the run uses.
    fixture::sql({fixture::spxx_row("钢笔", "3070401000000000000")});
    f.w->txt_bm_cha->setText("墨");
    f.w->cha_bm();
    f.w->cmd_fuma->click();
    QCOMPARE(column(t, 2), (QStringList{"3070401000000000000", "1030201000000000000"}));
}

void TstFuma::unreadableCatalogueIsToldNotUsed()
{
    write_catalogue({"钢笔"}, {"3070401000000000000"});
    ListFixture f;
    f.w->fill_qindantable(rows_named({"钢笔", "墨水"}));
    QTableWidget *t = f.table();
    QCOMPARE(mod::num_bianma, 1); // the lists from start-up
    fixture::sql({{"ALTER TABLE SPXX RENAME TO SPXX_old"}});

    ScriptedBoxes boxes;
    f.w->cmd_fuma->click();
    QCOMPARE(column(t, 2), (QStringList{OLD_CODE, OLD_CODE}));
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains("无法读取商品编码"), qPrintable(boxes.texts()));
    QVERIFY2(boxes.last().text.contains("SPXX"), qPrintable(boxes.texts()));
    QVERIFY(!boxes.last().text.contains("赋码完成"));
    QCOMPARE(boxes.last().parent, f.w.get());
    QVERIFY(!t->signalsBlocked());
    QCOMPARE(mod::bianma_name, QStringList{"钢笔"}); // the lists stay as they were
}

QTEST_MAIN(TstFuma)
#include "tst_fuma.moc"
#include "support/module_state.h"
