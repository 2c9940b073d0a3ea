// Coding a list workbook into the list table: the specification cut, the catalogue match, the
// code digits, the run on a window with workbooks made by openpyxl and xlwt, its messages, and
// the saved workbook as openpyxl reads it back.

#include "catalogue/codes/lookup_lists.h"
#include "coding/gui/workbook_coding_run.h"
#include "coding/workbook_coding.h"
#include "core/state.h"
#include "salelist/list_fixture.h"
#include "support/books.h"
#include "support/scripted.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The five titles a list workbook needs; tests use the array as a complete title row.
const QJsonArray TITLES{"商品全名", "单位", "数量", "单价", "金额"};

// Every cell of the table as "r:c=text" lines, for comparing a whole table.
QStringList table_cells(QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            out << QStringLiteral("%1:%2=%3").arg(r).arg(c).arg(t->item(r, c) ? t->item(r, c)->text() : "<none>");
    return out;
}

// Fills every cell of `rows` rows with "old r c", so that a test can tell what a run wrote.
void fill_old(QTableWidget *t, int rows)
{
    // The row count is set first so that setItem has rows to fill; the columns are whatever the
    // fixture's table already has.
    t->setRowCount(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            t->setItem(r, c, new QTableWidgetItem(QStringLiteral("old %1 %2").arg(r).arg(c)));
}

// Finds the sheet named `sheet` in read_back's JSON and returns its "cells" object, keyed by
// references such as "G1"; an empty object if no sheet has that name.
QJsonObject cells_of(const QJsonObject &book, const QString &sheet)
{
    for (const QJsonValue &s : book.value("sheets").toArray())
        if (s.toObject().value("name").toString() == sheet)
            return s.toObject().value("cells").toObject();
    return {};
}

} // namespace

// Tests the pure helpers spec_cut, match_catalogue and code_digits with data rows. It then runs
// xinghaotable on a ListFixture window against generated workbooks, checking the table, the boxes,
// the progress bar and the saved file.
class TstWorkbookCoding : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void specCut_data();
    void specCut();
    void catalogueMatch_data();
    void catalogueMatch();
    void codeDigits_data();
    void codeDigits();
    void stopsBeforeAnyChange_data();
    void stopsBeforeAnyChange();
    void codesTheTableAndSavesTitles();
    void titleRowOnly();
    void allTitlesPresentLeavesFileAlone();

private:
    QTemporaryDir m_dir;
    // Numbers the files list1.xlsx, list2.xlsx, … so no two books share a path.
    int m_books = 0;
    // The sheet defaults to coding::LIST_SHEET and the suffix to ".xlsx"; an empty path comes back
    // when write_book fails.
    QString book(const QJsonArray &rows, const QString &sheet = coding::LIST_SHEET, const QString &suffix = ".xlsx")
    {
        const QString path = m_dir.filePath(QStringLiteral("list%1").arg(++m_books) + suffix);
        if (!write_book(path, {{sheet, rows}}))
            return QString();
        return path;
    }
};

void TstWorkbookCoding::init()
{
    // init runs before every test function, so an empty catalogue keeps one test's entries out of
    // the next.
    publish_catalogue({}, {});
}

void TstWorkbookCoding::specCut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cut");  // "<none>": column 3 is not written
    // The cut is the text up to the first Chinese character that follows a non-Chinese one; for
    // example "不锈钢M6螺丝" gives "不锈钢M6".
    QTest::newRow("latin before Chinese") << "M6x20螺丝" << "M6x20";
    QTest::newRow("Chinese before the latin belongs to it") << "不锈钢M6螺丝" << "不锈钢M6";
    QTest::newRow("cut character also at the start") << "螺母M6螺丝" << "螺母M6";
    QTest::newRow("no Chinese after the latin") << "螺丝M6" << "<none>";
    QTest::newRow("no Chinese at all") << "M6x20" << "<none>";
    // "None" is the text an empty cell yields, as the expected table rows show; it contains no
    // Chinese, so there is no cut.
    QTest::newRow("empty cell text") << "None" << "<none>";
    QTest::newRow("ideographic space counts as not Chinese") << "螺丝\u3000垫片" << "螺丝\u3000";
}

void TstWorkbookCoding::specCut()
{
    QFETCH(QString, name);
    QFETCH(QString, cut);
    QCOMPARE(coding::spec_cut(name).value_or(QStringLiteral("<none>")), cut);
}

void TstWorkbookCoding::catalogueMatch_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<int>("index");
    // The result is the index of the first catalogue name contained in the full name, -1 when none
    // is; empty names are passed over and letter case must match.
    QTest::newRow("first in list order, not the longest") << QStringList{"螺", "螺丝"} << "M6x20螺丝" << 0;
    QTest::newRow("name at the very start matches") << QStringList{"螺丝"} << "螺丝" << 0;
    QTest::newRow("empty catalogue name matches nothing") << QStringList{"", "螺丝"} << "M6螺丝" << 1;
    QTest::newRow("letter case counts") << QStringList{"abc"} << "xABCx" << -1;
    QTest::newRow("no name occurs") << QStringList{"螺钉"} << "M6螺丝" << -1;
}

void TstWorkbookCoding::catalogueMatch()
{
    QFETCH(QStringList, names);
    QFETCH(QString, fullName);
    QFETCH(int, index);
    QCOMPARE(coding::match_catalogue(fullName, names), index);
}

void TstWorkbookCoding::codeDigits_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("digits");  // "<none>": no whole number
    // Digits are kept as text, so a 19-digit code is not rounded through a double.
    QTest::newRow("leading zeros go") << "0123" << "123";
    QTest::newRow("19 digits stay exact") << "1090511030000000001" << "1090511030000000001";
    // Blanks around the code are trimmed, the ideographic space U+3000 included, and then the
    // leading zeros go.
    QTest::newRow("blanks around") << " 0001090\u3000" << "1090";
    QTest::newRow("all zeros") << "000" << "0";
    // A plus sign is dropped; a minus sign is kept, in front of the digits left after the zeros
    // go.
    QTest::newRow("plus sign") << "+12" << "12";
    QTest::newRow("minus sign") << "-012" << "-12";
    QTest::newRow("point") << "12.0" << "<none>";
    QTest::newRow("exponent") << "1e5" << "<none>";
    QTest::newRow("empty") << "" << "<none>";
    QTest::newRow("letters") << "10a" << "<none>";
    // Only ASCII digits count, so full-width digits give no code.
    QTest::newRow("full-width digits") << "１２" << "<none>";
}

void TstWorkbookCoding::codeDigits()
{
    QFETCH(QString, code);
    QFETCH(QString, digits);
    QCOMPARE(coding::code_digits(code).value_or(QStringLiteral("<none>")), digits);
}

void TstWorkbookCoding::stopsBeforeAnyChange_data()
{
    // The kind column chooses how the path handed to the run is made; see the if-chain in the
    // test.
    QTest::addColumn<QString>("kind");  // how the chosen workbook is made
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");  // the box's text contains it
    QTest::addColumn<int>("icon");

    // A valid data row, so that only the title row, the format, the path or the catalogue can stop
    // the run.
    const QJsonArray row{"M6螺丝", "个", 1, 2, 2};
    const int critical = QMessageBox::Critical;
    // An empty path or one of blanks gets the not-chosen text; a folder or an absent file gets the
    // not-found text.
    QTest::newRow("no list chosen") << "empty" << QJsonArray() << "文件不存在" << "还没选择清单文件！请选择清单文件。" << critical;
    QTest::newRow("blank path") << "blank" << QJsonArray() << "文件不存在" << "还没选择清单文件！请选择清单文件。" << critical;
    QTest::newRow("path to a folder") << "folder" << QJsonArray() << "文件不存在" << "所选择的清单文件不存在！请重新选择。" << critical;
    QTest::newRow("missing file") << "missing" << QJsonArray() << "文件不存在" << "所选择的清单文件不存在！请重新选择。" << critical;
    QTest::newRow("商品全名 after a blank")
        << "xlsx" << QJsonArray{QJsonArray{" 商品全名", "单位", "数量", "单价", "金额"}, row} << "Lumo发票"
        << "所选择的清单文件中没找到[商品全名]，请确认文件是否正确！" << critical;
    QTest::newRow("no amount column")
        << "xlsx" << QJsonArray{QJsonArray{"商品全名", "单位", "数量", "单价"}, row} << "Lumo发票"
        << "所选择的清单文件中没找到[金额]，请确认文件是否正确！" << critical;
    // The .xls book has complete titles and is still refused with the old-format text.
    QTest::newRow("xls cannot be saved") << "xls" << QJsonArray{TITLES, row} << "Lumo发票" << "旧版Excel格式（.xls）" << critical;
    // This catalogue code is no whole number; the box carries the Information icon, not Critical.
    QTest::newRow("catalogue code that is no whole number")
        << "bad code" << QJsonArray{TITLES, row} << "提示" << "商品编码“螺丝”的税收分类编码“10a”不是整数"
        << int(QMessageBox::Information);
    // The book is written with a sheet named Sheet1 instead of coding::LIST_SHEET.
    QTest::newRow("no worksheet 导出数据") << "other sheet" << QJsonArray{TITLES, row} << "提示" << "导出数据"
                                          << int(QMessageBox::Information);
}

void TstWorkbookCoding::stopsBeforeAnyChange()
{
    QFETCH(QString, kind);
    QFETCH(QJsonArray, rows);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);

    ListFixture f;
    // Three rows of "old r c" make any write to the table show up in the comparison below.
    fill_old(f.table(), 3);
    publish_catalogue({"螺丝"}, {"1090"});
    QString opened;
    if (kind == "blank")
        opened = "  ";
    else if (kind == "folder")
        opened = m_dir.path();
    else if (kind == "missing")
        opened = m_dir.filePath("none.xlsx");
    else if (kind == "xlsx")
        opened = book(rows);
    else if (kind == "bad code") {
        // Replaces the good catalogue published just above, for this row only.
        publish_catalogue({"螺丝"}, {"10a"});
        opened = book(rows);
    }
    else if (kind == "xls")
        opened = book(rows, coding::LIST_SHEET, ".xls");
    else if (kind == "other sheet")
        opened = book(rows, "Sheet1");
    // The snapshots taken here let the checks below prove that neither the file nor the table
    // changed.
    const QByteArray fileBefore = file_bytes(opened);
    const QStringList tableBefore = table_cells(f.table());

    ScriptedBoxes boxes;
    // The run takes the window, its list, its workers and the path of the chosen book.
    xinghaotable(f.w.get(), *f.w->qindan(), f.w->workers(), opened);

    // Exactly one box is expected: the run stops before it touches the table or the file.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, title);
    QVERIFY2(boxes.last().text.contains(text), qPrintable(boxes.last().text));
    QCOMPARE(int(boxes.last().icon), icon);
    QCOMPARE(table_cells(f.table()), tableBefore);
    QCOMPARE(file_bytes(opened), fileBefore);
    QVERIFY(f.w->frm_pbar->isHidden());
}

void TstWorkbookCoding::codesTheTableAndSavesTitles()
{
    ListFixture f;
    f.w->show();
    // Twenty old rows; the run must leave exactly the five data rows, each showing which columns
    // it wrote.
    fill_old(f.table(), 20);
    // "螺" comes first, so every 螺丝 row matches it and gets code "0123", read as 123, never
    // 1090511030000000001. "垫片" keeps its 19 digits once the leading zeros go.
    publish_catalogue({"螺", "螺丝", "垫片"}, {"0123", "1090511030000000001", "001090511030000000002"});
    // 商品全名 stands in columns 1 and 6: the rightmost is the one read.
    const QString opened = book({QJsonArray{"商品全名", "单位", "数量", "单价", "金额", "商品全名"},
                                QJsonArray{"旧名", "个", 10, 0.5, 5, "M6x20螺丝"},
                                QJsonArray{"旧名", "个", 3, 1.25, 3.75, "不锈钢M6螺丝"},
                                QJsonArray{"旧名", "只", 1, 2, 2, "螺母M6螺丝"},
                                QJsonArray{"旧名", "片", 100, 0.01, 1, "垫片"},
                                QJsonArray{"旧名", QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}});
    // The cells as read back before the run, to compare with the saved file after it.
    const QJsonObject before = cells_of(read_back(opened), coding::LIST_SHEET);
    // The run must fill the table without a single cellChanged signal, and must leave signals
    // unblocked when done.
    QSignalSpy changed(f.table(), &QTableWidget::cellChanged);
    QSignalSpy progress(f.w->pBar, &QProgressBar::valueChanged);

    ScriptedBoxes boxes;
    xinghaotable(f.w.get(), *f.w->qindan(), f.w->workers(), opened);

    // Columns 0-11; columns 7, 8 and 10 are never written, 1, 2 and 11 only on a match, 3 only
    // on a cut; column 9 gets the amount and 11 the acronym.
    const QStringList expected{
        "M6x20螺丝|螺|123|M6x20|个|10.0|0.5|old 0 7|old 0 8|5.0|old 0 10|L",
        "不锈钢M6螺丝|螺|123|不锈钢M6|个|3.0|1.25|old 1 7|old 1 8|3.75|old 1 10|L",
        "螺母M6螺丝|螺|123|螺母M6|只|1.0|2.0|old 2 7|old 2 8|2.0|old 2 10|L",
        "垫片|垫片|1090511030000000002|old 3 3|片|100.0|0.01|old 3 7|old 3 8|1.0|old 3 10|DP",
        "None|old 4 1|old 4 2|old 4 3|None|None|None|old 4 7|old 4 8|None|old 4 10|old 4 11",
    };
    // Twenty old rows become five. The last one has no full name in column 6, so its cells read
    // "None"; there is no match and no cut.
    QCOMPARE(f.table()->rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        QCOMPARE(f.rowText(r), expected.at(r));
    // The name and acronym columns are left-aligned, the code column centred.
    QCOMPARE(f.table()->item(0, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(f.table()->item(0, 2)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    QCOMPARE(f.table()->item(0, 11)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!f.table()->signalsBlocked());
    // Six sheet rows give the range 2 to 7; the last value shown is 6, the last data row.
    QCOMPARE(f.w->pBar->minimum(), 2);
    QCOMPARE(f.w->pBar->maximum(), 7);
    QCOMPARE(progress.last().at(0).toInt(), 6);
    QVERIFY(f.w->frm_pbar->isHidden());

    // The finishing box has no parent and a single OK button in the Yes role.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().title, QStringLiteral("Lumo发票"));
    QCOMPARE(boxes.last().text, QStringLiteral("数据整理完成！"));
    QCOMPARE(boxes.last().icon, QMessageBox::Information);
    QCOMPARE(boxes.last().buttons, QStringList{"确定"});
    QCOMPARE(boxes.last().roles, QList<QMessageBox::ButtonRole>{QMessageBox::YesRole});
    QVERIFY(!boxes.last().parent);

    // The saved workbook: the four titles at the right end, nothing below them, nothing else changed.
    QJsonObject after = cells_of(read_back(opened), coding::LIST_SHEET);
    // The header ends at column F, so the four new titles fill G to J in this order.
    const QStringList added{"G1=简码", "H1=规格", "I1=名称", "J1=编码"};
    for (const QString &cell : added) {
        const QString ref = cell.section('=', 0, 0);
        // take() removes each new title, so what is left must equal the cells from before the run.
        QCOMPARE(after.take(ref).toObject().value("value").toString(), cell.section('=', 1));
    }
    QCOMPARE(after, before);
}

void TstWorkbookCoding::titleRowOnly()
{
    ListFixture f;
    fill_old(f.table(), 4);
    QJsonArray rows;
    rows.append(TITLES);  // (a braced {TITLES} would copy TITLES itself)
    const QString opened = book(rows);
    ScriptedBoxes boxes;
    xinghaotable(f.w.get(), *f.w->qindan(), f.w->workers(), opened);
    // No data rows empties the table; a single sheet row gives a bar maximum of 2.
    QCOMPARE(f.table()->rowCount(), 0);
    QCOMPARE(f.w->pBar->maximum(), 2);
    QCOMPARE(boxes.last().text, QStringLiteral("数据整理完成！"));
    const QJsonObject after = cells_of(read_back(opened), coding::LIST_SHEET);
    // With the five titles in A to E, the new titles start at F, which puts 编码 in I1.
    QCOMPARE(after.value("I1").toObject().value("value").toString(), QStringLiteral("编码"));
}

void TstWorkbookCoding::allTitlesPresentLeavesFileAlone()
{
    ListFixture f;
    publish_catalogue({"螺丝"}, {"1090"});
    const QString opened = book({QJsonArray{"商品全名", "单位", "数量", "单价", "金额", "简码", "规格", "名称", "编码"},
                                QJsonArray{"M6螺丝", "个", 1, 2, 2, QJsonValue(), "6mm"},
                                QJsonArray{"M8螺丝", "个", 1, 2, 2}});
    // All nine titles are present, so nothing is added and the file bytes must stay the same.
    const QByteArray before = file_bytes(opened);
    ScriptedBoxes boxes;
    xinghaotable(f.w.get(), *f.w->qindan(), f.w->workers(), opened);
    QCOMPARE(boxes.last().text, QStringLiteral("数据整理完成！"));
    QCOMPARE(file_bytes(opened), before);
    // A specification in the workbook keeps column 3 unwritten; an empty one gets the cut.
    QVERIFY(!f.table()->item(0, 3));
    QCOMPARE(f.table()->item(1, 3)->text(), QStringLiteral("M8"));
    // The 螺丝 catalogue entry gives code 1090 even on the row whose specification was cut.
    QCOMPARE(f.table()->item(1, 2)->text(), QStringLiteral("1090"));
}

QTEST_MAIN(TstWorkbookCoding)
#include "tst_workbook_coding.moc"
