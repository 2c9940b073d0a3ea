// Reading legacy xls workbooks through the xls reading program: cached formula results of each
// kind, every cell record kind, texts split over CONTINUE records, dates by cell format and date
// system, the mini stream, long texts written by xlwt, and the files that must be refused
// (looping or short sector chains, a password, a formula text that is missing).

#include "core/errors.h"
#include "fixtures.h"
#include "platform/workbook/workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using wb::CellValue;

// Registers the kind enum with Qt's meta-type system, so that QTest::addColumn and QFETCH can
// carry it as a column of the data tables.
Q_DECLARE_METATYPE(wb::CellValue::Kind)

namespace {

// The 20,000 CJK characters of the long-text fixtures.
QString long_text()
{
    QString s;
    // Since 7 and 20000 share no factor, the offsets (i * 7) % 20000 run through 0 to 19999 once
    // each. For example, i = 0 gives U+4E00 and i = 1 gives U+4E07, so the text holds every code
    // point from U+4E00 to U+9C1F exactly once.
    for (int i = 0; i < 20000; ++i)
        s += QChar(0x4E00 + (i * 7) % 20000);
    return s;
}

} // namespace

// Each data function fills a table whose rows its slot of the same name runs one by one;
// initTestCase runs before all of them.
class TstWorkbookXls : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cellValues_data();
    void cellValues();
    void worksheetOrderAndUsedRange();
    void longTexts_data();
    void longTexts();
    void refusedFiles_data();
    void refusedFiles();

private:
    // Fixture names resolve inside m_dir. m_dir is filled once by initTestCase and lives as long
    // as the test object, so every slot reads the same generated files.
    QString fixture(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TstWorkbookXls::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The generator script gets the directory as its argument. A failure here stops the whole test
    // case before any slot runs, with the script's error text as the message.
    const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_xls_fixtures.py"), {m_dir.path()});
    QVERIFY2(r.ok, qPrintable(r.err));
}

void TstWorkbookXls::cellValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<CellValue::Kind>("kind");
    QTest::addColumn<QString>("text");
    // One-letter aliases keep each row on one line; X is the kind of a cell that holds nothing.
    const auto T = CellValue::Text, N = CellValue::Number, D = CellValue::Date, B = CellValue::Boolean,
               E = CellValue::Error, X = CellValue::Empty;
    const QString f = "formulas.xls", s = "公式";
    // Rows and columns count from 1, so column 10 is J. Each row gives the expected kind together
    // with the exact text cell_text must return.
    QTest::newRow("formula number") << f << s << 1 << 1 << N << "3.5";
    QTest::newRow("formula text (STRING record)") << f << s << 1 << 2 << T << "钢管";
    QTest::newRow("formula true") << f << s << 1 << 3 << B << "True";
    QTest::newRow("formula error") << f << s << 1 << 4 << E << "#DIV/0!";
    QTest::newRow("formula empty text") << f << s << 1 << 5 << T << "";
    QTest::newRow("formula number in a date format") << f << s << 1 << 6 << D << "2024-03-05 12:00:00";
    QTest::newRow("shared formula text after SHRFMLA") << f << s << 1 << 7 << T << "共享";
    QTest::newRow("formula false") << f << s << 1 << 8 << B << "False";
    QTest::newRow("formula #N/A") << f << s << 1 << 9 << E << "#N/A";
    QTest::newRow("formula in a number format of its own") << f << s << 1 << 10 << N << "12.5";
    // Whole numbers read back with ".0" ("3.0"), while 1e16 reads back in exponent form ("1e+16").
    QTest::newRow("RK integer") << f << s << 2 << 1 << N << "3.0";
    QTest::newRow("RK integer / 100") << f << s << 2 << 2 << N << "1.25";
    QTest::newRow("RK double") << f << s << 2 << 3 << N << "2.5";
    QTest::newRow("MULRK negative") << f << s << 2 << 4 << N << "-7.0";
    QTest::newRow("MULRK date") << f << s << 2 << 5 << D << "2024-03-05 00:00:00";
    QTest::newRow("MULRK / 100") << f << s << 2 << 6 << N << "19.99";
    QTest::newRow("NUMBER") << f << s << 2 << 7 << N << "0.1";
    QTest::newRow("date format of its own") << f << s << 2 << 8 << D << "2024-03-05 06:00:00";
    QTest::newRow("1e16") << f << s << 2 << 9 << N << "1e+16";
    QTest::newRow("cell out of row order") << f << s << 2 << 10 << N << "99.0";
    QTest::newRow("text split over CONTINUE, width changes") << f << s << 3 << 1 << T << "钢管" + QString(300, 'M');
    QTest::newRow("rich text runs") << f << s << 3 << 2 << T << "红色粗体";
    QTest::newRow("phonetic runs") << f << s << 3 << 3 << T << "東京";
    QTest::newRow("LABEL untrimmed") << f << s << 3 << 4 << T << "直接文本 ";
    QTest::newRow("BOOLERR true") << f << s << 3 << 5 << B << "True";
    QTest::newRow("BOOLERR error") << f << s << 3 << 6 << E << "#REF!";
    // When the same cell has two records, the later record's value wins.
    QTest::newRow("a cell twice: the later record") << f << s << 3 << 7 << N << "2.0";
    // An empty cell reads back as the text "None", even when a style record exists for it.
    QTest::newRow("blank with a style") << f << s << 10 << 8 << X << "None";
    QTest::newRow("hidden sheet") << f << "隐藏" << 1 << 1 << N << "1.0";

    const QString split = "split.xls";
    QTest::newRow("short parts: split text") << split << "清单" << 1 << 1 << T << "钢管" + QString(300, 'M');
    QTest::newRow("short parts: rich") << split << "清单" << 1 << 2 << T << "红色粗体";
    QTest::newRow("short parts: phonetic") << split << "清单" << 1 << 3 << T << "東京";
    QTest::newRow("short parts: after them") << split << "清单" << 1 << 4 << T << "plain";
    QTest::newRow("mini stream: formula text") << "mini.xls" << "小" << 1 << 1 << T << "迷你";
    QTest::newRow("mini stream: number") << "mini.xls" << "小" << 1 << 2 << N << "2.0";
    QTest::newRow("Excel 95: GBK text") << "excel95.xls" << "清单" << 1 << 1 << T << "钢管";
    QTest::newRow("Excel 95: number") << "excel95.xls" << "清单" << 1 << 2 << N << "2.5";
    QTest::newRow("Excel 95: formula text") << "excel95.xls" << "清单" << 1 << 3 << T << "公式文本";
    QTest::newRow("Excel 95: date format of its own") << "excel95.xls" << "清单" << 2 << 1 << D << "2024-03-05 00:00:00";
    // In the 1904 date system, serial 0 is 1904-01-01 and 1.5 is the next day at noon.
    QTest::newRow("1904 system: day 0") << "date1904.xls" << "日期" << 1 << 1 << D << "1904-01-01 00:00:00";
    QTest::newRow("1904 system: day 1.5") << "date1904.xls" << "日期" << 1 << 2 << D << "1904-01-02 12:00:00";
}

void TstWorkbookXls::cellValues()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(CellValue::Kind, kind);
    QFETCH(QString, text);
    wb::Application app;
    // The sheet is looked up by its name, not by its position.
    const wb::Worksheet &sht = app.open(fixture(file)).worksheets(sheet);
    // Kind is compared as well as text, because a date and a number can share the same stored
    // value.
    QCOMPARE(sht.cells(row, col).kind, kind);
    QCOMPARE(sht.cell_text(row, col), text);
}

void TstWorkbookXls::worksheetOrderAndUsedRange()
{
    // Tab order: a chart sheet, the hidden worksheet, the worksheet with the cells. Its
    // dimension record claims A1 alone; the cells reach J and the styled blank row 10. The
    // cell at (51, 51) belongs to a chart embedded in the sheet.
    auto book = wb::open_workbook(fixture("formulas.xls"));
    // The chart sheet is absent from the names, so worksheet positions count worksheets only: 1 is
    // the hidden sheet and 2 is "公式".
    QCOMPARE(book->worksheet_names(), QStringList({"隐藏", "公式"}));
    QCOMPARE(book->worksheets(1).name(), QStringLiteral("隐藏"));
    const wb::Worksheet &sht = book->worksheets(2);
    // The used range follows the cells themselves (row 10, column J), not the dimension record,
    // which claims A1 alone.
    QCOMPARE(sht.used_range().last_row(), 10);
    QCOMPARE(sht.used_range().last_column(), 10);
    QCOMPARE(sht.cells(51, 51).kind, CellValue::Empty);
}

void TstWorkbookXls::longTexts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    const QString cjk = long_text();
    // Ten letters repeated 2000 times give 20,000 characters, the same length as the CJK text.
    const QString ascii = QString("abcdefghij").repeated(2000);
    QTest::newRow("xlwt, narrow") << "long_ascii.xls" << 1 << 1 << ascii;
    QTest::newRow("xlwt, narrow, 9000") << "long_ascii.xls" << 2 << 1 << ascii.left(9000);
    QTest::newRow("xlwt, CJK") << "long_cjk.xls" << 1 << 1 << cjk;
    QTest::newRow("xlwt, CJK, 9000") << "long_cjk.xls" << 2 << 1 << cjk.left(9000);
    QTest::newRow("shared string") << "formulas.xls" << 4 << 1 << cjk;
    QTest::newRow("formula text over CONTINUE") << "formulas.xls" << 4 << 2 << cjk;
}

void TstWorkbookXls::longTexts()
{
    QFETCH(QString, file);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, text);
    auto book = wb::open_workbook(fixture(file));
    // The last worksheet is taken by its count, which for formulas.xls is "公式", the second
    // worksheet.
    const wb::Worksheet &sht = book->worksheets(book->worksheets_count());
    const QString got = sht.cell_text(row, col);
    // Sizes are compared first and the text only by QVERIFY, so a failure does not print two
    // 20,000-character strings.
    QCOMPARE(got.size(), text.size());
    QVERIFY(got == text);
    // In the xlwt files, the cell to the right of the long text must still read as "后".
    if (file.startsWith("long_"))
        QCOMPARE(sht.cell_text(1, 2), QStringLiteral("后"));
}

void TstWorkbookXls::refusedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The %1 is filled with the fixture's native path in refusedFiles.
    const QString damaged = "Excel工作簿已损坏，无法读取：%1（xls 文件结构损坏）";
    QTest::newRow("looping sector chain") << "loop.xls" << damaged;
    QTest::newRow("sector chain shorter than its stream") << "short.xls" << damaged;
    QTest::newRow("looping mini stream chain") << "mini_loop.xls" << damaged;
    QTest::newRow("password") << "password.xls" << "工作簿有密码保护";
    QTest::newRow("formula text without its STRING record") << "no_string.xls" << "第 1 行第 2 列的单元格无法读取";
    // Column 301 is past IV, the 256th column.
    QTest::newRow("column past IV") << "wide_column.xls" << "第 1 行第 301 列的单元格无法读取";
    QTest::newRow("workbook older than Excel 5") << "biff4.xls" << "xls 文件结构无法识别，错误码 3";
}

void TstWorkbookXls::refusedFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    try {
        wb::Application app;
        // Reading cell (1, 1) makes any error that open did not already raise appear; QFAIL is
        // reached only when nothing throws.
        app.open(fixture(file)).worksheets(1).cell_text(1, 1);
        QFAIL("no error");
    } catch (const AppError &e) {
        // Only messages containing %1 receive the path, written with native separators, so the
        // comparison works on every platform.
        const QString expected = message.contains("%1") ? message.arg(QDir::toNativeSeparators(fixture(file))) : message;
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
        // Every refusal message must also name the fixture file.
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, since no widgets are needed.
QTEST_GUILESS_MAIN(TstWorkbookXls)
#include "tst_workbook_xls.moc"
