// Writing workbooks: what openpyxl reads back from the saved files, and saves that fail.

#include "core/errors.h"
#include "fixtures.h"
#include "readback.h"
#include "platform/workbook/new_workbook.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using wb::HAlign;
using wb::Range;

// Qt Test fixture whose private slots each run as one test. The class writes workbooks with
// wb::NewWorkbook, then checks them two ways: through the JSON that read_back gives for a saved
// file, and through the program's own reader, wb::open_workbook.
class TstWorkbookWrite : public QObject
{
    Q_OBJECT
private slots:
    void templateSheet();
    void templateSheetReadsBack();
    void exportSheetWithDeletedColumn();
    void numbersAndTexts();
    void textsXmlCannotCarry();
    void formattedColumnFormatsLaterCells();
    void failedSaveKeepsPreviousFile();
    void saveRefusesFolderTarget();
    // QtTest calls this before badSheetNames and runs that slot once for each row added here.
    void badSheetNames_data();
    void badSheetNames();
    void rangeParsing_data();
    void rangeParsing();
    void columnLetters();

private:
    // Builds the same two-sheet template for templateSheet and templateSheetReadsBack, so one test
    // checks the styles and the other checks what the reader sees in the same file.
    void buildTemplate(wb::NewWorkbook &book);
    // One temporary directory lives as long as the test object. Each test that uses it saves under
    // its own file name, so the saved files do not overwrite each other.
    QTemporaryDir m_dir;
};

void TstWorkbookWrite::buildTemplate(wb::NewWorkbook &book)
{
    // Rows and columns are 1-based here, so the loop below maps titles[0] to A1 and titles[4] to
    // E1.
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("清单模板"));
    const QStringList titles{"货物或劳务名称", "规格型号", "单位", "数量", "单价"};
    for (int c = 0; c < titles.size(); ++c)
        sht.set_text(1, c + 1, titles[c]);
    // Only G3 and G6 get text, but the font colour below covers G3:G6, so G4 and G5 become styled
    // blank cells that templateSheet expects to find.
    sht.set_text(3, 7, QStringLiteral("说明（正式清单文件可以把此说明删除后再用）："));
    sht.set_text(6, 7, QStringLiteral("3、各列名称必须与模板上的名称完全一样，各列的顺序可以不必一样。"));
    // The checks in templateSheet expect this colour index to read back as the RGB text compared
    // there.
    sht.set_font_color(Range::parse("G3:G6"), 3);
    sht.set_row_height(1, 30);
    sht.set_column_width(1, 38);
    sht.set_column_width(2, 15);
    sht.set_column_width(3, 10);
    sht.set_column_width(4, 10);
    // Column J is set before G and out of column order. width_faults later expects both widths,
    // and templateSheetReadsBack shows that this width alone does not stretch the used range to
    // column J.
    sht.set_column_width(10, 11);
    sht.set_column_width(7, 85);
    // The block gets inside lines as well as edges: the checks expect all four sides on corner and
    // middle cells, and no cell at F1 or A26.
    sht.set_borders(Range::parse("A1:E25"));
    // The height applies to rows 2 through 25 only, so row 1 keeps its 30 and row 26 gets no
    // entry.
    sht.set_row_height(Range::parse("A2:E25"), 21);
    sht.set_alignment(Range::parse("A1:E1"), HAlign::Center);
    sht.set_fill(Range::parse("A1:E1"), 43);
    sht.set_font_color(Range::parse("A1:E1"), 3);
    // A second, empty sheet is added after the template, so the template stays at index 0 in
    // read_back and at 1 in worksheets().
    book.add_worksheet(QStringLiteral("Sheet1"));
}

void TstWorkbookWrite::templateSheet()
{
    // The non-ASCII file name also checks that saving and reading back work with such paths.
    const QString path = m_dir.filePath("标准清单模板.xlsx");
    wb::NewWorkbook book;
    buildTemplate(book);
    book.save_as(path);

    // read_back gives a JSON object. The checks use its "sheets" array, each sheet with a name,
    // cells keyed by A1 reference with value, type, fill, font, align, format and borders, plus
    // heights and max_column.
    const QJsonObject all = read_back(path);
    QCOMPARE(all.value("sheets").toArray().size(), 2);
    const QJsonObject sht = sheet_of(all, 0);
    QCOMPARE(sht.value("name").toString(), QStringLiteral("清单模板"));
    QCOMPARE(sheet_of(all, 1).value("name").toString(), QStringLiteral("Sheet1"));

    QCOMPARE(cell_of(sht, "A1").value("value").toString(), QStringLiteral("货物或劳务名称"));
    QCOMPARE(cell_of(sht, "E1").value("value").toString(), QStringLiteral("单价"));
    for (const char *ref : {"A1", "C1", "E1"}) {
        const QJsonObject c = cell_of(sht, ref);
        QCOMPARE(c.value("fill").toString(), QStringLiteral("99CC00"));
        QCOMPARE(c.value("font").toString(), QStringLiteral("FF0000"));
        QCOMPARE(c.value("align").toString(), QStringLiteral("center"));
    }
    QCOMPARE(cell_of(sht, "G3").value("font").toString(), QStringLiteral("FF0000"));
    // G5 never got text, so it only shows up because the font range made it a styled cell.
    QCOMPARE(cell_of(sht, "G5").value("font").toString(), QStringLiteral("FF0000"));  // styled blank
    // A2 lies inside the border and height ranges but outside the header's fill and alignment, so
    // neither may leak into it.
    QVERIFY(cell_of(sht, "A2").value("fill").isNull());
    QVERIFY(cell_of(sht, "A2").value("align").isNull());

    // Edges and inside lines: every cell of A1:E25 has all four sides, nothing outside.
    for (const char *ref : {"A1", "E1", "C13", "A25", "E25"})
        QCOMPARE(cell_of(sht, ref).value("borders").toString(), QStringLiteral("LRTB"));
    QVERIFY(!sht.value("cells").toObject().contains("F1"));
    QVERIFY(!sht.value("cells").toObject().contains("A26"));

    const QJsonObject heights = sht.value("heights").toObject();
    QCOMPARE(heights.value("1").toDouble(), 30.0);
    QCOMPARE(heights.value("2").toDouble(), 21.0);
    QCOMPARE(heights.value("25").toDouble(), 21.0);
    QVERIFY(!heights.contains("26"));
    // width_faults gives an empty string when every listed width matches, otherwise text
    // describing the mismatches. -1 is passed for columns never given a width, E here.
    const QString widths = width_faults(sht, {{"A", 38}, {"B", 15}, {"C", 10}, {"D", 10}, {"E", -1}, {"G", 85}, {"J", 11}});
    QVERIFY2(widths.isEmpty(), qPrintable(widths));
}

void TstWorkbookWrite::templateSheetReadsBack()
{
    // What the standard-template reader will meet: the titles in row 1 of the first sheet.
    const QString path = m_dir.filePath("roundtrip.xlsx");
    wb::NewWorkbook book;
    buildTemplate(book);
    book.save_as(path);
    // worksheets() counts from 1 here, while sheet_of counts from 0.
    auto read = wb::open_workbook(path);
    const wb::Worksheet &sht = read->worksheets(1);
    QCOMPARE(sht.name(), QStringLiteral("清单模板"));
    QCOMPARE(sht.cell_text(1, 1), QStringLiteral("货物或劳务名称"));
    // A2 holds no text, and cell_text gives the string "None" for it.
    QCOMPARE(sht.cell_text(2, 1), QStringLiteral("None"));
    // The used range reaches row 25 and column G because of the styled and written cells. The
    // width set on column J does not extend it.
    QCOMPARE(sht.used_range().last_row(), 25);
    QCOMPARE(sht.used_range().last_column(), 7);
}

void TstWorkbookWrite::exportSheetWithDeletedColumn()
{
    const QString path = m_dir.filePath("清单导出数据.xlsx");
    // Every value is written as text, including the numbers, and the 19-digit code in the third
    // column.
    const QStringList titles{"商品全名", "税收或应税劳务名称", "税收分类编码", "规格型号", "单位", "数量",
                             "含税单价", "含税金额", "税率", "不含税单价", "不含税金额", "税额"};
    const QStringList row{"-", "钢管", "1010101010000000000", "DN20", "米", "3.0",
                          "12.5", "37.5", "0.13", "11.06", "33.19", "4.31"};
    // n data rows fill rows 2 to n+1, so the border block below is A1:L4 before the deletion.
    const int n = 3;
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("导出数据"));
    for (int c = 0; c < 12; ++c)
        sht.set_text(1, c + 1, titles[c]);
    sht.set_row_height(1, 30);
    // Range arguments are first row, first column, last row, last column, the same order
    // rangeParsing compares.
    sht.set_fill(Range(1, 1, 1, 12), 43);
    for (int r = 2; r <= n + 1; ++r)
        for (int c = 0; c < 12; ++c)
            sht.set_text(r, c + 1, row[c]);
    sht.set_number_format(Range(2, 3, n + 1, 3), QStringLiteral("000000"));
    sht.set_number_format(Range(2, 11, n + 1, 11), QStringLiteral("0.00_ "));
    for (auto [col, w] : {std::pair{1, 43.0}, {2, 23.0}, {3, 23.0}, {4, 17.0}, {10, 13.0}, {11, 13.0}})
        sht.set_column_width(col, w);
    sht.set_borders(Range(1, 1, n + 1, 12));
    sht.set_row_height(Range(2, 1, n + 1, 12), 19);
    sht.set_alignment(Range(1, 1, 1, 12), HAlign::Center);
    // Whole-column alignment for the code column (C) and the unit column (E).
    sht.set_column_alignment(3, HAlign::Center);
    sht.set_column_alignment(5, HAlign::Center);
    sht.delete_column(1);
    book.save_as(path);

    const QJsonObject out = sheet_of(read_back(path), 0);
    QCOMPARE(out.value("name").toString(), QStringLiteral("导出数据"));
    // 12 columns minus the deleted one leaves 11, ending at K.
    QCOMPARE(out.value("max_column").toInt(), 11);
    QCOMPARE(cell_of(out, "A1").value("value").toString(), QStringLiteral("税收或应税劳务名称"));
    QCOMPARE(cell_of(out, "K1").value("value").toString(), QStringLiteral("税额"));
    QCOMPARE(cell_of(out, "A1").value("fill").toString(), QStringLiteral("99CC00"));
    QCOMPARE(cell_of(out, "K1").value("fill").toString(), QStringLiteral("99CC00"));
    QVERIFY(!out.value("cells").toObject().contains("L1"));

    // The 19-digit code stays text, every digit kept, under the format that moved with it.
    const QJsonObject code = cell_of(out, "B2");
    // Stored as a number, 19 digits would lose precision in a double. Type "s" shows the cell
    // stayed a string.
    QCOMPARE(code.value("value").toString(), QStringLiteral("1010101010000000000"));
    QCOMPARE(code.value("type").toString(), QStringLiteral("s"));
    QCOMPARE(code.value("format").toString(), QStringLiteral("000000"));
    QCOMPARE(code.value("align").toString(), QStringLiteral("center"));
    QCOMPARE(cell_of(out, "J4").value("format").toString(), QStringLiteral("0.00_ "));
    QCOMPARE(cell_of(out, "D3").value("align").toString(), QStringLiteral("center"));
    // C3 is the old 规格型号 column, which had no column alignment and no number format.
    QVERIFY(cell_of(out, "C3").value("align").isNull());
    QCOMPARE(cell_of(out, "C3").value("format").toString(), QStringLiteral("General"));

    const QString widths = width_faults(out, {{"A", 23}, {"B", 23}, {"C", 17}, {"D", -1}, {"I", 13}, {"J", 13}, {"K", -1}});
    QVERIFY2(widths.isEmpty(), qPrintable(widths));
    // The borders moved with the cells, so the block is now A1:K4, and F3 checks an inside cell.
    for (const char *ref : {"A1", "K1", "A4", "K4", "F3"})
        QCOMPARE(cell_of(out, ref).value("borders").toString(), QStringLiteral("LRTB"));
    QCOMPARE(out.value("heights").toObject().value("1").toDouble(), 30.0);
    QCOMPARE(out.value("heights").toObject().value("4").toDouble(), 19.0);
}

void TstWorkbookWrite::numbersAndTexts()
{
    const QString path = m_dir.filePath("numbers.xlsx");
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("S"));
    sht.set_number(1, 1, 2.5);
    // An integer passed to set_number still comes back with type "n".
    sht.set_number(1, 2, 3);
    // The same digit given as text must keep type "s", so nothing turns text that looks numeric
    // into a number.
    sht.set_text(1, 3, QStringLiteral("3"));
    // Leading and trailing spaces must survive the round trip.
    sht.set_text(1, 4, QStringLiteral(" 带空格 "));
    sht.set_text(1, 5, QStringLiteral("a"));
    sht.set_number(1, 5, 7);  // the later value replaces the text
    book.save_as(path);
    const QJsonObject out = sheet_of(read_back(path), 0);
    QCOMPARE(cell_of(out, "A1").value("value").toDouble(), 2.5);
    QCOMPARE(cell_of(out, "B1").value("type").toString(), QStringLiteral("n"));
    QCOMPARE(cell_of(out, "C1").value("type").toString(), QStringLiteral("s"));
    QCOMPARE(cell_of(out, "D1").value("value").toString(), QStringLiteral(" 带空格 "));
    QCOMPARE(cell_of(out, "E1").value("value").toDouble(), 7.0);
}

// Texts that XML 1.0 cannot carry, and texts that look like the escapes standing in for them:
// the sheet stays well-formed, an independent reader opens it and finds the escaped text, and
// the text reads back unchanged.
void TstWorkbookWrite::textsXmlCannotCarry()
{
    // what labels a failing case, text is what is written, and stored is what read_back must
    // report for that cell.
    struct Case
    {
        const char *what;
        QString text;
        QString stored; // the cell text in the sheet's XML, escapes and all
    };
    // These are the two halves of one surrogate pair: valid together, invalid alone or in reverse
    // order.
    const QChar hi(0xD835), lo(0xDFCF);
    const std::vector<Case> cases{
        {"U+FFFE", QStringLiteral("a") + QChar(0xFFFE) + QStringLiteral("b"), "a_xFFFE_b"},
        {"U+FFFF", QString(QChar(0xFFFF)), "_xFFFF_"},
        {"lone high surrogate", QStringLiteral("x") + hi + QStringLiteral("y"), "x_xD835_y"},
        {"lone low surrogate at the end", QStringLiteral("z") + lo, "z_xDFCF_"},
        {"halves in the wrong order", QString(lo) + hi, "_xDFCF__xD835_"},
        {"surrogate pair kept", QString(hi) + lo, QString(hi) + lo},
        {"C0 controls and a carriage return", QStringLiteral("a\x01" "b\x1f" "\rc"), "a_x0001_b_x001F__x000D_c"},
        {"tab and line feed kept", QStringLiteral("t\tn\nm"), QStringLiteral("t\tn\nm")},
        {"literal escape", "_x0041_", "_x005F_x0041_"},
        {"literal escape in lower case", "钢管_x00e9_", "钢管_x005F_x00e9_"},
        {"escapes sharing an underscore", "_x0041_x0042_", "_x005F_x0041_x005F_x0042_"},
        {"control before a literal escape", QStringLiteral("\x02_x0041_"), "_x0002__x005F_x0041_"},
        {"no escape: three digits", "_x004_", "_x004_"},
        {"no escape: capital X", "_X0041_", "_X0041_"},
        {"no escape: no hex digit", "_x00G1_", "_x00G1_"},
    };
    const QString path = m_dir.filePath("escapes.xlsx");
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("S"));
    for (size_t i = 0; i < cases.size(); ++i)
        sht.set_text(int(i) + 1, 1, cases[i].text);
    book.save_as(path);

    // The sheet part is well-formed XML.
    const PyResult part = run_python(QStringLiteral(TEST_SOURCE_DIR "/zip_entries.py"),
                                     {path, QStringLiteral("xl/worksheets/sheet1.xml")});
    // The Python helper extracts the named sheet part from the saved zip and prints JSON whose
    // "parts" object maps the entry name to its text.
    QVERIFY2(part.ok, qPrintable(part.err));
    const QString xml = QJsonDocument::fromJson(part.out).object().value("parts").toObject()
                            .value("xl/worksheets/sheet1.xml").toString();
    QVERIFY(!xml.isEmpty());
    // The part is written to a file so that xmllint can check it. With --noout it prints nothing
    // for well-formed XML and exits nonzero otherwise.
    const QString xmlPath = m_dir.filePath("sheet1.xml");
    QFile out(xmlPath);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(xml.toUtf8());
    out.close();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), xmlPath});
    // Allows 20 seconds. If xmllint cannot be started or does not finish, this check fails.
    QVERIFY(lint.waitForFinished(20000));
    QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());

    // openpyxl opens the file and finds the escaped texts; our reader gives back the originals.
    const QJsonObject sheet = sheet_of(read_back(path), 0);
    auto read = wb::open_workbook(path);
    const wb::Worksheet &back = read->worksheets(1);
    for (size_t i = 0; i < cases.size(); ++i) {
        const int row = int(i) + 1;
        const QString stored = cell_of(sheet, QStringLiteral("A%1").arg(row)).value("value").toString();
        // The failure message names the case and the value actually stored.
        QVERIFY2(stored == cases[i].stored, qPrintable(QStringLiteral("%1: %2").arg(cases[i].what, stored)));
        // The program's own reader must undo every escape and return the exact original text, lone
        // surrogates included.
        QVERIFY2(back.cell_text(row, 1) == cases[i].text, cases[i].what);
    }
}

void TstWorkbookWrite::formattedColumnFormatsLaterCells()
{
    // A cell written after its column was formatted takes the column's format, as a cell typed
    // into such a column does.
    const QString path = m_dir.filePath("column.xlsx");
    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("S"));
    // B1 is written before the column is formatted and B5 after. Both must come back
    // right-aligned.
    sht.set_text(1, 2, QStringLiteral("before"));
    sht.set_column_alignment(2, HAlign::Right);
    sht.set_text(5, 2, QStringLiteral("after"));
    sht.set_text(5, 3, QStringLiteral("beside"));
    book.save_as(path);
    const QJsonObject out = sheet_of(read_back(path), 0);
    QCOMPARE(cell_of(out, "B1").value("align").toString(), QStringLiteral("right"));
    QCOMPARE(cell_of(out, "B5").value("align").toString(), QStringLiteral("right"));
    // C5 sits next to the formatted column and must stay unaligned.
    QVERIFY(cell_of(out, "C5").value("align").isNull());
}

void TstWorkbookWrite::failedSaveKeepsPreviousFile()
{
    // A private directory, so the file listing below sees only this test's files.
    QTemporaryDir dir;
    const QString path = dir.filePath("old.xlsx");
    {
        wb::NewWorkbook book;
        book.add_worksheet(QStringLiteral("S")).set_text(1, 1, QStringLiteral("previous"));
        book.save_as(path);
    }
    const QByteArray before = file_bytes(path);
    QVERIFY(!before.isEmpty());

    wb::NewWorkbook book;
    wb::NewWorksheet &sht = book.add_worksheet(QStringLiteral("S"));
    sht.set_text(1, 1, QStringLiteral("new"));
    // 40000 characters is more than Excel's limit of 32,767 per cell, so this save must fail.
    sht.set_text(2, 1, QString(40000, QLatin1Char('x')));  // more than a cell can hold
    try {
        book.save_as(path);
        QFAIL("the save did not fail");
    } catch (const AppError &e) {
        // The error must name both the target file and the offending cell.
        QVERIFY2(e.message().contains(QStringLiteral("old.xlsx")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("A2")), qPrintable(e.message()));
    }
    // The old file must be byte-for-byte unchanged. Listing with Hidden catches any leftover
    // temporary file, dot-files included.
    QCOMPARE(file_bytes(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.xlsx"});
    QCOMPARE(wb::open_workbook(path)->worksheets(1).cell_text(1, 1), QStringLiteral("previous"));
}

void TstWorkbookWrite::saveRefusesFolderTarget()
{
    QTemporaryDir dir;
    // A directory takes the name the save targets.
    QVERIFY(QDir(dir.path()).mkdir("folder.xlsx"));
    wb::NewWorkbook book;
    book.add_worksheet(QStringLiteral("S")).set_text(1, 1, QStringLiteral("x"));
    QVERIFY_EXCEPTION_THROWN(book.save_as(dir.filePath("folder.xlsx")), AppError);
    // The parent directory does not exist, so this save also has nowhere to write.
    QVERIFY_EXCEPTION_THROWN(book.save_as(dir.filePath("missing/x.xlsx")), AppError);
    // The failed saves must neither replace the folder nor leave any file behind.
    QVERIFY(QFileInfo(dir.filePath("folder.xlsx")).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TstWorkbookWrite::badSheetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << "";
    // 32 characters is one over Excel's 31-character limit for sheet names.
    QTest::newRow("too long") << QString(32, QLatin1Char('a'));
    QTest::newRow("slash") << "a/b";
    QTest::newRow("bracket") << "[x]";
    // This clashes with "Sheet", which the test adds first, so names must be compared without
    // regard to case.
    QTest::newRow("duplicate, other case") << "sheet";
}

void TstWorkbookWrite::badSheetNames()
{
    QFETCH(QString, name);
    wb::NewWorkbook book;
    book.add_worksheet(QStringLiteral("Sheet"));
    QVERIFY_EXCEPTION_THROWN(book.add_worksheet(name), AppError);
    // A rejected name must not leave a partly added sheet behind.
    QCOMPARE(book.worksheets_count(), 1);
}

void TstWorkbookWrite::rangeParsing_data()
{
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QList<int>>("expected");  // first row, first col, last row, last col; empty = error
    QTest::newRow("block") << "A1:E25" << QList<int>{1, 1, 25, 5};
    QTest::newRow("one cell") << "G3" << QList<int>{3, 7, 3, 7};
    // AB is 26+2 = 28 and AC is 29.
    QTest::newRow("two letters") << "AB2:AC10" << QList<int>{2, 28, 10, 29};
    // A reversed range is put back in order, top left corner first.
    QTest::newRow("reversed") << "E25:A1" << QList<int>{1, 1, 25, 5};
    QTest::newRow("row 0") << "A0" << QList<int>{};
    // XFE is one past XFD, which columnLetters shows is column 16384.
    QTest::newRow("beyond last column") << "XFE1" << QList<int>{};
    QTest::newRow("garbage") << "A1:" << QList<int>{};
}

void TstWorkbookWrite::rangeParsing()
{
    QFETCH(QString, a1);
    QFETCH(QList<int>, expected);
    // An empty expected list marks input that parse must reject with AppError.
    if (expected.isEmpty()) {
        QVERIFY_EXCEPTION_THROWN(Range::parse(a1), AppError);
        return;
    }
    const Range r = Range::parse(a1);
    QCOMPARE(QList<int>({r.first_row, r.first_col, r.last_row, r.last_col}), expected);
}

void TstWorkbookWrite::columnLetters()
{
    // Base-26 without a zero digit: 27 = 1×26+1 gives AA, 702 = 26×26+26 gives ZZ, 703 gives AAA,
    // and 16384 gives XFD.
    for (auto [col, letters] : {std::pair{1, "A"}, {26, "Z"}, {27, "AA"}, {28, "AB"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}})
        QCOMPARE(wb::column_letters(col), QString::fromLatin1(letters));
}

// Runs the tests without creating a GUI application. The .moc include is needed because Q_OBJECT
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstWorkbookWrite)
#include "tst_workbook_write.moc"
