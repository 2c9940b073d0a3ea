// The pricing engine alone: golden rows in both price modes, totals, the kinds of the list
// fields, and the rows that cannot be priced.

#include "core/numbers.h"
#include "salelist/pricing.h"

#include <QtTest>

using salelist::Mode;

// Both enums are used as QTest data columns and with QFETCH, which require them to be registered
// as metatypes.
Q_DECLARE_METATYPE(salelist::Mode)
Q_DECLARE_METATYPE(salelist::Fault)

namespace {

// Quantity, price and rate are QVariants so that a test can pass either a text, as the readers
// give it, or a merged number. The default full name "-" is the one that textColumns expects to
// show as an empty cell.
ListRow make_row(const QVariant &quantity, const QVariant &price, const QVariant &rate,
                 const QString &spqm = QStringLiteral("-"), const QString &name = QStringLiteral("钢笔"))
{
    // In the initializer, quantity, price and rate take field positions 5, 6 and 9. The code,
    // specification and unit are the same for every row these tests build.
    return ListRow{spqm, name, QStringLiteral("1060105010000000000"), QStringLiteral("A4"), QStringLiteral("支"),
                   quantity, price, 0, 0, rate, 0, 0, 0};
}

// Seven cells, taken by index from C_SL through C_SE inclusive, are joined with '|'. A golden row
// can then be checked with one QCOMPARE, and a failure shows every cell at once.
QString columns_5_to_11(const salelist::RowCells &c)
{
    QStringList out;
    for (int k = salelist::C_SL; k <= salelist::C_SE; ++k)
        out << c[k];
    return out.join(QLatin1Char('|'));
}

// Each total is formatted to two decimals, in the order with tax, without tax, tax.
QString totals_text(const salelist::Totals &t)
{
    return QStringList{num::fixed_text(t.jine, 2), num::fixed_text(t.buhansui, 2), num::fixed_text(t.suie, 2)}
        .join(QLatin1Char('|'));
}

} // namespace

class TstPricing : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs each slot once per row added by its `_data` slot of the same name.
    void goldenRow_data();
    void goldenRow();
    void textColumns();
    void totalsOfSeveralRows();
    void unpriceableRow_data();
    void unpriceableRow();
    void rowErrorMessage();
    void readNumber_data();
    void readNumber();
};

// Quantity, price and rate come as the readers give them (texts); the expected texts of
// columns 5 to 11 and the three totals (with tax, without tax, tax) as shown.
void TstPricing::goldenRow_data()
{
    // The columns are added in the same order as the values streamed into each newRow below.
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("totals");

    const Mode in = Mode::TaxIncluded;
    const Mode ex = Mode::TaxExcluded;
    // Examples of the list table.
    QTest::newRow("incl 3 x 10 @0.13") << in << "3" << "10" << "0.13"
                                       << "3|10.0|30.00|0.13|8.849558|26.55|3.45" << "30.00|26.55|3.45";
    // Net price is 100 / 1.03 = 97.087379 (six decimals). The net amount rounds to 97.09, and the
    // tax is the amount minus the net amount: 100.00 - 97.09 = 2.91.
    QTest::newRow("incl 1 x 100 @0.03") << in << "1" << "100" << "0.03"
                                        << "1|100.0|100.00|0.03|97.087379|97.09|2.91" << "100.00|97.09|2.91";
    // With tax excluded, the gross price is 10 × 1.13 = 11.300 (three decimals) and the gross
    // amount is 33.900. The entered price shows as 10.0, and the tax is 3.90.
    QTest::newRow("excl 3 x 10 @0.13") << ex << "3" << "10" << "0.13"
                                       << "3|11.300|33.900|0.13|10.0|30.0|3.90" << "33.90|30.00|3.90";
    // The net amount is 7 × 9.99 = 69.93. The tax is 69.93 × 0.13 = 9.0909, which rounds to 9.09.
    // The gross amount is 69.93 + 9.09 = 79.02, and the gross price is 11.289. The cells show
    // three decimals where the totals show two.
    QTest::newRow("excl 7 x 9.99 @0.13") << ex << "7" << "9.99" << "0.13"
                                         << "7|11.289|79.020|0.13|9.99|69.93|9.09" << "79.02|69.93|9.09";
    // The price cell shows the parsed number in its plain text, so "0.00005" becomes "5e-05" and
    // "10" becomes "10.0". The amount 0.00005 rounds to 0.00, and every derived figure follows it
    // to zero.
    QTest::newRow("incl tiny price") << in << "1" << "0.00005" << "0.13"
                                     << "1|5e-05|0.00|0.13|0.000000|0.00|0.00" << "0.00|0.00|0.00";

    // Exact ties round to even: half-up would give 0.13, 0.63 and 499700.13.
    QTest::newRow("incl tie 0.125") << in << "1" << "0.125" << "0.13"
                                    << "1|0.125|0.12|0.13|0.106195|0.11|0.01" << "0.12|0.11|0.01";
    // The amount is 2.5 × 0.25 = 0.625, a tie, which rounds to the even 0.62. The net price
    // 0.219469 is 0.62 / 1.13 / 2.5, so it comes from the rounded amount, not from 0.25 / 1.13.
    // The net amount is 0.548672, which rounds to 0.55, and the tax is 0.62 - 0.55 = 0.07.
    QTest::newRow("incl tie 0.625") << in << "2.5" << "0.25" << "0.13"
                                    << "2.5|0.25|0.62|0.13|0.219469|0.55|0.07" << "0.62|0.55|0.07";
    // The amount is 1040.5 × 480.25 = 499700.125 exactly, which ties down to 499700.12. Then
    // 499700.12 / 1.13 = 442212.495…, which shows as 442212.50. The tax is 499700.12 - 442212.50 =
    // 57487.62.
    QTest::newRow("incl tie 499700.125") << in << "1040.5" << "480.25" << "0.13"
                                         << "1040.5|480.25|499700.12|0.13|424.999996|442212.50|57487.62"
                                         << "499700.12|442212.50|57487.62";
    // The same tie on the net amount gives 499700.12. The tax is 499700.12 × 0.13 = 64961.0156,
    // which rounds to 64961.02, and the gross amount is 564661.14.
    QTest::newRow("excl tie 499700.125") << ex << "1040.5" << "480.25" << "0.13"
                                         << "1040.5|542.682|564661.140|0.13|480.25|499700.12|64961.02"
                                         << "564661.14|499700.12|64961.02";

    // Each intermediate rounding matters: skipping it changes a shown figure.
    QTest::newRow("incl price implied by the rounded amount") << in << "672" << "127.542" << "0.03"
        << "672|127.542|85708.22|0.03|123.827179|83211.86|2496.36" << "85708.22|83211.86|2496.36";
    QTest::newRow("incl net price at 8 decimals") << in << "514816" << "13.96" << "0.03"
        << "514816|13.96|7186831.36|0.03|13.553398|6977506.18|209325.18" << "7186831.36|6977506.18|209325.18";
    QTest::newRow("incl net price shown") << in << "4078" << "461.15" << "0.09"
        << "4078|461.15|1880569.70|0.09|423.073395|1725293.30|155276.40" << "1880569.70|1725293.30|155276.40";
    QTest::newRow("excl gross price at 5 decimals") << ex << "4682.209" << "253.8635" << "0.09"
        << "4682.209|276.711|1295619.720|0.09|253.8635|1188641.96|106977.76" << "1295619.72|1188641.96|106977.76";
    QTest::newRow("excl gross amount at 5 decimals") << ex << "3969.45" << "160.93" << "0.13"
        << "3969.45|181.851|721848.050|0.13|160.93|638803.59|83044.46" << "721848.05|638803.59|83044.46";
    QTest::newRow("excl net amount at 5 decimals before cents") << ex << "4085" << "112.695" << "0.09"
        << "4085|122.838|501791.390|0.09|112.695|460359.08|41432.31" << "501791.39|460359.08|41432.31";
    QTest::newRow("excl tax at 5 decimals before cents") << ex << "1568.32" << "159.406" << "0.06"
        << "1568.32|168.970|264999.600|0.06|159.406|249999.62|14999.98" << "264999.60|249999.62|14999.98";

    // Numbers read with blanks around them; the shown texts of quantity and rate stay as given.
    QTest::newRow("incl blanks around") << in << " 3 " << " 10 " << "0.13"
                                        << " 3 |10.0|30.00|0.13|8.849558|26.55|3.45" << "30.00|26.55|3.45";
    // At rate 0 the net price equals the entered price, and the tax is 0.00.
    QTest::newRow("incl rate 0") << in << "2" << "1.5" << "0"
                                 << "2|1.5|3.00|0|1.500000|3.00|0.00" << "3.00|3.00|0.00";

    // A row of quantity 0 is filled, not refused: amounts of 0, and the prices that the entered
    // one gives, so that the user can see the row and give it its quantity.
    QTest::newRow("incl quantity 0") << in << "0" << "10" << "0.13"
                                     << "0|10.0|0.00|0.13|8.849558|0.00|0.00" << "0.00|0.00|0.00";
    // With quantity 0, the gross price is still derived as 11.300 while every amount is zero.
    QTest::newRow("excl quantity 0") << ex << "0" << "10" << "0.13"
                                     << "0|11.300|0.000|0.13|10.0|0.0|0.00" << "0.00|0.00|0.00";
    // The quantity text "0.0" is shown as given.
    QTest::newRow("excl quantity 0.0 at 9.99") << ex << "0.0" << "9.99" << "0.13"
                                               << "0.0|11.289|0.000|0.13|9.99|0.0|0.00" << "0.00|0.00|0.00";
}

// One row goes in, and exactly one priced row must come out. Its seven cells and the list totals
// are compared as joined texts.
void TstPricing::goldenRow()
{
    QFETCH(Mode, mode);
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, rate);
    QFETCH(QString, cells);
    QFETCH(QString, totals);

    const auto priced = salelist::price_list({make_row(quantity, price, rate)}, mode);
    QCOMPARE(priced.rows.size(), 1);
    QCOMPARE(columns_5_to_11(priced.rows.at(0)), cells);
    QCOMPARE(totals_text(priced.totals), totals);
}

void TstPricing::textColumns()
{
    // Columns 0 to 4 show fields 0 to 4; "-" as the full name shows as an empty cell, and a
    // quantity or rate that arrives as a number shows in its plain number text.
    const ListRows rows{make_row(5.0, QStringLiteral("2"), 0.13),
                        make_row(QStringLiteral("1"), 3, QStringLiteral("0.13"), QStringLiteral("晨光 钢笔 A4")),
                        make_row(1e6, QStringLiteral("1"), QStringLiteral("0.13"))};
    // The text columns are checked in both modes, since they must not depend on the mode.
    for (Mode mode : {Mode::TaxIncluded, Mode::TaxExcluded}) {
        const auto priced = salelist::price_list(rows, mode);
        const auto &a = priced.rows.at(0);
        QCOMPARE(a[salelist::C_SPQM], QString());
        QCOMPARE(a[salelist::C_MC], QStringLiteral("钢笔"));
        QCOMPARE(a[salelist::C_BM], QStringLiteral("1060105010000000000"));
        QCOMPARE(a[salelist::C_GGXH], QStringLiteral("A4"));
        QCOMPARE(a[salelist::C_DW], QStringLiteral("支"));
        // A quantity merged as the number 5.0 shows as "5.0", not "5".
        QCOMPARE(a[salelist::C_SL], QStringLiteral("5.0"));
        QCOMPARE(a[salelist::C_SUILV], QStringLiteral("0.13"));
        QCOMPARE(priced.rows.at(1)[salelist::C_SPQM], QStringLiteral("晨光 钢笔 A4"));
        // A large number stays in plain decimal text, 1000000.0, rather than exponent form.
        QCOMPARE(priced.rows.at(2)[salelist::C_SL], QStringLiteral("1000000.0"));
    }
    // A price that arrives as a number is the entered price in its plain number text.
    QCOMPARE(salelist::price_list(rows, Mode::TaxIncluded).rows.at(1)[salelist::C_HSDJ], QStringLiteral("3.0"));
    // The entered price goes to C_HSDJ when tax is included and to C_BHSDJ when tax is excluded.
    QCOMPARE(salelist::price_list(rows, Mode::TaxExcluded).rows.at(1)[salelist::C_BHSDJ], QStringLiteral("3.0"));
}

void TstPricing::totalsOfSeveralRows()
{
    // Running totals are rounded after every row, so 0.1 + 0.2 sums to exactly 0.3.
    const ListRows rows{make_row(QStringLiteral("1"), QStringLiteral("0.1"), QStringLiteral("0")),
                        make_row(QStringLiteral("1"), QStringLiteral("0.2"), QStringLiteral("0"))};
    const auto incl = salelist::price_list(rows, Mode::TaxIncluded);
    QCOMPARE(incl.totals.jine, 0.3);
    QCOMPARE(incl.totals.buhansui, 0.3);
    QCOMPARE(incl.totals.suie, 0.0);
    const auto excl = salelist::price_list(rows, Mode::TaxExcluded);
    QCOMPARE(excl.totals.jine, 0.3);
    QCOMPARE(excl.totals.buhansui, 0.3);

    // The examples together: the totals are the sums of the rows.
    const ListRows mixed{make_row(QStringLiteral("3"), QStringLiteral("10"), QStringLiteral("0.13")),
                         make_row(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("0.03")),
                         make_row(QStringLiteral("7"), QStringLiteral("9.99"), QStringLiteral("0.13"))};
    // With tax included: 30.00 + 100.00 + 69.93 = 199.93. Net: 26.55 + 97.09 + 61.88 = 185.52.
    // Tax: 3.45 + 2.91 + 8.05 = 14.41. With tax excluded: 33.90 + 103.00 + 79.02 = 215.92.
    QCOMPARE(totals_text(salelist::price_list(mixed, Mode::TaxIncluded).totals), QStringLiteral("199.93|185.52|14.41"));
    QCOMPARE(totals_text(salelist::price_list(mixed, Mode::TaxExcluded).totals), QStringLiteral("215.92|199.93|15.99"));
    // An empty list prices to zero rows and throws nothing.
    QCOMPARE(salelist::price_list({}, Mode::TaxIncluded).rows.size(), 0);

    // A row of quantity 0 (a merged number as well as a text) adds nothing to the totals.
    ListRows withZero = mixed;
    // Here the zero row is inserted in the middle, as the number 0.0, while the one appended below
    // is the text "0". The totals must not move in either case.
    withZero.insert(1, make_row(0.0, QStringLiteral("55.5"), QStringLiteral("0.13")));
    withZero << make_row(QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("0.09"));
    QCOMPARE(totals_text(salelist::price_list(withZero, Mode::TaxIncluded).totals), QStringLiteral("199.93|185.52|14.41"));
    QCOMPARE(totals_text(salelist::price_list(withZero, Mode::TaxExcluded).totals), QStringLiteral("215.92|199.93|15.99"));
}

void TstPricing::unpriceableRow_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QVariant>("quantity");
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("rate");
    QTest::addColumn<salelist::Fault>("fault");

    using salelist::Fault;
    const Mode in = Mode::TaxIncluded;
    const Mode ex = Mode::TaxExcluded;
    const QVariant one = QStringLiteral("1");
    const QVariant rate = QStringLiteral("0.13");
    // Each row here must raise its own Fault. "1,000" (a thousands separator), "inf" and "13%" are
    // not accepted as numbers.
    QTest::newRow("quantity text") << in << QVariant(QStringLiteral("三")) << one << rate << Fault::QuantityNoNumber;
    QTest::newRow("quantity empty") << ex << QVariant(QString()) << one << rate << Fault::QuantityNoNumber;
    QTest::newRow("price text") << in << one << QVariant(QStringLiteral("1,000")) << rate << Fault::PriceNoNumber;
    QTest::newRow("price inf") << ex << one << QVariant(QStringLiteral("inf")) << rate << Fault::PriceNoNumber;
    QTest::newRow("rate text") << in << one << one << QVariant(QStringLiteral("13%")) << Fault::RateNoNumber;
    // Including tax divides by 1 + rate, as 10 / 1.13 shows above. A rate of -1 would make that
    // divisor zero.
    QTest::newRow("rate -1 incl") << in << one << one << QVariant(-1.0) << Fault::RateMinusOne;
    // 1e300 × 1e300 overflows the double to infinity.
    QTest::newRow("huge amount") << in << QVariant(QStringLiteral("1e300")) << QVariant(QStringLiteral("1e300"))
                                 << rate << Fault::NotFinite;
    QTest::newRow("huge amount excl") << ex << QVariant(QStringLiteral("1e300")) << QVariant(QStringLiteral("1e300"))
                                      << rate << Fault::NotFinite;
}

void TstPricing::unpriceableRow()
{
    QFETCH(Mode, mode);
    QFETCH(QVariant, quantity);
    QFETCH(QVariant, price);
    QFETCH(QVariant, rate);
    QFETCH(salelist::Fault, fault);

    // The bad row is the third; the error names it and nothing is priced.
    const ListRows rows{make_row(QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0.13")),
                        make_row(QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0.13")),
                        make_row(quantity, price, rate, QStringLiteral("-"), QStringLiteral("毛笔"))};
    try {
        salelist::price_list(rows, mode);
        // This is reached only if no exception was thrown. An exception of any other type escapes
        // the catch and fails the test as well.
        QFAIL("the row was priced");
    } catch (const salelist::RowError &e) {
        // The row index in the error is zero-based: the third row is 2.
        QCOMPARE(e.row(), 2);
        QCOMPARE(e.fault(), fault);
        QCOMPARE(e.itemName(), QStringLiteral("毛笔"));
    }
}

void TstPricing::rowErrorMessage()
{
    // A rate of -1 divides nothing when prices are entered without tax.
    QCOMPARE(salelist::price_list({make_row(QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("-1"))},
                                 Mode::TaxExcluded)
                 .rows.at(0)[salelist::C_SE],
             QStringLiteral("-10.00"));

    // The zero-based row 4 must show as 第 5 行. The "<" in the item name must be escaped as "&lt;"
    // in the HTML text.
    const salelist::RowError e(4, salelist::Fault::QuantityNoNumber, QStringLiteral("钢笔<!--"));
    const QString text = salelist::row_error_html(e);
    QVERIFY2(text.contains(QStringLiteral("第 5 行")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("钢笔&lt;!--")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("数量不是数字")), qPrintable(text));
}

void TstPricing::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12.50" << true << 12.5;
    QTest::newRow("blanks") << " \t0.09  " << true << 0.09;
    // The literal starts with U+3000, the ideographic space, which must be trimmed like an ASCII
    // blank.
    QTest::newRow("ideographic blank") << QString::fromUtf8("\u30000.13") << true << 0.13;
    QTest::newRow("plus sign") << "+5" << true << 5.0;
    QTest::newRow("minus sign") << "-5" << true << -5.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("trailing point") << "12." << true << 12.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
    // Sign and point alone carry no digits and are refused, as are an inner blank, "nan" and the
    // hexadecimal form.
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("two signs") << "+-5" << false << 0.0;
    QTest::newRow("double plus") << "++5" << false << 0.0;
    QTest::newRow("lone plus") << "+" << false << 0.0;
    QTest::newRow("inner blank") << "1 000" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("hex") << "0x10" << false << 0.0;
}

void TstPricing::readNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto r = num::read_number(text);
    // The value is compared only for accepted texts. For refused ones, only the absence of a value
    // is checked.
    QCOMPARE(r.has_value(), ok);
    if (ok)
        QCOMPARE(*r, value);
}

// No GUI application object is needed. The moc include supplies the meta-object code for the
// Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TstPricing)
#include "tst_pricing.moc"
