// The invoice plan and the invoice rows: the split of the list under the per-invoice limit, the
// rows that cannot be split or read, and the rows and totals of each invoice with its cut rows.

#include "core/numbers.h"
#include "invoice_fixture.h"
#include "salelist/pricing.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <QtTest>

using namespace xml;

// Registers these types with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// them as columns of test data.
Q_DECLARE_METATYPE(xml::TableCells)
Q_DECLARE_METATYPE(xml::Refusal)
Q_DECLARE_METATYPE(salelist::Mode)

namespace {

// "quantity|amount with tax|amount without tax|tax" of every row, joined by ";".
QString rows_text(const Invoice &inv)
{
    QStringList out;
    // An invoice with no rows gives an empty string; otherwise each number is printed with
    // num::shortest_text, so 6 shows as "6.0" in the expected strings.
    for (const InvoiceRow &r : inv.rows)
        out << QStringList{num::shortest_text(r.sl), num::shortest_text(r.hsje), num::shortest_text(r.bhsje),
                           num::shortest_text(r.se)}
                   .join(QLatin1Char('|'));
    return out.join(QLatin1Char(';'));
}

// Gives the invoice's totals with tax, without tax and of tax, in the same form as rows_text and
// joined by "|", for example "900.0|796.46|103.54".
QString totals_text(const Invoice &inv)
{
    return QStringList{num::shortest_text(inv.totalhsje), num::shortest_text(inv.totalbhsje),
                       num::shortest_text(inv.totalse)}
        .join(QLatin1Char('|'));
}

// An electronic invoice file read back: its total with tax and its lines.
struct Readback
{
    // One COMMON_FPKJ_XMXX element of the file. Its name, quantity and amounts come from the
    // elements that follow it.
    struct Line
    {
        QString name;
        double quantity = 0;
        qint64 withTaxCents = 0; // amount without tax + tax
    };
    // Stays -1 when the file has no JSHJ element, so the check in randomLists that the total is
    // above 0 fails for such a file.
    qint64 totalCents = -1;
    QVector<Line> lines;
};

// Decodes the bytes as GBK before parsing the XML. It then visits every start element in document
// order. Amounts become cents through qRound64(value * 100). XMSL, XMJE and SE are filled into the
// line most recently opened by COMMON_FPKJ_XMXX, so they depend on that element coming first.
Readback read_back(const QByteArray &bytes)
{
    Readback out;
    QXmlStreamReader xml(QTextCodec::codecForName("GBK")->toUnicode(bytes));
    // A text that num::read_number cannot read becomes NaN instead of a plausible number.
    auto number = [&] { return num::read_number(xml.readElementText()).value_or(qQNaN()); };
    while (!xml.atEnd()) {
        // readNextStartElement returns false when it stops on anything but a start element, such
        // as an end element or the end of the document; the loop then tests atEnd again.
        if (!xml.readNextStartElement())
            continue;
        const QStringRef tag = xml.name();
        // XMJE and SE are added into the same field, so a line's withTaxCents is its amount
        // without tax plus its tax, each rounded to cents on its own.
        if (tag == QLatin1String("JSHJ"))
            out.totalCents = qRound64(number() * 100);
        else if (tag == QLatin1String("COMMON_FPKJ_XMXX"))
            out.lines.append(Readback::Line());
        else if (tag == QLatin1String("XMMC"))
            out.lines.last().name = xml.readElementText();
        else if (tag == QLatin1String("XMSL"))
            out.lines.last().quantity = number();
        else if (tag == QLatin1String("XMJE") || tag == QLatin1String("SE"))
            out.lines.last().withTaxCents += qRound64(number() * 100);
    }
    return out;
}

} // namespace

// Data-driven QtTest cases: QtTest runs each slot once for every row that the matching _data slot
// adds.
class TstInvoicePlan : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void unsplittableRow_data();
    void unsplittableRow();
    void invoiceRefused_data();
    void invoiceRefused();
    void noInvoiceAboveTheThresholdWhateverThePlan();
    void randomLists_data();
    void randomLists();
    void cellThatIsNoNumber_data();
    void cellThatIsNoNumber();
    void quantityZeroRefused_data();
    void quantityZeroRefused();
    void invoiceRows_data();
    void invoiceRows();
    void thresholds();
};

void TstInvoicePlan::split_data()
{
    // The limit is the index given to threshold_cents: 0 is 999.00 (99900 cents) and 1 is 9999.00.
    QTest::addColumn<int>("limit");
    QTest::addColumn<xml::TableCells>("cells");
    QTest::addColumn<QString>("plan");

    // Entries read (first row, last row, units, amount, units of the first row held before).
    QTest::newRow("exact hit on the last row closes the only invoice")
        << 0 << fx::rows({{"1", "500", "500.00"}, {"1", "499", "499.00"}}) << "(0,1,-1,999.00,0)";
    QTest::newRow("exact hit on row 0 closes the first invoice")
        << 0 << fx::rows({{"1", "999", "999.00"}, {"1", "5", "5.00"}}) << "(0,0,0,999.00,0) (1,1,-1,5.00,0)";
    // After row 0 the room is 999.00 - 600.00 = 399.00, and 3 units at 100 fit. Invoice 1
    // therefore ends inside row 1 with 3 units, and invoice 2 starts on row 1 with those 3 counted
    // as held.
    QTest::newRow("row cut by whole units")
        << 0 << fx::rows({{"6", "100", "600.00"}, {"6", "100", "600.00"}})
        << "(0,1,3,900.00,0) (1,1,-1,300.00,3)";
    // The room after row 0 is 99.00, which is less than one unit at 200, so row 1 opens the second
    // invoice.
    QTest::newRow("no room for one unit: the invoice ends on the row before")
        << 0 << fx::rows({{"1", "900", "900.00"}, {"1", "200", "200.00"}})
        << "(0,0,0,900.00,0) (1,1,-1,200.00,0)";
    // 500.00 + 499.01 is one cent above 999.00, and the room of 499.00 holds no unit at 499.01.
    QTest::newRow("0.01 above the threshold cuts")
        << 0 << fx::rows({{"5", "100", "500.00"}, {"1", "499.01", "499.01"}})
        << "(0,0,0,500.00,0) (1,1,-1,499.01,0)";
    // 9 units at 100 make 900.00, and a tenth unit would exceed 999.00; the 6 units left make
    // 600.00.
    QTest::newRow("one row over the limit") << 0 << fx::rows({{"15", "100", "1500.00"}})
                                            << "(0,0,9,900.00,0) (0,0,-1,600.00,9)";
    // A room of 300.00 at price 300 takes 1 unit; the remaining 1.5 units make 450.00.
    QTest::newRow("fractional quantity: 1 unit closes, 1.5 open the next")
        << 0 << fx::rows({{"6", "100", "600.00"}, {"2.5", "300", "750.00"}})
        << "(0,1,1,900.00,0) (1,1,-1,450.00,1)";
    // The sum is checked in cents, so 0.10 + 0.20 meets no double rounding and makes one invoice.
    QTest::newRow("0.10 + 0.20 is 0.30") << 0 << fx::rows({{"1", "0.1", "0.10"}, {"1", "0.2", "0.20"}})
                                        << "(0,1,-1,0.30,0)";
    // The units that fit are the exact floor of room / price on the doubles, and 10 x 0.1 is
    // above 1.0 there.
    QTest::newRow("room 1.00 at price 0.1 takes 9 units")
        << 0 << fx::rows({{"1", "998", "998.00"}, {"20", "0.1", "2.00"}})
        << "(0,1,9,998.90,0) (1,1,-1,1.10,9)";
    // As with 0.1, the floor of 999.00 / 0.01 on doubles is 99899. The first invoice holds 998.99,
    // and the last 101 units, 1.01, move on.
    QTest::newRow("room 999.00 at price 0.01 takes 99899 units")
        << 0 << fx::rows({{"100000", "0.01", "1000.00"}}) << "(0,0,99899,998.99,0) (0,0,-1,1.01,99899)";
    // The rest 14 x 67.856 = 949.984 leaves a room of 49.016, not 49.02, for the next row.
    QTest::newRow("the rest of a cut row is carried unrounded")
        << 0 << fx::rows({{"1", "600", "600.00"}, {"19", "67.856", "1289.26"}, {"10000", "0.01", "100.00"}})
        << "(0,1,5,939.28,0) (1,2,4901,998.99,5) (2,2,-1,50.99,4901)";
    // Prices entered without tax: 10000 x 0.088 shown is 884.80 with tax. The row moves whole
    // and weighs its amount, which the second invoice's file carries.
    QTest::newRow("a row that moves whole weighs the amount its file carries")
        << 0 << fx::rows({{"1", "998.92", "998.92"}, {"10000", "0.088", "884.80"}, {"1", "119", "119.00"},
                          {"1", "11.3", "11.30"}})
        << "(0,0,0,998.92,0) (1,1,0,884.80,0) (2,3,-1,130.30,0)";
    // As the last invoice's first row, the whole row is worked out again at 10000 x 0.1 =
    // 1000.00, so it weighs that and is cut.
    QTest::newRow("a whole row that opens the last invoice weighs quantity x price")
        << 0 << fx::rows({{"1", "998.92", "998.92"}, {"10000", "0.1", "995.00"}})
        << "(0,0,0,998.92,0) (1,1,9989,998.90,0) (1,1,-1,1.10,9989)";
    // The amounts are added in cents and give exactly 99900, and a total equal to the threshold is
    // allowed.
    QTest::newRow("639.45 + 18.58 + 340.97 is exactly the threshold: one invoice")
        << 0 << fx::rows({{"1", "639.45", "639.45"}, {"1", "18.58", "18.58"}, {"1", "340.97", "340.97"}})
        << "(0,2,-1,999.00,0)";
    // The room after 990.00 is 9.00, so 3 units fit. 8.025 as a double lies below the tie and
    // rounds to 8.02. The 1 unit left is worked out as 1 x 2.675 = 2.67, not as 10.70 - 8.02.
    QTest::newRow("cut amount rounded on the binary value: 3 x 2.675 is 8.02")
        << 0 << fx::rows({{"1", "990", "990.00"}, {"4", "2.675", "10.70"}})
        << "(0,1,3,998.02,0) (1,1,-1,2.67,3)";
    // 400 + 1 x 333 = 733.00, and 266.00 of room cannot take another unit. The 3 units left make
    // exactly 999.00, so they close invoice 2 and row 2 opens invoice 3.
    QTest::newRow("what is left of a cut row at the threshold closes an invoice")
        << 0 << fx::rows({{"1", "400", "400.00"}, {"4", "333", "1332.00"}, {"1", "5", "5.00"}})
        << "(0,1,1,733.00,0) (1,1,0,999.00,1) (2,2,-1,5.00,0)";
    // 25 units are cut as 9, 9 and 7, and each piece records the units already taken: 0, 9 and 18.
    QTest::newRow("a rest above the limit is cut again")
        << 0 << fx::rows({{"25", "100", "2500.00"}})
        << "(0,0,9,900.00,0) (0,0,9,900.00,9) (0,0,-1,700.00,18)";
    // The return lowers the running amount from 600.00 to 500.00, so the 450.00 still fits: the
    // total is 950.00.
    QTest::newRow("a negative row inside an invoice")
        << 0 << fx::rows({{"1", "600", "600.00"}, {"-1", "100", "-100.00"}, {"1", "450", "450.00"}})
        << "(0,2,-1,950.00,0)";
    // The -5.00 joins the invoice that hit 999.00 exactly, instead of opening an invoice of -5.00.
    QTest::newRow("rows at the end summing to 0 or less go with the last invoice")
        << 0 << fx::rows({{"1", "999", "999.00"}, {"-1", "5", "-5.00"}}) << "(0,1,-1,994.00,0)";
    // Neither the 0.00 row nor the -5.00 row yields an invoice above 0, so the plan is empty.
    QTest::newRow("only rows of 0 or less: no invoice")
        << 0 << fx::rows({{"-1", "5", "-5.00"}, {"1", "0", "0.00"}}) << "";
    QTest::newRow("empty table: no invoice") << 0 << xml::TableCells() << "";
    // Limit index 1 is 9999.00, so 99 units at 100 fit.
    QTest::newRow("the 10000 limit") << 1 << fx::rows({{"120", "100", "12000.00"}})
                                     << "(0,0,99,9900.00,0) (0,0,-1,2100.00,99)";
    // 5e-05 is read as 0.00005. The floor of 1.00 / 0.00005 on doubles is 19999, and 998 + 0.99995
    // rounds to 999.00.
    QTest::newRow("a unit price written in exponent form")
        << 0 << fx::rows({{"1", "998", "998.00"}, {"200000", "5e-05", "10.00"}})
        << "(0,1,19999,999.00,0) (1,1,-1,9.00,19999)";
    // Three-decimal texts are read as the same values as their two-decimal forms: 300 + 1 x 200 =
    // 800.00 fits.
    QTest::newRow("amounts written with three decimals")
        << 0 << fx::rows({{"2", "300.000", "600.000"}, {"2", "200.000", "400.000"}})
        << "(0,1,1,800.00,0) (1,1,-1,200.00,1)";
}

void TstInvoicePlan::split()
{
    QFETCH(int, limit);
    QFETCH(xml::TableCells, cells);
    QFETCH(QString, plan);
    // plan_of builds the plan for the cells at this limit, and plan_text prints it in the form
    // used by the data rows.
    QCOMPARE(fx::plan_text(fx::plan_of(cells, limit)), plan);
}

void TstInvoicePlan::unsplittableRow_data()
{
    QTest::addColumn<xml::TableCells>("cells");
    QTest::addColumn<xml::Refusal>("kind");
    // The row is a zero-based index, while the message counts from 1: row 0 is shown as 第 1 行 with
    // name 品名1.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("message");

    // One unit at 1200 already exceeds 999.00, so no whole number of units fits on an invoice.
    QTest::newRow("one unit above the threshold")
        << fx::rows({{"1", "1200", "1200.00"}}) << Refusal::UnitAboveLimit << 0
        << "第 1 行（品名1）无法拆分：数量 1、含税单价 1200 元，无法按整数数量拆分到单张发票金额 999.00 元以内。";
    QTest::newRow("one unit above the threshold, after rows that close an invoice")
        << fx::rows({{"1", "500", "500.00"}, {"2", "1200", "2400.00"}}) << Refusal::UnitAboveLimit << 1
        << "第 2 行（品名2）无法拆分：数量 2、含税单价 1200 元，无法按整数数量拆分到单张发票金额 999.00 元以内。";
    // The unit price is below the threshold, but the amount of 999.40 is not. The message quotes
    // the price as typed, 999.000.
    QTest::newRow("amount above the threshold though the unit price fits")
        << fx::rows({{"1", "999.000", "999.40"}}) << Refusal::UnitAboveLimit << 0
        << "第 1 行（品名1）无法拆分：数量 1、含税单价 999.000 元，无法按整数数量拆分到单张发票金额 999.00 元以内。";
    // An amount of 1200.00 needs a cut, but a price of 0 gives no unit to cut by.
    QTest::newRow("price 0 where a cut is needed")
        << fx::rows({{"3", "0", "1200.00"}}) << Refusal::PriceNotAbove0 << 0
        << "第 1 行（品名1）需要拆分到两张发票，但含税单价“0”不大于 0，无法按数量拆分。";
    QTest::newRow("price below 0 where a cut is needed")
        << fx::rows({{"1", "5", "5.00"}, {"-3", "-400", "1200.00"}}) << Refusal::PriceNotAbove0 << 1
        << "第 2 行（品名2）需要拆分到两张发票，但含税单价“-400”不大于 0，无法按数量拆分。";
    // At 999 per unit each invoice takes one unit, so 200000 units would need more than the 100000
    // invoices in the message.
    QTest::newRow("more invoices than a plan may hold")
        << fx::rows({{"200000", "999", "199800000.00"}}) << Refusal::TooManyInvoices << 0
        << "第 1 行（品名1）拆分后的发票超过 100000 张，请检查数量和单价，或选择更高的发票限额。";
}

// plan_of must throw RowRefusal; if it returns, the test fails. e.text takes the column titles it
// needs to build the message.
void TstInvoicePlan::unsplittableRow()
{
    QFETCH(xml::TableCells, cells);
    QFETCH(xml::Refusal, kind);
    QFETCH(int, row);
    QFETCH(QString, message);
    try {
        fx::plan_of(cells);
        QFAIL("the list was split");
    } catch (const RowRefusal &e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(e.row(), row);
        QCOMPARE(e.text(salelist::column_titles()), message);
    }
}

// Lists whose only invoice, after the returns are folded in, totals 0 or less.
void TstInvoicePlan::invoiceRefused_data()
{
    QTest::addColumn<xml::TableCells>("cells");
    QTest::addColumn<QString>("message");

    // The -1000.00 joins the invoice that hit 999.00, leaving one invoice of -1.00 over rows 1 to
    // 2.
    QTest::newRow("a return after an exact hit leaves the only invoice below 0")
        << fx::rows({{"1", "999", "999.00"}, {"-1", "1000", "-1000.00"}})
        << "第 1 张发票由第 1 行（品名1）至第 2 行（品名2）组成，含税金额为 -1.00 元，不大于 0，无法开具。";
    // 1200.00 - 1300.00 = -100.00 is reported as a single invoice over rows 1 to 3, not as the cut
    // planned before the return.
    QTest::newRow("a return at the end takes back a cut row")
        << fx::rows({{"6", "100", "600.00"}, {"6", "100", "600.00"}, {"-13", "100", "-1300.00"}})
        << "第 1 张发票由第 1 行（品名1）至第 3 行（品名3）组成，含税金额为 -100.00 元，不大于 0，无法开具。";
    // 999 + 5 - 1004 = 0.00, so a total of exactly 0 is refused as well.
    QTest::newRow("a return that brings the only invoice to exactly 0")
        << fx::rows({{"1", "999", "999.00"}, {"1", "5", "5.00"}, {"-1", "1004", "-1004.00"}})
        << "第 1 张发票由第 1 行（品名1）至第 3 行（品名3）组成，含税金额为 0.00 元，不大于 0，无法开具。";
}

// plan_of must throw InvoiceRefusal of kind NotAbove0. On success the message shows the plan that
// was made.
void TstInvoicePlan::invoiceRefused()
{
    QFETCH(xml::TableCells, cells);
    QFETCH(QString, message);
    try {
        const Plan plan = fx::plan_of(cells);
        QFAIL(qPrintable(QStringLiteral("split into ") + fx::plan_text(plan)));
    } catch (const InvoiceRefusal &e) {
        QCOMPARE(e.kind(), InvoiceRefusal::Kind::NotAbove0);
        QCOMPARE(e.message(), message);
    }
}

void TstInvoicePlan::noInvoiceAboveTheThresholdWhateverThePlan()
{
    // A plan that values the whole row 1 at 10000 x 0.088 = 880.00 instead of the 884.80 its file
    // carries: invoice 2 would total 1003.80.
    const TableCells cells = fx::rows(
        {{"1", "998.92", "998.92"}, {"10000", "0.088", "884.80"}, {"1", "119", "119.00"}, {"1", "11.3", "11.30"}});
    // The fields follow the order of the plan text: first row, last row, units, amount and units
    // held before. Amounts start at 0 for plan_amounts to fill.
    Plan plan{{0, 0, 0, 0, 0}, {1, 2, 0, 0, 0}, {3, 3, -1, 0, 0}};
    try {
        // plan_amounts weighs each invoice against 99900 cents. Invoice 2 holds 884.80 + 119.00 =
        // 1003.80, or 100380 cents, so it throws AboveThreshold. The number is counted from 1.
        plan_amounts(cells, read_numbers(cells), plan, threshold_cents(0));
        QFAIL(qPrintable(fx::plan_text(plan)));
    } catch (const InvoiceRefusal &e) {
        QCOMPARE(e.kind(), InvoiceRefusal::Kind::AboveThreshold);
        QCOMPARE(e.number(), 2);
        QCOMPARE(e.amountCents(), qint64(100380));
        QCOMPARE(e.message(), QStringLiteral("第 2 张发票由第 2 行（品名2）至第 3 行（品名3）组成，含税金额为 1003.80 元，"
                                             "超过单张发票金额 999.00 元，无法开具。"));
    }
    // The amounts of a sound plan are its files' totals.
    Plan sound{{0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 3, -1, 0, 0}};
    plan_amounts(cells, read_numbers(cells), sound, threshold_cents(0));
    QCOMPARE(fx::plan_text(sound), QStringLiteral("(0,0,0,998.92,0) (1,1,0,884.80,0) (2,3,-1,130.30,0)"));
}

void TstInvoicePlan::randomLists_data()
{
    // The mode chooses how salelist::price_list works out the prices, and the limit is the
    // threshold index.
    QTest::addColumn<salelist::Mode>("mode");
    QTest::addColumn<int>("limit");
    QTest::newRow("prices with tax, 1000") << salelist::Mode::TaxIncluded << 0;
    QTest::newRow("prices without tax, 1000") << salelist::Mode::TaxExcluded << 0;
    QTest::newRow("prices without tax, 10000") << salelist::Mode::TaxExcluded << 1;
}

// Builds 600 random lists, splits each one and writes an electronic file per invoice. Each file is
// read back to check that its total is above 0, at most the threshold and equal to the plan's
// amount. It also checks that the units and amounts spread over the files add up to each table
// row.
void TstInvoicePlan::randomLists()
{
    QFETCH(salelist::Mode, mode);
    QFETCH(int, limit);
    const qint64 thr = threshold_cents(limit);
    // A fixed seed builds the same lists on every run, so a failing list can be found again by its
    // number.
    QRandomGenerator random(20261214);
    auto price_text = [&](int maxCents) {
        // 2 to 4 decimals, as typed prices have.
        const int decimals = 2 + int(random.bounded(3));
        const int scale = decimals == 2 ? 1 : decimals == 3 ? 10 : 100;
        // bounded(n) lies in [0, n), so v lies in [scale, maxCents * scale). The price runs from
        // 0.01 to just below maxCents / 100. For example, 3 decimals with maxCents 300 gives 0.010
        // to 2.999.
        const qint64 v = scale + random.bounded(int((maxCents - 1) * scale));
        return QString::number(double(v) / (100.0 * scale), 'f', decimals);
    };
    for (int list = 0; list < 600; ++list) {
        ListRows listRows;
        const int rowCount = 1 + int(random.bounded(12));
        for (int r = 0; r < rowCount; ++r) {
            // Mostly a few units; now and then many cheap ones or a fraction of a unit.
            const int kind = int(random.bounded(10));
            // The kinds 0 to 5 give 1 to 20 units, 6 to 8 give 100 to 20099 units, and 9 gives n.5
            // with n from 0 to 29. The quantity is therefore never 0.
            const QString quantity = kind < 6   ? QString::number(1 + random.bounded(20))
                                     : kind < 9 ? QString::number(100 + random.bounded(20000))
                                                : QStringLiteral("%1.5").arg(random.bounded(30));
            const QString price = kind < 6 ? price_text(40000) : kind < 9 ? price_text(300) : price_text(5000);
            // The name 品名 followed by the row index lets the read-back credit each file line to
            // its table row. The tax rate is 0.13.
            listRows << ListRow{QStringLiteral("-"), QStringLiteral("品名%1").arg(r), QStringLiteral("1060105010000000000"),
                                QStringLiteral("A4"), QStringLiteral("个"), quantity, price, 0, 0,
                                QStringLiteral("0.13"), 0, 0, 0};
        }
        // price_list fills the remaining number columns according to the mode, and only its rows
        // are kept.
        const TableCells cells = salelist::price_list(listRows, mode).rows;
        const QVector<RowNumbers> numbers = read_numbers(cells);
        const QString where = QStringLiteral("list %1: ").arg(list);
        Plan plan;
        try {
            // A refusal fails the test with the list number and the message, instead of escaping
            // the test.
            plan = xml::split(cells, numbers, thr);
        } catch (const AppError &e) {
            QFAIL(qPrintable(where + e.message()));
        }
        const QVector<InvoiceFile> files =
            prepare_files(cells, numbers, plan, fx::golden_fields(), Layout::Electronic, fx::golden_stamp);
        QCOMPARE(files.size(), plan.size());

        // Read back from the files: each invoice's total, and each table row's units and amount.
        QVector<double> units(cells.size());
        QVector<qint64> amounts(cells.size());
        QVector<int> pieces(cells.size());
        for (int j = 0; j < files.size(); ++j) {
            const Readback back = read_back(files.at(j).bytes);
            const QString at = where + QStringLiteral("invoice %1 of %2").arg(j + 1).arg(fx::plan_text(plan));
            QVERIFY2(back.totalCents > 0 && back.totalCents <= thr, qPrintable(at));
            QVERIFY2(back.totalCents == plan.at(j).amountCents, qPrintable(at));
            for (const Readback::Line &l : back.lines) {
                // 品名 is two characters, so mid(2) leaves the row index.
                const int row = l.name.mid(2).toInt();
                units[row] += l.quantity;
                amounts[row] += l.withTaxCents;
                ++pieces[row];
            }
        }
        for (int r = 0; r < cells.size(); ++r) {
            const RowNumbers &n = numbers.at(r);
            const QString at = where + QStringLiteral("row %1 of %2").arg(r).arg(fx::plan_text(plan));
            // Fractional quantities are added as doubles, so they are compared within 1e-6.
            QVERIFY2(std::fabs(units[r] - n.sl) < 1e-6, qPrintable(at));
            // A row kept whole carries its amount, or quantity x price worked out again; the
            // pieces of a cut row add up to quantity x price within their roundings.
            const double worked = n.sl * n.hsdj * 100;
            // A row kept whole may carry either the table's cents or quantity x price rounded to 2
            // decimals. A cut row may differ from quantity x price by half a cent per piece: a row
            // in 2 pieces may be off by up to 1 cent.
            const bool sums = pieces[r] == 1
                                  ? (amounts[r] == n.hsjeCents || amounts[r] == qRound64(num::round_to(worked / 100, 2) * 100))
                                  : std::fabs(double(amounts[r]) - worked) <= 0.5 * pieces[r] + 1e-6;
            QVERIFY2(sums, qPrintable(at));
        }
    }
}

void TstInvoicePlan::cellThatIsNoNumber_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Each numeric column is paired with the title that the refusal message must name.
    const struct
    {
        int column;
        const char *title;
    } columns[] = {{salelist::C_SL, "数量"},          {salelist::C_HSDJ, "含税单价"},  {salelist::C_HSJE, "含税金额"},
                   {salelist::C_BHSDJ, "不含税单价"}, {salelist::C_BHSJE, "不含税金额"}, {salelist::C_SE, "税额"}};
    for (const auto &c : columns)
        QTest::addRow("%s holds letters", c.title)
            << c.column << "12a" << QStringLiteral("第 2 行（品名2）的“%1”不是数字：“12a”。").arg(QString::fromUtf8(c.title));
    // An empty cell is refused as not a number, not read as 0.
    QTest::newRow("empty quantity") << int(salelist::C_SL) << "" << "第 2 行（品名2）的“数量”不是数字：“”。";
    // A thousands separator makes the text unreadable as a number.
    QTest::newRow("amount with a thousands separator")
        << int(salelist::C_HSJE) << "1,000.00" << "第 2 行（品名2）的“含税金额”不是数字：“1,000.00”。";
    // 1e14 parses as a double but is too large to count in cents, so it is reported as not a
    // number.
    QTest::newRow("amount too large to count in cents")
        << int(salelist::C_HSJE) << "1e14" << "第 2 行（品名2）的“含税金额”不是数字：“1e14”。";
}

void TstInvoicePlan::cellThatIsNoNumber()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Three rows that can be read, so only the replaced cells can cause a refusal.
    TableCells cells = fx::rows({{"1", "5", "5.00"}, {"1", "5", "5.00"}, {"1", "5", "5.00"}});
    // Row 1 carries the tested text, while row 2 holds bad text in the same column. The expected
    // row of 1 shows that the first bad row in table order is the one reported.
    cells[1][size_t(column)] = text;
    cells[2][size_t(column)] = QStringLiteral("also bad"); // the first bad row is named
    try {
        read_numbers(cells);
        QFAIL("the cell was read as a number");
    } catch (const RowRefusal &e) {
        QCOMPARE(e.kind(), Refusal::NotNumber);
        QCOMPARE(e.row(), 1);
        QCOMPARE(e.column(), column);
        QCOMPARE(e.text(salelist::column_titles()), message);
    }
}

void TstInvoicePlan::quantityZeroRefused_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::newRow("0") << "0";
    // Blanks around the text, negative zero and a full-width digit are all read as quantity 0.
    QTest::newRow("0.0 between blanks") << " 0.0 ";
    QTest::newRow("minus 0") << "-0";
    QTest::newRow("full-width 0") << QString::fromUtf8("０");
}

// A row of quantity 0 cannot be invoiced: the export names it instead of writing a line of no
// quantity, whatever amounts the row shows.
void TstInvoicePlan::quantityZeroRefused()
{
    QFETCH(QString, quantity);
    // Row 2 also has quantity 0, so the expected row of 1 shows that the first such row is named.
    TableCells cells = fx::rows({{"1", "5", "5.00"}, {"1", "5", "5.00"}, {"0", "5", "5.00"}});
    cells[1][salelist::C_SL] = quantity;
    try {
        read_numbers(cells);
        QFAIL("the row of quantity 0 was read");
    } catch (const RowRefusal &e) {
        QCOMPARE(e.kind(), Refusal::QuantityZero);
        QCOMPARE(e.row(), 1);
        QCOMPARE(e.column(), int(salelist::C_SL));
        QCOMPARE(e.text(salelist::column_titles()), QStringLiteral("第 2 行（品名2）的数量为 0，无法开具发票。请填写数量或删除该行。"));
    }
}

void TstInvoicePlan::invoiceRows_data()
{
    QTest::addColumn<xml::TableCells>("cells");
    // The position is the zero-based index of the invoice in the plan made at threshold 999.00.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("totals");

    // Rows read (quantity|amount with tax|amount without tax|tax).
    const TableCells twoOfSix{fx::row("甲", "6", "100", "600.00", "88.495575", "530.97", "69.03"),
                              fx::row("乙", "6", "100", "600.00", "88.495575", "530.97", "69.03")};
    // 300.00 / 1.13 = 265.486, which rounds to 265.49, and the tax is 300.00 - 265.49 = 34.51. The
    // totals are 530.97 + 265.49 = 796.46 and 69.03 + 34.51 = 103.54.
    QTest::newRow("first invoice: row 0 as read, row 1 cut to 3 units")
        << twoOfSix << 0 << "6.0|600.0|530.97|69.03;3.0|300.0|265.49|34.51" << "900.0|796.46|103.54";
    QTest::newRow("second invoice: the other 3 units of row 1")
        << twoOfSix << 1 << "3.0|300.0|265.49|34.51" << "300.0|265.49|34.51";

    const TableCells fifteen{fx::row("甲", "15", "100", "1500.00", "88.495575", "1327.43", "172.57")};
    QTest::newRow("one row over the limit: 9 units") << fifteen << 0 << "9.0|900.0|796.46|103.54"
                                                     << "900.0|796.46|103.54";
    QTest::newRow("one row over the limit: the other 6") << fifteen << 1 << "6.0|600.0|530.97|69.03"
                                                         << "600.0|530.97|69.03";

    // Row 0 hits 999.00 exactly, so invoice 0 ends on it whole and row 1 opens the final invoice.
    const TableCells wholeEnd{fx::row("甲", "1", "999", "999.00", "884.070796", "884.07", "114.93"),
                              fx::row("乙", "2", "100", "200.00", "88.495575", "177.00", "23.00")};
    QTest::newRow("an invoice ending on a whole row keeps the table's numbers")
        << wholeEnd << 0 << "1.0|999.0|884.07|114.93" << "999.0|884.07|114.93";
    // 200.00 / 1.13 = 176.99 and the tax is 23.01, instead of the table's 177.00 and 23.00.
    QTest::newRow("the final invoice's first row is worked out again")
        << wholeEnd << 1 << "2.0|200.0|176.99|23.01" << "200.0|176.99|23.01";
    // With one invoice, the table's amounts and tax are kept.
    QTest::newRow("a single invoice keeps the table's numbers")
        << TableCells{fx::row("乙", "2", "100", "200.00", "88.495575", "177.00", "23.00")} << 0
        << "2.0|200.0|177.0|23.0" << "200.0|177.0|23.0";
    QTest::newRow("totals rounded after every row: 0.10 + 0.20 is 0.3")
        << TableCells{fx::row("甲", "1", "0.1", "0.10", "0.1", "0.10", "0.00"),
                      fx::row("乙", "1", "0.2", "0.20", "0.2", "0.20", "0.00")}
        << 0 << "1.0|0.1|0.1|0.0;1.0|0.2|0.2|0.0" << "0.3|0.3|0.0";

    const TableCells fraction{fx::row("甲", "6", "100", "600.00", "88.495575", "530.97", "69.03"),
                              fx::row("乙", "2.5", "300", "750.00", "265.486726", "663.72", "86.28")};
    QTest::newRow("fractional quantity: 1 unit on the closing side")
        << fraction << 0 << "6.0|600.0|530.97|69.03;1.0|300.0|265.49|34.51" << "900.0|796.46|103.54";
    // 1.5 x 300 = 450.00 and 450.00 / 1.13 = 398.23, leaving 51.77 of tax.
    QTest::newRow("fractional quantity: 1.5 units on the opening side")
        << fraction << 1 << "1.5|450.0|398.23|51.77" << "450.0|398.23|51.77";

    const TableCells threeCuts{fx::row("甲", "25", "100", "2500.00", "88.495575", "2212.39", "287.61")};
    QTest::newRow("a row cut over three invoices: the middle one")
        << threeCuts << 1 << "9.0|900.0|796.46|103.54" << "900.0|796.46|103.54";
    // The last 7 units make 700.00, and 700.00 / 1.13 = 619.47 with 80.53 of tax.
    QTest::newRow("a row cut over three invoices: the last one")
        << threeCuts << 2 << "7.0|700.0|619.47|80.53" << "700.0|619.47|80.53";

    // The room after 998.80 is 0.20, so 1 unit at 0.125 fits, and 0.125 rounds to 0.12. 0.12 /
    // 1.13 rounds to 0.11, leaving 0.01 of tax. The totals are 998.92, 884.00 and 114.92.
    QTest::newRow("a cut row worked out again rounds ties to even: 0.125 is 0.12")
        << TableCells{fx::row("甲", "1", "998.8", "998.80", "883.893805", "883.89", "114.91"),
                      fx::row("乙", "2", "0.125", "0.25", "0.110619", "0.22", "0.03")}
        << 0 << "1.0|998.8|883.89|114.91;1.0|0.12|0.11|0.01" << "998.92|884.0|114.92";
}

void TstInvoicePlan::invoiceRows()
{
    QFETCH(xml::TableCells, cells);
    QFETCH(int, position);
    QFETCH(QString, rows);
    QFETCH(QString, totals);
    const QVector<RowNumbers> numbers = read_numbers(cells);
    const Plan plan = xml::split(cells, numbers, threshold_cents(0));
    // Guards the index before invoice_rows reads the plan, and prints the plan when there are too
    // few invoices.
    QVERIFY2(position < plan.size(), qPrintable(fx::plan_text(plan)));
    // invoice_rows builds the rows and totals of the invoice at this position from the table, its
    // numbers and the plan.
    const Invoice inv = invoice_rows(cells, numbers, plan, position);
    QCOMPARE(rows_text(inv), rows);
    QCOMPARE(totals_text(inv), totals);
    // The texts of columns 1 to 4 and 8 travel unchanged.
    QCOMPARE(inv.rows.first().mc, cells.at(plan.at(position).first)[salelist::C_MC]);
    QCOMPARE(inv.rows.first().suilv, QStringLiteral("0.13"));
}

void TstInvoicePlan::thresholds()
{
    // Index n maps to 999 followed by n more nines, in yuan, given in cents.
    QCOMPARE(threshold_cents(0), qint64(99900));
    QCOMPARE(threshold_cents(1), qint64(999900));
    QCOMPARE(threshold_cents(2), qint64(9999900));
    QCOMPARE(threshold_cents(3), qint64(99999900));
    QCOMPARE(threshold_cents(-1), qint64(99900)); // no item chosen: the first limit
}

// QTEST_APPLESS_MAIN runs the slots without creating an application object. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_APPLESS_MAIN(TstInvoicePlan)
#include "tst_invoice_plan.moc"
