// Reading workbooks made by independent programs (openpyxl, xlwt, and openpyxl files with
// parts rewritten by hand), and the errors for files that are no readable workbook.

#include "core/errors.h"
#include "fixtures.h"
#include "platform/workbook/workbook.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using wb::CellValue;

Q_DECLARE_METATYPE(wb::CellValue)
Q_DECLARE_METATYPE(wb::CellValue::Kind)

namespace {

// "B12" -> (12, 2)
QPair<int, int> ref(const QString &a1)
{
    int col = 0, i = 0;
    while (i < a1.size() && a1[i].isLetter())
        col = col * 26 + (a1[i++].unicode() - 'A' + 1);
    return {a1.mid(i).toInt(), col};
}

} // namespace

class TstWorkbookRead : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cellText_data();
    void cellText();
    void cellValues_data();
    void cellValues();
    void xlsxValuesUsedRange();
    void handMadePartsUsedRange();
    void otherSpellingsOfTheSheet();
    void firstWorksheetOrder();
    void emptySheetUsedRangeIsA1();
    void legacyXlsUsedRange();
    void contentDecidesKind();
    void badFiles_data();
    void badFiles();
    void closedWorkbookRefuses();
    void readsInWorkerThreads();

private:
    QString fixture(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TstWorkbookRead::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_fixtures.py"), {m_dir.path()});
    QVERIFY2(r.ok, qPrintable(r.err));
}

void TstWorkbookRead::cellText_data()
{
    QTest::addColumn<CellValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << CellValue() << "None";
    QTest::newRow("whole number") << CellValue::fromNumber(3) << "3.0";
    QTest::newRow("negative whole") << CellValue::fromNumber(-12) << "-12.0";
    QTest::newRow("0.1") << CellValue::fromNumber(0.1) << "0.1";
    QTest::newRow("small") << CellValue::fromNumber(1e-05) << "1e-05";
    QTest::newRow("large") << CellValue::fromNumber(1.5e16) << "1.5e+16";
    QTest::newRow("text untrimmed") << CellValue::fromText(" 3 ") << " 3 ";
    QTest::newRow("empty text") << CellValue::fromText("") << "";
    QTest::newRow("date") << CellValue{CellValue::Date, 45356, "2024-03-05 00:00:00"} << "2024-03-05 00:00:00";
    QTest::newRow("boolean") << CellValue{CellValue::Boolean, 1, "True"} << "True";
}

void TstWorkbookRead::cellText()
{
    QFETCH(CellValue, value);
    QFETCH(QString, expected);
    QCOMPARE(wb::cell_text(value), expected);
}

void TstWorkbookRead::cellValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<CellValue::Kind>("kind");
    QTest::addColumn<QString>("text");
    const auto T = CellValue::Text, N = CellValue::Number, D = CellValue::Date, B = CellValue::Boolean,
               E = CellValue::Error, X = CellValue::Empty;

    // Written by openpyxl.
    QString file = "values.xlsx";
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << "货物或劳务名称";
    QTest::addRow("%s: %s", qPrintable(file), "text with blanks") << file << "B1" << T << "  空 格 ";
    QTest::addRow("%s: %s", qPrintable(file), "text None") << file << "C1" << T << "None";
    QTest::addRow("%s: %s", qPrintable(file), "3") << file << "A2" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "-12") << file << "B2" << N << "-12.0";
    QTest::addRow("%s: %s", qPrintable(file), "2.5") << file << "C2" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "0.1") << file << "D2" << N << "0.1";
    QTest::addRow("%s: %s", qPrintable(file), "19.99") << file << "E2" << N << "19.99";
    QTest::addRow("%s: %s", qPrintable(file), "0.0001") << file << "F2" << N << "0.0001";
    QTest::addRow("%s: %s", qPrintable(file), "1e-05") << file << "G2" << N << "1e-05";
    QTest::addRow("%s: %s", qPrintable(file), "1e16") << file << "H2" << N << "1e+16";
    QTest::addRow("%s: %s", qPrintable(file), "1.5e16") << file << "I2" << N << "1.5e+16";
    QTest::addRow("%s: %s", qPrintable(file), "18 digits") << file << "J2" << N << "1.234567890123457e+17";
    QTest::addRow("%s: %s", qPrintable(file), "zero") << file << "K2" << N << "0.0";
    QTest::addRow("%s: %s", qPrintable(file), "-0.5") << file << "L2" << N << "-0.5";
    QTest::addRow("%s: %s", qPrintable(file), "datetime") << file << "A3" << D << "2024-03-05 13:04:05";
    QTest::addRow("%s: %s", qPrintable(file), "date") << file << "B3" << D << "2024-03-05 00:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "true") << file << "C3" << B << "True";
    QTest::addRow("%s: %s", qPrintable(file), "false") << file << "D3" << B << "False";
    QTest::addRow("%s: %s", qPrintable(file), "error div0") << file << "E3" << E << "#DIV/0!";
    QTest::addRow("%s: %s", qPrintable(file), "error n/a") << file << "F3" << E << "#N/A";
    QTest::addRow("%s: %s", qPrintable(file), "custom date format") << file << "G3" << D << "2024-03-05 12:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "number format 0.00_") << file << "H3" << N << "12.5";
    QTest::addRow("%s: %s", qPrintable(file), "19-digit code as text") << file << "I3" << T << "1010101010000000000";
    QTest::addRow("%s: %s", qPrintable(file), "empty row in range") << file << "A4" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "gap in row") << file << "B5" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "after gap") << file << "C5" << T << "y";
    QTest::addRow("%s: %s", qPrintable(file), "style only") << file << "K20" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "outside used range") << file << "Z100" << X << "None";

    // openpyxl files with parts written by hand.
    file = "special.xlsx";
    QTest::addRow("%s: %s", qPrintable(file), "shared plain") << file << "A1" << T << "plain";
    QTest::addRow("%s: %s", qPrintable(file), "rich runs joined") << file << "B1" << T << "红色 ";
    QTest::addRow("%s: %s", qPrintable(file), "phonetic run left out") << file << "C1" << T << "東京";
    QTest::addRow("%s: %s", qPrintable(file), "_xHHHH_ escapes") << file << "D1" << T << "a\rb_x0041_";
    QTest::addRow("%s: %s", qPrintable(file), "preserved blanks") << file << "E1" << T << "  lead and trail  ";
    QTest::addRow("%s: %s", qPrintable(file), "row without r, inline") << file << "A2" << T << "内联";
    QTest::addRow("%s: %s", qPrintable(file), "inline rich, phonetic out") << file << "B2" << T << "甲乙";
    QTest::addRow("%s: %s", qPrintable(file), "cell without r") << file << "C2" << N << "7.0";
    QTest::addRow("%s: %s", qPrintable(file), "formula cached number") << file << "A4" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "formula cached text") << file << "B4" << T << "ab";
    QTest::addRow("%s: %s", qPrintable(file), "formula empty text") << file << "C4" << T << "";
    QTest::addRow("%s: %s", qPrintable(file), "formula boolean") << file << "D4" << B << "True";
    QTest::addRow("%s: %s", qPrintable(file), "formula error") << file << "E4" << E << "#DIV/0!";
    QTest::addRow("%s: %s", qPrintable(file), "formula without cache") << file << "F4" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "t=d date") << file << "A5" << D << "2024-03-05 13:04:05";
    QTest::addRow("%s: %s", qPrintable(file), "cell without r after C5") << file << "D5" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "style only far down") << file << "F40" << X << "None";

    // Written by xlwt.
    file = "legacy.xls";
    QTest::addRow("%s: %s", qPrintable(file), "text") << file << "A1" << T << "货物或劳务名称";
    QTest::addRow("%s: %s", qPrintable(file), "text with blank") << file << "A2" << T << "钢管 ";
    QTest::addRow("%s: %s", qPrintable(file), "integer as double") << file << "B2" << N << "3.0";
    QTest::addRow("%s: %s", qPrintable(file), "2.5") << file << "C2" << N << "2.5";
    QTest::addRow("%s: %s", qPrintable(file), "1e16") << file << "D2" << N << "1e+16";
    QTest::addRow("%s: %s", qPrintable(file), "0.0001") << file << "E2" << N << "0.0001";
    QTest::addRow("%s: %s", qPrintable(file), "datetime") << file << "A3" << D << "2024-03-05 13:04:05";
    QTest::addRow("%s: %s", qPrintable(file), "date") << file << "B3" << D << "2024-03-05 00:00:00";
    QTest::addRow("%s: %s", qPrintable(file), "18 digits") << file << "C3" << N << "1.2345678901234568e+17";
    QTest::addRow("%s: %s", qPrintable(file), "style only") << file << "G12" << X << "None";
    QTest::addRow("%s: %s", qPrintable(file), "empty inside") << file << "F5" << X << "None";
}

void TstWorkbookRead::cellValues()
{
    QFETCH(QString, file);
    QFETCH(QString, cell);
    QFETCH(CellValue::Kind, kind);
    QFETCH(QString, text);
    wb::Application app;
    const wb::Worksheet &sht = app.open(fixture(file)).worksheets(1);
    const auto [row, col] = ref(cell);
    QCOMPARE(sht.cells(row, col).kind, kind);
    QCOMPARE(sht.cell_text(row, col), text);
}

void TstWorkbookRead::xlsxValuesUsedRange()
{
    auto book = wb::open_workbook(fixture("values.xlsx"));
    QCOMPARE(book->worksheet_names(), QStringList({"清单", "第二页"}));
    QCOMPARE(book->worksheets(1).name(), QStringLiteral("清单"));
    const wb::UsedRange r = book->worksheets(1).used_range();
    // L2 is the last column with a value; K20 holds only a fill and still counts.
    QCOMPARE(r.row(), 1);
    QCOMPARE(r.column(), 1);
    QCOMPARE(r.last_row(), 20);
    QCOMPARE(r.last_column(), 12);
    QCOMPARE(r.rows_count(), 20);
    QCOMPARE(book->worksheets(QStringLiteral("第二页")).cell_text(1, 1), QStringLiteral("second"));
}

void TstWorkbookRead::handMadePartsUsedRange()
{
    // The sheet's <dimension> claims A1:B2; the cell records reach F40.
    auto book = wb::open_workbook(fixture("special.xlsx"));
    const wb::UsedRange r = book->worksheets(1).used_range();
    QCOMPARE(r.last_row(), 40);
    QCOMPARE(r.last_column(), 6);
}

void TstWorkbookRead::otherSpellingsOfTheSheet()
{
    auto book = wb::open_workbook(fixture("prefixed.xlsx"));
    const wb::Worksheet &sht = book->worksheets(1);
    QCOMPARE(sht.cell_text(1, 1), QStringLiteral("钢管 & <M6>"));
    QCOMPARE(sht.cell_text(1, 2), QStringLiteral("<raw & text>"));
    QCOMPARE(sht.cells(1, 3).kind, CellValue::Number);
    QCOMPARE(sht.cell_text(1, 3), QStringLiteral("42.0"));
    QCOMPARE(sht.used_range().last_column(), 3);
}

void TstWorkbookRead::firstWorksheetOrder()
{
    // Tab order: chart sheet 图表, hidden worksheet 隐藏, worksheet 可见 (the active one), 空白.
    auto book = wb::open_workbook(fixture("order.xlsx"));
    QCOMPARE(book->worksheet_names(), QStringList({"隐藏", "可见", "空白"}));
    QCOMPARE(book->worksheets(1).name(), QStringLiteral("隐藏"));
    QCOMPARE(book->worksheets(1).cell_text(1, 1), QStringLiteral("hidden first"));
    QCOMPARE(book->worksheets(QStringLiteral("可见")).cell_text(1, 1), QStringLiteral("visible"));
    try {
        book->worksheets(4);
        QFAIL("a fourth worksheet was given");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains("order.xlsx"), qPrintable(e.message()));
    }
    QVERIFY_EXCEPTION_THROWN(book->worksheets(QStringLiteral("图表")), AppError);
}

void TstWorkbookRead::emptySheetUsedRangeIsA1()
{
    auto book = wb::open_workbook(fixture("order.xlsx"));
    const wb::UsedRange r = book->worksheets(QStringLiteral("空白")).used_range();
    QCOMPARE(QList<int>({r.row(), r.column(), r.last_row(), r.last_column()}), QList<int>({1, 1, 1, 1}));
    QCOMPARE(book->worksheets(QStringLiteral("空白")).cell_text(1, 1), QStringLiteral("None"));
}

void TstWorkbookRead::legacyXlsUsedRange()
{
    auto book = wb::open_workbook(fixture("legacy.xls"));
    QCOMPARE(book->worksheet_names(), QStringList({"清单", "第二页"}));
    const wb::UsedRange r = book->worksheets(1).used_range();
    QCOMPARE(r.last_row(), 12);
    QCOMPARE(r.last_column(), 7);
    QCOMPARE(book->worksheets(2).cell_text(1, 1), QStringLiteral("second"));
}

void TstWorkbookRead::contentDecidesKind()
{
    // An xls named .xlsx and an xlsx named .xls are read by what they hold.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture("legacy.xls"), dir.filePath("swapped.xlsx")));
    QVERIFY(QFile::copy(fixture("values.xlsx"), dir.filePath("swapped.xls")));
    QCOMPARE(wb::open_workbook(dir.filePath("swapped.xlsx"))->worksheets(1).cell_text(2, 2), QStringLiteral("3.0"));
    QCOMPARE(wb::open_workbook(dir.filePath("swapped.xls"))->worksheets(1).cell_text(2, 1), QStringLiteral("3.0"));
}

void TstWorkbookRead::badFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing.xlsx" << "文件不存在";
    QTest::newRow("text file") << "text.xlsx" << "不是Excel工作簿";
    QTest::newRow("empty file") << "empty.xlsx" << "不是Excel工作簿";
    QTest::newRow("zip without workbook") << "plain.zip" << "不是Excel工作簿";
    QTest::newRow("corrupt archive") << "corrupt.xlsx" << "已损坏";
    QTest::newRow("corrupt xls") << "corrupt.xls" << "已损坏";
    QTest::newRow("truncated sheet part") << "truncated.xlsx" << "内容不完整";
    QTest::newRow("document type declaration") << "dtd.xlsx" << "文档类型声明";
    QTest::newRow("tags closed out of order") << "mismatched.xlsx" << "不是有效的XML";
    QTest::newRow("zip bomb") << "bomb.xlsx" << "超出大小限制";
    QTest::newRow("lying zip sizes") << "lying_size.xlsx" << "已损坏";
}

void TstWorkbookRead::badFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    try {
        wb::Application app;
        wb::Workbook &book = app.open(fixture(file));
        book.worksheets(1);
        QFAIL("no error");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(file), qPrintable(e.message()));
    }
}

void TstWorkbookRead::closedWorkbookRefuses()
{
    wb::Application app;
    wb::Workbook &book = app.open(fixture("values.xlsx"));
    book.close();
    QVERIFY(!book.is_open());
    QVERIFY_EXCEPTION_THROWN(book.worksheets(1), AppError);
}

void TstWorkbookRead::readsInWorkerThreads()
{
    // One Application per thread, several threads at once.
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([this, i, &good] {
            try {
                wb::Application app;
                const QString name = i % 2 ? "legacy.xls" : "special.xlsx";
                const wb::Worksheet &sht = app.open(fixture(name)).worksheets(1);
                const QString text = sht.cell_text(1, 1);
                if (text == (i % 2 ? QStringLiteral("货物或劳务名称") : QStringLiteral("plain")))
                    ++good;
                app.quit();
            } catch (...) {
            }
        });
    }
    for (auto &t : threads)
        t.join();
    QCOMPARE(good.load(), 6);
}

QTEST_GUILESS_MAIN(TstWorkbookRead)
#include "tst_workbook_read.moc"
