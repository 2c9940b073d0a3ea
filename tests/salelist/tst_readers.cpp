// The sales-list readers end to end on workbooks written by openpyxl and xlwt: the rows of each
// layout, progress, the messages that stop a read, the questions about bad rows, and merging.

#include "catalogue/codes/lookup_lists.h"
#include "platform/workbook/new_workbook.h"
#include "reader_run.h"
#include "salelist/pricing.h"
#include "salelist/rows.h"

#include <QtTest>

namespace {

const QString C1 = "C1", C2 = "C2";

QList<int> range(int first, int last)
{
    QList<int> out;
    for (int m = first; m <= last; ++m)
        out << m;
    return out;
}

using ColumnMap = QMap<QString, int>;

} // namespace

class TstReaders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layouts_data();
    void layouts();
    void stops_data();
    void stops();
    void detailNamesTheFile_data();
    void detailNamesTheFile();
    void questions_data();
    void questions();
    void emptyTexts_data();
    void emptyTexts();
    void edgeRows();
    void digitsOfOtherScripts();
    void trailingRows_data();
    void trailingRows();
    void tooLong_data();
    void tooLong();
    void stopWhileAsking();
    void merging_data();
    void merging();
    void catalogueIsTheCopy();
    void longListInSheetOrder_data();
    void longListInSheetOrder();

private:
    salelist::ReadJob job(const QString &file, const QString &layout, const QString &rate = "0.13") const
    {
        return salelist::ReadJob{m_files.path(file), salelist::layout_from_code(layout), rate,
                                 layout == "zdy" ? zdy_map() : QMap<QString, int>{}};
    }
    ListFiles m_files;
};

void TstReaders::initTestCase()
{
    QString error;
    QVERIFY2(m_files.make(&error), qPrintable(error));
}

// Each layout as xlsx and as xls: the exact rows, the progress maximum (the used range's last
// row), one progress value per sheet row below the title row, update_date last.
void TstReaders::layouts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("titleRow");
    QTest::addColumn<int>("lastRow");
    QTest::addColumn<ListRows>("expected");

    const ListRows bz{
        // The item name keeps its blanks; the exact look-up trims them.
        read_row("-", " 钢管 ", "C1", "DN20", "米", "3.0", "12.5"),
        // A text cell 4 stays "4"; no specification cell: empty, never derived in bz.
        read_row("-", "螺丝", "C2", "", "个", "4", "0.5"),
        // Sheet row 4 has no name and is dropped without a question. A price "10.0 " keeps its blank.
        read_row("-", "钢管子", "", "10kg", "根", "2.0", "10.0 "),
        read_row("-", "螺丝", "C2", "", "个", "6.0", "0.5"),
    };
    const ListRows xs{
        read_row("DN20钢管", "钢管", "C1", "DN20", "米", "2.0", "12.5"),
        read_row("M6不锈钢螺丝", "不锈钢螺丝", "C3", "M6", "个", "10.0", "0.3"),
        read_row("水泥砂石", "砂石", "C5", "50kg", "袋", "5.0", "20.0"),
        read_row("DN20钢管", "钢管", "C1", "另一规格", "米", "3.0", "12.5"),
        read_row("砂石水泥混合料", "水泥", "C4", "", "吨", "1.5", "300.0"),
    };
    const ListRows hz{
        read_row("M8螺母", "", "", "M8", "个", "100.0", "0.2"),
        read_row("尺寸：M6 螺丝", "螺丝", "C2", "尺寸：M6 ", "个", "50.0", "0.1"),
        read_row("纸A4纸", "", "", "", "包", "2.0", "25.0"),
    };
    const ListRows zdy{
        // The tax name is looked up exactly (trimmed); the specification is cut from the full name.
        read_row("DN20钢管", "钢管", "C1", "DN20", "米", "2.0", "12.5"),
        // A tax name the catalogue lacks: no name, no code, the full name is not searched.
        read_row("DN20钢管", "", "", "Q235", "米", "1.0", "12.5"),
        read_row("M6不锈钢螺丝", "不锈钢螺丝", "C3", "M6", "个", "3.0", "0.3"),
        // No name at all: kept, with "-" as full name.
        read_row("-", "", "", "", "个", "1.0", "5.0"),
    };
    for (const QString ext : {"xlsx", "xls"}) {
        QTest::addRow("bz %s", qPrintable(ext)) << "bz." + ext << "bz" << 1 << 6 << bz;
        QTest::addRow("xs %s", qPrintable(ext)) << "xs." + ext << "xs" << 1 << 6 << xs;
        QTest::addRow("hz %s", qPrintable(ext)) << "hz." + ext << "hz" << 2 << 5 << hz;
        QTest::addRow("zdy %s", qPrintable(ext)) << "zdy." + ext << "zdy" << 2 << 6 << zdy;
    }
    // Two columns titled 单位: the right-hand one.
    QTest::newRow("rightmost title") << "rightmost_unit.xlsx" << "bz" << 1 << 2
                                     << ListRows{read_row("-", "钢管", "C1", "", "右", "1.0", "1.0")};
}

void TstReaders::layouts()
{
    QFETCH(QString, name);
    QFETCH(QString, layout);
    QFETCH(int, titleRow);
    QFETCH(int, lastRow);
    QFETCH(ListRows, expected);

    const ReadLog log = run_reader(make_reader(job(name, layout)));
    QVERIFY(log.finished);
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join("\n")));
    QVERIFY(log.rows);
    QCOMPARE(show_rows(*log.rows), show_rows(expected));
    QCOMPARE(log.maximum, lastRow);
    QCOMPARE(log.values, range(titleRow + 1, lastRow));
    QCOMPARE(log.events.first(), QStringLiteral("max %1").arg(lastRow));
    QCOMPARE(log.events.last(), QStringLiteral("rows %1").arg(expected.size()));
}

// Workbooks and column maps that end the read with a message, or read no row: every message
// ("code|kind|detail"), and the number of rows handed over (-1: no update_date, so the list
// table keeps what it showed).
void TstReaders::stops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<ColumnMap>("map");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");

    const QMap<QString, int> none;
    const QStringList noTitle{"row_title|C1|2"};
    QTest::newRow("bz title in B1") << "title_in_b1.xlsx" << "bz" << none << "0.13" << noTitle << -1;
    QTest::newRow("bz title only in A5") << "title_in_a5.xlsx" << "bz" << none << "0.13" << noTitle << -1;
    QTest::newRow("number in A1 marks nothing") << "title_number.xlsx" << "bz" << none << "0.13" << noTitle << -1;
    QTest::newRow("bz without name and unit: only the name")
        << "bz_no_name_no_unit.xlsx" << "bz" << none << "0.13" << QStringList{"no_spqm|C1|"} << -1;
    QTest::newRow("bz 单位 with a blank is no unit column")
        << "bz_no_unit.xlsx" << "bz" << none << "0.13" << QStringList{"no_danwei|C1|"} << -1;
    QTest::newRow("bz 单价 with a blank or a suffix is no price column")
        << "bz_price_blank_title.xlsx" << "bz" << none << "0.13" << QStringList{"no_danjia|C1|"} << -1;
    QTest::newRow("hz without 销售数量")
        << "hz_no_sales_qty.xlsx" << "hz" << none << "0.13" << QStringList{"no_shuliang|C1|【销售数量】"} << -1;
    QTest::newRow("xs without 数量")
        << "xs_no_qty.xlsx" << "xs" << none << "0.13" << QStringList{"no_shuliang|C1|【数量】"} << -1;
    QTest::newRow("hz titles read as xs") << "hz_titles.xlsx" << "xs" << none << "0.13"
                                          << QStringList{"no_danwei|C1|"} << -1;
    QTest::newRow("no layout yet finds no column") << "xs.xlsx" << "" << none << "0.13"
                                                   << QStringList{"no_spqm|C1|"} << -1;

    QMap<QString, int> noQty = zdy_map();
    noQty["数量"] = 0;
    QMap<QString, int> noPrice = zdy_map();
    noPrice["单价(含税或不含税)"] = 0;
    QMap<QString, int> zeroTitle = zdy_map();
    zeroTitle["titleRow"] = 0;
    QMap<QString, int> noTitleKey = zdy_map();
    noTitleKey.remove("titleRow");
    QMap<QString, int> noNames = zdy_map();
    noNames["商品全名"] = 0;
    noNames["货物或应税劳务名称"] = 0;
    QMap<QString, int> farPrice = zdy_map();
    farPrice["单价(含税或不含税)"] = 40;
    QTest::newRow("zdy quantity unmapped") << "zdy.xlsx" << "zdy" << noQty << "0.13"
                                           << QStringList{"no_shuliang|C1|【数量】"} << -1;
    QTest::newRow("zdy price unmapped") << "zdy.xlsx" << "zdy" << noPrice << "0.13"
                                        << QStringList{"no_danjia|C1|"} << -1;
    QTest::newRow("zdy title row 0") << "zdy.xlsx" << "zdy" << zeroTitle << "0.13" << noTitle << -1;
    QTest::newRow("zdy map without title row")
        << "zdy.xlsx" << "zdy" << noTitleKey << "0.13" << QStringList{"cuo_qindanfile|C1|没有字段对应设置。"} << -1;
    QTest::newRow("zdy without name columns reads every row") << "zdy.xlsx" << "zdy" << noNames << "0.13"
                                                              << QStringList{} << 4;
    QTest::newRow("zdy price beyond the used range asks on every row")
        << "zdy.xlsx" << "zdy" << farPrice << "0.13"
        << QStringList{"no_value_danjia|C2|3"} << -1; // the script answers 中止

    QTest::newRow("title row only") << "title_only.xlsx" << "xs" << none << "0.13" << QStringList{} << 0;
    QTest::newRow("no rows: an empty rate is never read")
        << "title_only.xlsx" << "xs" << none << "" << QStringList{} << 0;
    QTest::newRow("empty rate") << "xs.xlsx" << "xs" << none << ""
                                << QStringList{"cuo_qindanfile|C1|税率“”不是数字。"} << -1;
    QTest::newRow("the first worksheet is read") << "two_sheets.xlsx" << "xs" << none << "0.13" << QStringList{}
                                                 << 1;
}

void TstReaders::stops()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(ColumnMap, map);
    QFETCH(QString, rate);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);

    salelist::ReadJob j = job(file, layout, rate);
    if (layout == "zdy")
        j.columns = map;
    const ReadLog log = run_reader(make_reader(j));
    QVERIFY(log.finished);
    QCOMPARE(log.messages, messages);
    QCOMPARE(log.rows ? log.rows->size() : -1, rows);
    if (rows < 0)
        QVERIFY(!log.events.last().startsWith("rows"));
}

// A file that cannot be read: C1 cuo_qindanfile with a text that names the file.
void TstReaders::detailNamesTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("missing") << "nofile.xlsx";
    QTest::newRow("damaged zip") << "corrupt.xlsx";
    QTest::newRow("no workbook") << "notes.xlsx";
}

void TstReaders::detailNamesTheFile()
{
    QFETCH(QString, file);
    const ReadLog log = run_reader(make_reader(job(file, "xs")));
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.messages.first().startsWith("cuo_qindanfile|C1|"), qPrintable(log.messages.first()));
    QVERIFY2(log.messages.first().contains(file), qPrintable(log.messages.first()));
    QVERIFY(!log.rows);
}

// bad_rows.xlsx (xs): row 3 blank, row 4 quantity "abc", row 5 price "3.abc" (passes the loose
// test, is no number), row 6 quantity "1,234.50" (the same), row 7 no name (dropped silently).
void TstReaders::questions_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");
    const QStringList all{"no_value_danjia|C2|3", "no_value_shuliang|C2|4", "no_value_danjia|C2|5",
                          "no_value_shuliang|C2|6"};
    QTest::newRow("跳过继续 to all") << QList<bool>{true, true, true, true} << all << 2;
    QTest::newRow("中止 at the second") << QList<bool>{true, false} << QStringList(all.mid(0, 2)) << -1;
    QTest::newRow("中止 at the first") << QList<bool>{false} << QStringList(all.mid(0, 1)) << -1;
}

void TstReaders::questions()
{
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);
    const ReadLog log = run_reader(make_reader(job("bad_rows.xlsx", "xs")), answers);
    QCOMPARE(log.messages, messages);
    QCOMPARE(log.rows ? log.rows->size() : -1, rows);
    if (rows > 0) {
        QCOMPARE(show_rows(*log.rows), show_rows({read_row("DN20钢管", "钢管", "C1", "DN20", "米", "2.0", "12.5"),
                                                  read_row("水泥", "水泥", "C4", "", "袋", "1.0", "20.0")}));
        QCOMPARE(log.values, range(2, 8)); // skipped rows count too
    }
    // Stopped: nothing after the last question.
    if (rows < 0)
        QVERIFY(log.events.last().startsWith("msg "));
}

// A cell holding the empty text (a formula's result) is not an empty cell: xs keeps an empty
// specification, zdy derives it; an empty tax name in zdy falls back to the full-name search.
void TstReaders::emptyTexts_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<ListRows>("expected");
    QTest::newRow("xs") << "xs"
                        << ListRows{read_row("DN20钢管", "钢管", "C1", "", "米", "2.0", "12.5"),
                                    read_row("DN20钢管", "钢管", "C1", "DN20", "米", "2.0", "12.5")};
    QTest::newRow("zdy") << "zdy"
                         << ListRows{read_row("DN20钢管", "钢管", "C1", "DN20", "米", "2.0", "12.5"),
                                     read_row("DN20钢管", "钢管", "C1", "DN20", "米", "2.0", "12.5")};
}

void TstReaders::emptyTexts()
{
    QFETCH(QString, layout);
    QFETCH(ListRows, expected);
    salelist::ReadJob j = job("empty_texts.xlsx", layout);
    j.columns = {{"商品全名", 2}, {"货物或应税劳务名称", 7}, {"单位", 4}, {"数量", 5}, {"单价(含税或不含税)", 6},
                 {"规格型号", 3}, {"titleRow", 1}};
    const ReadLog log = run_reader(make_reader(j));
    QVERIFY(log.rows);
    QCOMPARE(show_rows(*log.rows), show_rows(expected));
}

// Rows at the edges of the checks (edge_rows.xlsx, xs): a name of one blank is a name, an empty
// unit reads "None", zero and negative numbers pass, a text name "None" is no name, 1e+16 as
// text fails the loose test while 1e-05 passes, and a numeric specification gives its cell text.
void TstReaders::edgeRows()
{
    const ReadLog log = run_reader(make_reader(job("edge_rows.xlsx", "xs")), {true});
    QCOMPARE(log.messages, QStringList{"no_value_shuliang|C2|5"});
    QVERIFY(log.rows);
    QCOMPARE(show_rows(*log.rows), show_rows({read_row(" ", "", "", "", "None", "0.0", "5.0"),
                                              read_row("钢管", "钢管", "C1", "", "米", "-2.0", "-1.5"),
                                              read_row("螺丝", "螺丝", "C2", "100.0", "个", "1.0", "1e-05")}));
}

// Quantities and prices written in full-width or Arabic-Indic digits (digit_rows.xlsx, xs) are
// numbers: they raise no question, keep their texts and are priced by what their digits mean.
// A superscript two passes the loose test but is no number: its row is asked about.
void TstReaders::digitsOfOtherScripts()
{
    const ReadLog log = run_reader(make_reader(job("digit_rows.xlsx", "xs")), {true});
    QCOMPARE(log.messages, QStringList{"no_value_shuliang|C2|4"});
    QVERIFY(log.rows);
    QCOMPARE(show_rows(*log.rows), show_rows({read_row("钢管", "钢管", "C1", "", "米", "１２", "１２.５"),
                                              read_row("螺丝", "螺丝", "C2", "", "个", "٣", "0.5")}));
    const salelist::PricedList priced = salelist::price_list(*log.rows, salelist::Mode::TaxIncluded);
    QCOMPARE(priced.rows.at(0)[salelist::C_HSJE], QStringLiteral("150.00"));
    QCOMPARE(priced.rows.at(0)[salelist::C_HSDJ], QStringLiteral("12.5"));
    QCOMPARE(priced.rows.at(1)[salelist::C_HSJE], QStringLiteral("1.50"));
}

// The rows below the last one that holds a value are not read, however far the used range
// reaches through cells that carry only a style; a value anywhere in a row, in a column of the
// list or not, keeps that row and the rows above it. The longest list read has 500,000 data
// rows: the 中止 at the first question shows that it got past the check of tooLong.
void TstReaders::trailingRows_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("maximum");
    QTest::newRow("style in A9") << "styled_tail.xlsx" << QList<bool>{} << QStringList{} << 1 << 2;
    QTest::newRow("style in the last cell, xlsx") << "styled_far.xlsx" << QList<bool>{} << QStringList{} << 1 << 2;
    QTest::newRow("style in the last cell, xls") << "styled_far.xls" << QList<bool>{} << QStringList{} << 1 << 2;
    QTest::newRow("note below the list") << "note_below.xlsx" << QList<bool>{true, true, true}
                                         << QStringList{"no_value_danjia|C2|3", "no_value_danjia|C2|4",
                                                        "no_value_danjia|C2|5"}
                                         << 1 << 5;
    QTest::newRow("500,000 data rows are read") << "note_at_500001.xlsx" << QList<bool>{false}
                                                << QStringList{"no_value_danjia|C2|3"} << -1 << 500001;
}

void TstReaders::trailingRows()
{
    QFETCH(QString, file);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(int, rows);
    QFETCH(int, maximum);
    const ReadLog log = run_reader(make_reader(job(file, "xs")), answers);
    QVERIFY(log.finished);
    QCOMPARE(log.messages, messages);
    QCOMPARE(log.rows ? log.rows->size() : -1, rows);
    QCOMPARE(log.maximum, maximum);
    if (rows > 0)
        QCOMPARE(show_rows(*log.rows), show_rows({read_row("水泥", "水泥", "C4", "", "袋", "1.0", "20.0")}));
}

// A list that reaches more than 500,000 rows below its title row is refused before anything is
// read (no progress maximum, no rows). Where that many rows hold something, the message says
// so; where empty rows stretch a shorter list down to a stray value, it names that value's cell.
// The tall lists are made by make_tall_list.py (last row, rows left empty): item in row 2, a
// note in column H of every other row from 3 down.
void TstReaders::tooLong_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tall");
    QTest::addColumn<QString>("message");
    const QString tail = "超过了一次最多读入的 500000 行。请删除该单元格或其上方的空行后再读入。";
    QTest::newRow("a note 500,000 rows below the item")
        << "note_at_500002.xlsx" << QStringList{}
        << "清单只有 2 行有内容，但最后一个有内容的单元格在 H500002（第 500002 行），使清单跨越 500001 行，" + tail;
    QTest::newRow("a value in the last cell of the sheet")
        << "stray_far.xlsx" << QStringList{}
        << "清单只有 2 行有内容，但最后一个有内容的单元格在 XFD1048576（第 1048576 行），使清单跨越 1048575 行，"
               + tail;
    QTest::newRow("500,000 rows with content, two rows empty")
        << "tall_500000.xlsx" << QStringList{"500003", "3", "4"}
        << "清单只有 500000 行有内容，但最后一个有内容的单元格在 H500003（第 500003 行），使清单跨越 500002 行，"
               + tail;
    // The rows that hold something are counted, not the rows spanned.
    QTest::newRow("500,001 rows with content") << "tall_500001.xlsx" << QStringList{"500003", "3"}
                                               << "清单有 500001 行数据，超过了一次最多读入的 500000 行。"
                                                  "请把清单分成几个文件，分别读入。";
}

void TstReaders::tooLong()
{
    QFETCH(QString, file);
    QFETCH(QStringList, tall);
    QFETCH(QString, message);
    if (!tall.isEmpty()) {
        const PyResult made =
            run_python(QStringLiteral(TEST_SOURCE_DIR "/make_tall_list.py"), QStringList{m_files.path(file)} + tall);
        QVERIFY2(made.ok, qPrintable(made.err));
    }
    const ReadLog log = run_reader(make_reader(job(file, "xs")));
    QVERIFY(log.finished);
    QCOMPARE(log.messages, QStringList{"cuo_qindanfile|C1|" + message});
    QVERIFY(!log.rows);
    QCOMPARE(log.maximum, -1);
}

// A stop request while the reader waits for an answer (the window closes): the wait ends as
// 中止 and nothing is handed over.
void TstReaders::stopWhileAsking()
{
    salelist::Reader *reader = make_reader(job("bad_rows.xlsx", "xs"));
    QObject context;
    QObject::connect(reader, &Worker::message_signal, &context, [reader] { reader->requestStop(); });
    bool handed = false;
    QObject::connect(reader, &ReaderWorker::update_date, &context, [&handed] { handed = true; });
    reader->start();
    QTRY_VERIFY_WITH_TIMEOUT(reader->isFinished(), 30000);
    QCoreApplication::processEvents();
    QVERIFY(!handed);
    delete reader;
}

// The merge flag through the reader: equal items are added into the first of them.
void TstReaders::merging_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("hebin");
    QTest::addColumn<QStringList>("quantities");
    QTest::newRow("bz off") << "bz.xlsx" << "bz" << false << QStringList{"3.0", "4", "2.0", "6.0"};
    // 螺丝 of rows 3 and 6: the text 4 and the number 6 add to 10.0.
    QTest::newRow("bz on") << "bz.xls" << "bz" << true << QStringList{"3.0", "10.0", "2.0"};
    // DN20钢管 of rows 2 and 5, although their specifications differ.
    QTest::newRow("xs on") << "xs.xlsx" << "xs" << true << QStringList{"5.0", "10.0", "5.0", "1.5"};
    // Equal full names and prices in zdy but different item names: nothing merges.
    QTest::newRow("zdy on") << "zdy.xlsx" << "zdy" << true << QStringList{"2.0", "1.0", "3.0", "1.0"};
}

void TstReaders::merging()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(bool, hebin);
    QFETCH(QStringList, quantities);
    const ReadLog log = run_reader(make_reader(job(file, layout), hebin));
    QVERIFY(log.rows);
    QStringList got;
    for (const ListRow &row : *log.rows)
        got << row.at(F_SL).toString();
    QCOMPARE(got, quantities);
}

// The reader looks codes up in the copy it was given, not in the lists as they are later.
void TstReaders::catalogueIsTheCopy()
{
    publish_catalogue({"钢管"}, {"OLD"});
    salelist::Reader *reader = make_reader(job("xs.xlsx", "xs"), false, catalogue_copy());
    publish_catalogue({"钢管", "水泥"}, {"NEW", "NEW"});
    const ReadLog log = run_reader(reader);
    QVERIFY(log.rows);
    QCOMPARE(log.rows->at(0).at(F_BM).toString(), QString("OLD"));
    QCOMPARE(log.rows->at(4).at(F_MC).toString(), QString()); // 水泥 was not in the copy
    publish_catalogue({}, {});
}

namespace {

// A list long enough to be read by several threads: 45,000 data rows (sheet rows 2 to 45,001)
// in the xs layout. Row r holds "甲货<r>" in 个 at 1.5 with the quantity r % 7 + 1, except:
// row 3 and row 40,000 hold the same DN20钢管 (merged when asked to), row 100 and row 44,000
// have the price "abc", row 15,000 the quantity "x", row 30,000 no name; with `nameless`, rows
// 2 to 20,001 have no name either (except row 100). A row without a name is dropped only after
// its price and quantity passed.
constexpr int LONG_LAST_ROW = 45001;

void write_long_list(const QString &path, bool nameless)
{
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("清单"));
    const QStringList titles{"行号", "商品全名", "规格", "单位", "数量", "单价", "金额"};
    for (int c = 0; c < titles.size(); ++c)
        sht.set_text(1, c + 1, titles[c]);
    for (int r = 2; r <= LONG_LAST_ROW; ++r) {
        sht.set_number(r, 1, r - 1);
        QString name = QStringLiteral("甲货%1").arg(r);
        if (r == 3 || r == 40000)
            name = QStringLiteral("DN20钢管");
        if (r == 30000 || (nameless && r <= 20001 && r != 100))
            name.clear();
        if (!name.isEmpty())
            sht.set_text(r, 2, name);
        sht.set_text(r, 4, QStringLiteral("个"));
        if (r == 15000)
            sht.set_text(r, 5, QStringLiteral("x"));
        else
            sht.set_number(r, 5, r % 7 + 1);
        if (r == 100 || r == 44000)
            sht.set_text(r, 6, QStringLiteral("abc"));
        else
            sht.set_number(r, 6, 1.5);
    }
    book.save_as(path);
}

// The value events that precede each message: the progress a row-by-row read shows when it
// asks about a row.
QStringList values_before_messages(const QStringList &events)
{
    QStringList out;
    QString last;
    for (const QString &e : events) {
        if (e.startsWith(QLatin1String("value ")))
            last = e;
        else if (e.startsWith(QLatin1String("msg ")))
            out << last;
    }
    return out;
}

} // namespace

// A long list is read by several threads, yet everything comes as a row-by-row read gives it:
// progress, the questions in sheet order (each after the progress of its row), a failure after
// the questions about the rows before it, rows merged across the whole list.
void TstReaders::longListInSheetOrder_data()
{
    QTest::addColumn<bool>("nameless");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("valuesBefore");
    QTest::addColumn<int>("rows");
    const QStringList all{"no_value_danjia|C2|100", "no_value_shuliang|C2|15000", "no_value_danjia|C2|44000"};
    // 45,000 data rows report every 45th row from row 2.
    const QStringList before{"value 92", "value 14987", "value 43967"};
    QTest::newRow("跳过继续 to all") << false << "0.13" << QList<bool>{true, true, true} << all << before
                                     << 45000 - 4 - 1;
    QTest::newRow("中止 at the second") << false << "0.13" << QList<bool>{true, false} << QStringList(all.mid(0, 2))
                                        << QStringList(before.mid(0, 2)) << -1;
    // The first row that is read whole (row 20,002) finds the rate no number: after the
    // questions about the rows before it.
    QTest::newRow("no rate: the questions first")
        << true << "" << QList<bool>{true, true} << QStringList{all[0], all[1], "cuo_qindanfile|C1|税率“”不是数字。"}
        << QStringList{before[0], before[1], "value 19982"} << -1;
}

void TstReaders::longListInSheetOrder()
{
    QFETCH(bool, nameless);
    QFETCH(QString, rate);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, valuesBefore);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    write_long_list(path, nameless);

    const ReadLog log = run_reader(make_reader(salelist::ReadJob{path, salelist::Layout::xs, rate, {}}, true), answers);
    QVERIFY(log.finished);
    QCOMPARE(log.messages, messages);
    QCOMPARE(values_before_messages(log.events), valuesBefore);
    QCOMPARE(log.rows ? int(log.rows->size()) : -1, rows);
    if (!log.rows) {
        QVERIFY(log.events.last().startsWith("msg "));
        return;
    }
    QList<int> values;
    for (int m = 2; m <= LONG_LAST_ROW; ++m)
        if (salelist::reports_progress(m, 2, LONG_LAST_ROW))
            values << m;
    QCOMPARE(log.values, values);

    // Every row in sheet order, the two DN20钢管 rows added into the first.
    ListRows want;
    for (int r = 2; r <= LONG_LAST_ROW; ++r) {
        if (r == 100 || r == 15000 || r == 30000 || r == 44000 || r == 40000)
            continue;
        if (r == 3)
            want << read_row("DN20钢管", "钢管", "C1", "DN20", "个", "7.0", "1.5"); // 4 + 3
        else
            want << read_row(QStringLiteral("甲货%1").arg(r), "", "", "", "个", QStringLiteral("%1.0").arg(r % 7 + 1),
                             "1.5");
    }
    QCOMPARE(show_rows(*log.rows), show_rows(want));
}

QTEST_GUILESS_MAIN(TstReaders)
#include "tst_readers.moc"
