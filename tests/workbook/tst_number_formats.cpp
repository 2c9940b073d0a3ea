// Number formats that a workbook defines itself under ids which are built-in date formats when
// left undefined: such a format is judged by its code, so a price formatted "¥#,##0.00" under
// id 50 stays a number, in xlsx and in xls alike, and a list priced that way reads normally.

#include "../salelist/reader_run.h"
#include "fixtures.h"
#include "platform/workbook/workbook.h"

#include <QTemporaryDir>
#include <QtTest>

using wb::CellValue;

Q_DECLARE_METATYPE(wb::CellValue::Kind)

class TstNumberFormats : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void listPricesNormally_data();
    void listPricesNormally();

private:
    QTemporaryDir m_dir;
};

void TstNumberFormats::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const PyResult r = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_format_fixtures.py"), {m_dir.path()});
    QVERIFY2(r.ok, qPrintable(r.err));
}

void TstNumberFormats::cells_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("col");
    QTest::addColumn<CellValue::Kind>("kind");
    QTest::addColumn<QString>("text");
    const auto N = CellValue::Number, D = CellValue::Date;
    for (const QString file : {"formats.xlsx", "formats.xls"}) {
        const auto row = [&](const char *what, int col, CellValue::Kind kind, const char *text) {
            QTest::addRow("%s: %s", qPrintable(file), what) << file << col << kind << QString::fromUtf8(text);
        };
        row("currency under id 50", 1, N, "1234.5");
        row("a unit in quotes under id 51", 2, N, "2.5");
        row("negative currency under id 50", 3, N, "-3.25");
        row("General under id 52", 4, N, "7.0");
        row("date code under id 53", 5, D, "2024-03-05 12:00:00");
        row("undefined built-in date 14", 6, D, "2024-03-05 00:00:00");
        row("undefined built-in date 57", 7, D, "2024-03-05 00:00:00");
    }
}

void TstNumberFormats::cells()
{
    QFETCH(QString, file);
    QFETCH(int, col);
    QFETCH(CellValue::Kind, kind);
    QFETCH(QString, text);
    wb::Application app;
    const wb::Worksheet &sht = app.open(m_dir.filePath(file)).worksheets(1);
    QCOMPARE(sht.cells(1, col).kind, kind);
    QCOMPARE(sht.cell_text(1, col), text);
}

void TstNumberFormats::listPricesNormally_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "price_formats.xlsx";
    QTest::newRow("xls") << "price_formats.xls";
}

// Quantities in "0.000 kg" and "General", prices in "¥#,##0.00": no row is asked about.
void TstNumberFormats::listPricesNormally()
{
    QFETCH(QString, file);
    const salelist::ReadJob job{m_dir.filePath(file), salelist::Layout::bz, QStringLiteral("0.13"), {}};
    const ReadLog log = run_reader(make_reader(job));
    QVERIFY(log.finished);
    QVERIFY2(log.messages.isEmpty(), qPrintable(log.messages.join("\n")));
    QVERIFY(log.rows);
    const ListRows expected{read_row("-", "钢管", "C1", "DN20", "米", "2.5", "1234.5"),
                            read_row("-", "螺丝", "C2", "M6", "个", "4.0", "0.5")};
    QCOMPARE(show_rows(*log.rows), show_rows(expected));
}

QTEST_GUILESS_MAIN(TstNumberFormats)
#include "tst_number_formats.moc"
