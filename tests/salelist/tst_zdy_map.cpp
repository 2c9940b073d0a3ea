// The rules of the column-mapping dialog without its widgets: which preview row is the title
// row, which title each field gets at first, the column map of OK, and the preview itself.

#include "reader_run.h"
#include "salelist/zdy_map.h"

#include <QtTest>

namespace {

// Builds a PreviewRow from plain texts and numbers the cells from firstColumn upward, so row({"a",
// "b"}, 3) gives a@3 and b@4.
PreviewRow row(const QStringList &texts, int firstColumn = 1)
{
    PreviewRow r;
    int c = firstColumn;
    for (const QString &t : texts)
        r.append(PreviewCell{t, c++});
    return r;
}

// Flattens a preview into one string so a single QCOMPARE checks it. Each cell becomes
// text@column, cells are joined by commas and rows by " / ". An empty row therefore leaves nothing
// between two separators, as in "… /  / ".
QString show(const QList<PreviewRow> &rows)
{
    QStringList out;
    for (const PreviewRow &r : rows) {
        QStringList cells;
        for (const PreviewCell &c : r)
            cells << QStringLiteral("%1@%2").arg(c.text).arg(c.column);
        out << cells.join(',');
    }
    return out.join(" / ");
}

} // namespace

using Preview = QList<PreviewRow>;
using ColumnMap = QMap<QString, int>;
// These declarations let QTest::addColumn and QFETCH carry whole previews and single rows as data
// columns.
Q_DECLARE_METATYPE(Preview)
Q_DECLARE_METATYPE(PreviewRow)

class TstZdyMap : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void titleRow_data();
    void titleRow();
    void initialTitles_data();
    void initialTitles();
    void columnMap_data();
    void columnMap();
    void titlesLine();
    void preview_data();
    void preview();

private:
    // Holds the workbook files that initTestCase creates. preview reads them through path(), so
    // every preview row depends on make having succeeded first.
    ListFiles m_files;
};

void TstZdyMap::initTestCase()
{
    QString error;
    // A failure here stops the test case before any slot runs and reports make's own error text.
    QVERIFY2(m_files.make(&error), qPrintable(error));
}

void TstZdyMap::titleRow_data()
{
    QTest::addColumn<Preview>("preview");
    QTest::addColumn<int>("index"); // -1: none
    const PreviewRow titles = row({"商品名称", "单位", "数量"});
    // The title row is at index 0 and again at index 2. The expected 2 shows that the last
    // qualifying row wins.
    QTest::newRow("the last qualifying row") << Preview{titles, {}, titles, {}, {}} << 2;
    // A single cell holding both words qualifies, so the search is not limited to two separate
    // cells.
    QTest::newRow("one text with both words") << Preview{{}, row({"数量单位"}), {}, {}, {}} << 1;
    QTest::newRow("数量 without 单位") << Preview{row({"数量", "单价"}), {}, {}, {}, {}} << -1;
    // Both words count as parts of longer texts, even one with a trailing blank.
    QTest::newRow("words inside longer titles") << Preview{row({"基本单位 ", "销售数量"}), {}, {}, {}, {}} << 0;
    QTest::newRow("empty preview rows") << Preview{{}, {}, {}, {}, {}} << -1;
}

void TstZdyMap::titleRow()
{
    QFETCH(Preview, preview);
    QFETCH(int, index);
    const std::optional<int> got = salelist::detect_title_row(preview);
    // value_or(-1) turns the empty optional into the -1 that the data rows use for "no title row".
    QCOMPARE(got.value_or(-1), index);
}

// Fields in mapping order: 商品全名, 货物或应税劳务名称, 单位, 数量, 单价(含税或不含税), 规格型号.
void TstZdyMap::initialTitles_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("expected");
    // Six empty saved titles, one per field, so no saved title applies and every field falls back
    // to detection.
    const QStringList none{"", "", "", "", "", ""};
    QTest::newRow("商品名称 before 商品全名")
        << QStringList{"客户名称", "商品名称", "商品全名", "单位", "数量", "单价"} << none
        << QStringList{"商品名称", "", "单位", "数量", "单价", ""};
    QTest::newRow("the last 名称 when nothing better")
        << QStringList{"客户名称", "仓库名称"} << none << QStringList{"仓库名称", "", "", "", "", ""};
    QTest::newRow("单位 equal beats containing")
        << QStringList{"计量单位", "单位"} << none << QStringList{"", "", "单位", "", "", ""};
    QTest::newRow("the last containing 单位")
        << QStringList{"计量单位", "辅助单位"} << none << QStringList{"", "", "辅助单位", "", "", ""};
    QTest::newRow("销售数量 equal")
        << QStringList{"赠品数量", "销售数量", "数量"} << none << QStringList{"", "", "", "销售数量", "", ""};
    QTest::newRow("数量 equal first") << QStringList{"数量", "赠品数量"} << none << QStringList{"", "", "", "数量", "", ""};
    QTest::newRow("the last 单价") << QStringList{"单价", "含税单价"} << none << QStringList{"", "", "", "", "含税单价", ""};
    QTest::newRow("the last 规格 or 型号") << QStringList{"规格", "型号"} << none << QStringList{"", "", "", "", "", "型号"};
    QTest::newRow("产品型号") << QStringList{"产品型号"} << none << QStringList{"", "", "", "", "", "产品型号"};
    QTest::newRow("单位 with a blank only contains")
        << QStringList{"单位 ", "数量"} << none << QStringList{"", "", "单位 ", "数量", "", ""};
    // The saved titles 品名 and 件数 are not in the row, so their fields end up empty rather than
    // detected. Field 0 stays empty even though 商品名称 is present. 税收名称 is present and kept, and the
    // unsaved 单位 is detected.
    QTest::newRow("saved titles win and must be in the row")
        << QStringList{"商品名称", "税收名称", "单位", "数量"} << QStringList{"品名", "税收名称", "", "件数", "", ""}
        << QStringList{"", "税收名称", "单位", "", "", ""};
}

void TstZdyMap::initialTitles()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, saved);
    QFETCH(QStringList, expected);
    QCOMPARE(salelist::initial_titles(titles, saved), expected);
}

void TstZdyMap::columnMap_data()
{
    QTest::addColumn<QStringList>("fieldTitles");
    QTest::addColumn<PreviewRow>("titleRow");
    QTest::addColumn<int>("index");
    QTest::addColumn<ColumnMap>("expected");

    // Column 2 is skipped, so the expected map only holds if the cells' sheet columns are used
    // rather than their positions in the row.
    PreviewRow gap{{"商品名称", 1}, {"单位", 3}, {"数量", 4}, {"单价", 5}};
    // An empty field title and 型号, which the row lacks, both map to 0. The title index 1 is stored
    // as titleRow 2, one higher.
    QTest::newRow("columns keep their sheet column")
        << QStringList{"商品名称", "", "单位", "数量", "单价", "型号"} << gap << 1
        << ColumnMap{{"商品全名", 1}, {"货物或应税劳务名称", 0}, {"单位", 3}, {"数量", 4}, {"单价(含税或不含税)", 5},
                     {"规格型号", 0}, {"titleRow", 2}};
    PreviewRow twice = row({"a", "单位", "数量", "单价", "单位"});
    // 单位 stands at columns 2 and 5, and all three fields that ask for it get 2, the first match.
    QTest::newRow("the first of two equal titles; one title for two fields")
        << QStringList{"单位", "单位", "单位", "数量", "单价", ""} << twice << 4
        << ColumnMap{{"商品全名", 2}, {"货物或应税劳务名称", 2}, {"单位", 2}, {"数量", 3}, {"单价(含税或不含税)", 4},
                     {"规格型号", 0}, {"titleRow", 5}};
    // The cells start at column 3, so 单位 maps to 3 and 数量 to 4. Index 0 becomes titleRow 1.
    PreviewRow blanks = row({" 单位 ", "数量"}, 3);
    QTest::newRow("a title with blanks maps like any other")
        << QStringList{"", "", " 单位 ", "数量", "", ""} << blanks << 0
        << ColumnMap{{"商品全名", 0}, {"货物或应税劳务名称", 0}, {"单位", 3}, {"数量", 4}, {"单价(含税或不含税)", 0},
                     {"规格型号", 0}, {"titleRow", 1}};
}

void TstZdyMap::columnMap()
{
    QFETCH(QStringList, fieldTitles);
    QFETCH(PreviewRow, titleRow);
    QFETCH(int, index);
    QFETCH(ColumnMap, expected);
    QCOMPARE(salelist::column_map(fieldTitles, titleRow, index), expected);
}

void TstZdyMap::titlesLine()
{
    // Each title is followed by " | ", including the last one. An empty list gives an empty
    // string.
    QCOMPARE(salelist::titles_line({"商品名称", "单位", "数量"}), QString("商品名称 | 单位 | 数量 | "));
    QCOMPARE(salelist::titles_line({}), QString());
}

// The preview of a workbook: rows 1 to 5, cells with a value from column A to the used range's
// last column, each with its sheet column; numbers by the cell-text rule.
void TstZdyMap::preview_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zdy.xlsx") << "zdy.xlsx"
                              << "某公司销售单@1 / 客户名称@1,商品名称@2,货物名称@3,计量单位@4,销售数量@5,含税单价@6,规格@7"
                                 " / 甲@1,DN20钢管@2, 钢管 @3,米@4,2.0@5,12.5@6 / 乙@1,DN20钢管@2,钢管子@3,米@4,1.0@5,"
                                 "12.5@6,Q235@7 / 丙@1,M6不锈钢螺丝@2,个@4,3.0@5,0.3@6";
    QTest::newRow("xls the same") << "zdy.xls"
                                  << "某公司销售单@1 / 客户名称@1,商品名称@2,货物名称@3,计量单位@4,销售数量@5,含税单价@6,规格@7"
                                     " / 甲@1,DN20钢管@2, 钢管 @3,米@4,2.0@5,12.5@6 / 乙@1,DN20钢管@2,钢管子@3,米@4,1.0@5,"
                                     "12.5@6,Q235@7 / 丙@1,M6不锈钢螺丝@2,个@4,3.0@5,0.3@6";
    // The workbook has only a title row, yet the preview still holds five lists, the four after it
    // empty.
    QTest::newRow("two rows: five lists") << "title_only.xlsx" << "行号@1,商品全名@2,规格@3,单位@4,数量@5,单价@6 /  /  /  / ";
    // A formula cell with empty text keeps its place as @3 and @7 in the first data row. The
    // second data row has no such cell at column 3 or 7, so nothing is listed there.
    QTest::newRow("empty text of a formula is a value") << "empty_texts.xlsx"
                                                        << "行号@1,商品全名@2,规格@3,单位@4,数量@5,单价@6,货物名称@7 / "
                                                           "1.0@1,DN20钢管@2,@3,米@4,2.0@5,12.5@6,@7 / "
                                                           "2.0@1,DN20钢管@2,米@4,2.0@5,12.5@6 /  / ";
}

void TstZdyMap::preview()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    const Preview rows = salelist::read_preview(m_files.path(file));
    // Five rows are expected for every workbook, whatever its size.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(show(rows), expected);
}

QTEST_GUILESS_MAIN(TstZdyMap)
#include "tst_zdy_map.moc"
