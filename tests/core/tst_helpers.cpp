/*
 * Checks the text and number helpers: the loose isNum check and read_number's reading of digits in
 * any script, is_Chinese, get_acronym, rounding through fixed_text, round_to and sswr, and the
 * number writer and readers shortest_text, parse_number and read_short_decimal. Data rows pin
 * single cases. The randomized tests use fixed seeds, so a failure repeats, and compare against
 * exact references over hundreds of thousands of values. The references are a 128-bit ties-to-even
 * rounding of the double's exact value, std::to_chars' shortest digits and std::from_chars.
 */
#include "core/errors.h"
#include "core/helpers.h"
#include "core/numbers.h"

#include <QRandomGenerator>
#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>

class TstHelpers : public QObject
{
    Q_OBJECT
private slots:
    void isNum_data();
    void isNum();
    void digitTexts_data();
    void digitTexts();
    void isChinese_data();
    void isChinese();
    void acronym_data();
    void acronym();
    void rounding_data();
    void rounding();
    void roundingMatchesExactReference();
    void sswr_data();
    void sswr();
    void sswrTooLarge();
    void shortestText_data();
    void shortestText();
    void parseNumber_data();
    void parseNumber();
    void numberTextsReadBack();
    void numberTextsHaveTheShortestDigits();
    void shortDecimalsReadExactly_data();
    void shortDecimalsReadExactly();
    void shortDecimalsMatchTheFullReading();
};

void TstHelpers::isNum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // The rows show a loose check: "1-2", "1.5a", "abc.5" and "1.5 " pass, while a leading blank,
    // a plus sign, a comma and an unsigned exponent fail.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("lone minus") << "-" << false;
    QTest::newRow("12a") << "12a" << false;
    QTest::newRow("leading blank") << " 12" << false;
    QTest::newRow("thousands separator") << "1,000" << false;
    QTest::newRow("plus sign") << "+5" << false;
    QTest::newRow("exponent without sign") << "1e5" << false;
    QTest::newRow("1.") << "1." << true;
    QTest::newRow(".5") << ".5" << true;
    QTest::newRow("1-2") << "1-2" << true;
    QTest::newRow("-5") << "-5" << true;
    QTest::newRow("-1.5") << "-1.5" << true;
    QTest::newRow("1e-05") << "1e-05" << true;
    QTest::newRow("1.5a") << "1.5a" << true;
    QTest::newRow("abc.5") << "abc.5" << true;
    QTest::newRow("fifteen digits") << "123456789012345" << true;
    // Full-width, superscript and Arabic-Indic digits pass, but the Roman numeral character does
    // not.
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << true;
    QTest::newRow("superscript two") << QString::fromUtf8("²") << true;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("٣.٥") << true;
    QTest::newRow("roman numeral is no digit") << QString::fromUtf8("Ⅻ") << false;
    QTest::newRow("trailing blank after point") << "1.5 " << true;
    QTest::newRow("blank inside both parts") << "a .5 " << false;
}

void TstHelpers::isNum()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(::isNum(text), expected);
}

// What the loose check lets through must read as the number its digits mean, whatever script
// the digits are in; digits of another kind pass the check but are no number.
void TstHelpers::digitTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<double>("value");
    // read_number reads decimal digits of any script by value. Superscript and circled digits pass
    // isNum yet do not convert. Full-width point and minus fail both. Blanks around digits fail
    // isNum but are trimmed by read_number.
    QTest::newRow("full-width whole") << QString::fromUtf8("１２") << true << true << 12.0;
    QTest::newRow("full-width with point") << QString::fromUtf8("１２.５") << true << true << 12.5;
    QTest::newRow("full-width negative") << QString::fromUtf8("-０.２５") << true << true << -0.25;
    QTest::newRow("full-width exponent") << QString::fromUtf8("１e-0５") << true << true << 1e-05;
    QTest::newRow("full-width between blanks") << QString::fromUtf8("\u3000１２ ") << false << true << 12.0;
    QTest::newRow("arabic-indic") << QString::fromUtf8("٣") << true << true << 3.0;
    QTest::newRow("arabic-indic with point") << QString::fromUtf8("٣.٥") << true << true << 3.5;
    QTest::newRow("devanagari") << QString::fromUtf8("१२०") << true << true << 120.0;
    QTest::newRow("mixed scripts") << QString::fromUtf8("1２٣") << true << true << 123.0;
    QTest::newRow("outside the basic plane") << QString::fromUtf8("𝟏𝟐") << true << true << 12.0;
    QTest::newRow("superscript two") << QString::fromUtf8("²") << true << false << 0.0;
    QTest::newRow("digit and superscript") << QString::fromUtf8("1²") << true << false << 0.0;
    QTest::newRow("circled one") << QString::fromUtf8("①") << true << false << 0.0;
    QTest::newRow("full-width point") << QString::fromUtf8("１２．５") << false << false << 0.0;
    QTest::newRow("full-width minus") << QString::fromUtf8("－５") << false << false << 0.0;
    QTest::newRow("ideographic numbers") << QString::fromUtf8("十二") << false << false << 0.0;
    // A lone high surrogate followed by "1" is refused by both functions.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD835)) + QStringLiteral("1") << false << false << 0.0;
}

void TstHelpers::digitTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(bool, converts);
    QFETCH(double, value);
    QCOMPARE(::isNum(text), passes);
    const std::optional<double> read = num::read_number(text);
    QCOMPARE(read.has_value(), converts);
    // The value is compared only when a conversion is expected, since a refused reading has none.
    if (converts)
        QCOMPARE(*read, value);
}

void TstHelpers::isChinese_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Any one character in U+4E00..U+9FFF makes the text Chinese ("a中"). Extension A,
    // compatibility ideographs, the supplementary plane, U+3007 and full-width punctuation fall
    // outside.
    QTest::newRow("empty") << "" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("a中") << QString::fromUtf8("a中") << true;
    QTest::newRow("U+4E00") << QString(QChar(0x4E00)) << true;
    QTest::newRow("U+9FFF") << QString(QChar(0x9FFF)) << true;
    QTest::newRow("U+4DFF") << QString(QChar(0x4DFF)) << false;
    QTest::newRow("U+A000") << QString(QChar(0xA000)) << false;
    QTest::newRow("extension A") << QString(QChar(0x3400)) << false;
    QTest::newRow("compatibility ideograph") << QString(QChar(0xF900)) << false;
    QTest::newRow("supplementary plane") << QString::fromUcs4(U"\U00020000") << false;
    QTest::newRow("ideographic zero") << QString(QChar(0x3007)) << false;
    QTest::newRow("full-width punctuation") << QString::fromUtf8("，。（）") << false;
}

void TstHelpers::isChinese()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(is_Chinese(text), expected);
}

void TstHelpers::acronym_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Each Chinese character gives the first letter of its pinyin, tone mark kept (安 gives ā);
    // each run of other characters gives its first character. For example, "钢笔X9墨水" gives g, b, X,
    // m, s.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("中国") << QString::fromUtf8("中国") << "zg";
    QTest::newRow("安徽 keeps tone mark") << QString::fromUtf8("安徽") << QString::fromUtf8("āh");
    QTest::newRow("A4纸: run then syllable") << QString::fromUtf8("A4纸") << "Az";
    QTest::newRow("latin only is one item") << "ABC" << "A";
    QTest::newRow("runs between syllables") << QString::fromUtf8("钢笔X9墨水") << QString::fromUtf8("gbXms");
    QTest::newRow("blank is a run") << QString::fromUtf8("北京 公司") << QString::fromUtf8("bj gs");
    QTest::newRow("leading blank") << QString::fromUtf8(" 钢") << " g";
}

void TstHelpers::acronym()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(get_acronym(text), expected);
}

void TstHelpers::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // fixed_text rounds the double's exact binary value ties-to-even. 0.125 is an exact tie and
    // goes to 0.12; 2.675 is stored just below its tie and goes to 2.67. Negative results keep
    // their minus, zero included.
    QTest::newRow("0.125 tie to even") << 0.125 << 2 << "0.12";
    QTest::newRow("0.375 tie to even") << 0.375 << 2 << "0.38";
    QTest::newRow("2.5 tie to even") << 2.5 << 0 << "2";
    QTest::newRow("3.5 tie to even") << 3.5 << 0 << "4";
    QTest::newRow("2.675 just below a tie") << 2.675 << 2 << "2.67";
    QTest::newRow("1.005 just below a tie") << 1.005 << 2 << "1.00";
    QTest::newRow("0.285 just below a tie") << 0.285 << 2 << "0.28";
    QTest::newRow("negative tie") << -0.125 << 2 << "-0.12";
    QTest::newRow("negative") << -1.236 << 2 << "-1.24";
    QTest::newRow("negative zero") << -0.0 << 2 << "-0.00";
    QTest::newRow("small negative to zero") << -0.001 << 2 << "-0.00";
    QTest::newRow("large") << 123456789.125 << 2 << "123456789.12";
}

void TstHelpers::rounding()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(num::fixed_text(value, decimals), text);
    // round_to must give a double that prints the same and carries the same sign bit, so -0.001
    // becomes -0.0.
    const double r = num::round_to(value, decimals);
    QCOMPARE(num::fixed_text(r, decimals), text);
    QCOMPARE(std::signbit(r), text.startsWith(QLatin1Char('-')));
}

// Exact reference: a double is m * 2^e; scaled by 10^d it is an exact rational, which we round
// ties-to-even with 128-bit integers for values small enough to hold.
static QString exactRound(double x, int d)
{
    // frexp gives |x| = frac * 2^e2 with frac in [0.5, 1); scaling by 2^53 makes frac a 53-bit
    // integer, so |x| = mant * 2^(e2 - 53).
    int e2 = 0;
    const double frac = std::frexp(std::fabs(x), &e2);
    const unsigned long long mant = (unsigned long long)std::ldexp(frac, 53);
    int e = e2 - 53; // |x| = mant * 2^e, e < 0 for the values used here
    // 10^d * mant stays below 2^67 for d up to 4, well inside 128 bits.
    __uint128_t num = mant;
    for (int i = 0; i < d; ++i)
        num *= 10;
    // Dividing by 2^shift splits the value into a quotient and an exact remainder; half is
    // 2^(shift-1). For example, 0.125 with d = 2 has mant = 2^52 and shift = 55, so q = 12 and rem
    // = half; q is even and stays 12, giving "0.12".
    const int shift = -e;
    __uint128_t q = num >> shift;
    const __uint128_t rem = num - (q << shift);
    const __uint128_t half = (__uint128_t)1 << (shift - 1);
    // Rounds up above half, and at exactly half only when q is odd: ties go to even.
    if (rem > half || (rem == half && (q & 1)))
        ++q;
    const unsigned long long whole = (unsigned long long)q;
    unsigned long long p = 1;
    for (int i = 0; i < d; ++i)
        p *= 10;
    char buf[64];
    if (d == 0)
        std::snprintf(buf, sizeof buf, "%s%llu", std::signbit(x) ? "-" : "", whole);
    else
        std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", std::signbit(x) ? "-" : "", whole / p, d, whole % p);
    return QString::fromLatin1(buf);
}

void TstHelpers::roundingMatchesExactReference()
{
    // A fixed seed makes any failing value come back on the next run.
    QRandomGenerator rng(20261214);
    for (int i = 0; i < 20000; ++i) {
        // Values with few decimals land on or next to ties; others are arbitrary.
        const int d = int(rng.bounded(5));
        double x;
        // Odd i gives thousandths up to 1999.999, plus 0, 0.0005 or 0.001, landing on or beside
        // ties for d up to 4; even i gives arbitrary values below 100000.
        if (i % 2)
            x = double(rng.bounded(2000000)) / 1000.0 + 0.0005 * (i % 3);
        else
            x = rng.generateDouble() * 100000.0;
        if (i % 5 == 0)
            x = -x;
        if (x == 0 || std::fabs(x) < 1e-3)
            continue;
        QCOMPARE(num::fixed_text(x, d), exactRound(x, d));
    }
}

void TstHelpers::sswr_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("digits");
    QTest::addColumn<double>("expected");
    // sswr rounds halves away from zero on the decimal value: 1.005 gives 1.01 and 2.675 gives
    // 2.68, where fixed_text gives 1.00 and 2.67.
    QTest::newRow("2.5") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5") << -2.5 << 0 << -3.0;
    QTest::newRow("0.5") << 0.5 << 0 << 1.0;
    QTest::newRow("1.5") << 1.5 << 0 << 2.0;
    QTest::newRow("7") << 7.0 << 0 << 7.0;
    QTest::newRow("0.125") << 0.125 << 2 << 0.13;
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("-1.005") << -1.005 << 2 << -1.01;
    QTest::newRow("0.285") << 0.285 << 2 << 0.29;
    QTest::newRow("5.55") << 5.55 << 1 << 5.6;
    QTest::newRow("1234.5678") << 1234.5678 << 2 << 1234.57;
    QTest::newRow("fourteen digits") << 1e14 - 0.5 << 0 << 1e14;
}

void TstHelpers::sswr()
{
    QFETCH(double, value);
    QFETCH(int, digits);
    QFETCH(double, expected);
    QCOMPARE(::sswr(value, digits), expected);
}

void TstHelpers::sswrTooLarge()
{
    // -0.4 rounds to zero with its sign bit kept.
    QVERIFY(std::signbit(::sswr(-0.4)));
    QCOMPARE(::sswr(-0.4), 0.0);
    // 1e14 - 0.5 still rounds, to 1e14, but 1e14 itself throws AppError, as does a 15-digit value
    // asked for 2 decimals.
    QVERIFY_EXCEPTION_THROWN(::sswr(1e14), AppError);
    QVERIFY_EXCEPTION_THROWN(::sswr(-123456789012345.0, 2), AppError);
}

void TstHelpers::shortestText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The shortest digits that read back. Whole numbers get ".0"; the plain layout holds through
    // 1e15, and 1e16 and 1e-05 switch to exponent form with at least two exponent digits.
    QTest::newRow("3.0") << 3.0 << "3.0";
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("1e-05") << 1e-05 << "1e-05";
    QTest::newRow("0.0001") << 0.0001 << "0.0001";
    QTest::newRow("1e+16") << 1e16 << "1e+16";
    QTest::newRow("1e15 stays fixed") << 1e15 << "1000000000000000.0";
    QTest::newRow("1000000.0") << 1e6 << "1000000.0";
    QTest::newRow("big 17 digits") << 123456789012345678.0 << "1.2345678901234568e+17";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("negative zero") << -0.0 << "-0.0";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("1.5e-07") << 1.5e-07 << "1.5e-07";
    QTest::newRow("1e+100") << 1e100 << "1e+100";
}

void TstHelpers::shortestText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(num::shortest_text(value), text);
}

void TstHelpers::parseNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Only the plain ASCII form is read: blanks, plus, comma, inf, nan, overflow and full-width
    // digits are all refused.
    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("decimal") << "-0.5" << true << -0.5;
    QTest::newRow("exponent") << "1e-05" << true << 1e-05;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << " 1" << false << 0.0;
    QTest::newRow("plus") << "+1" << false << 0.0;
    QTest::newRow("comma") << "1,000" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("overflow") << "1e999" << false << 0.0;
    QTest::newRow("full-width") << QString::fromUtf8("１２") << false << 0.0;
    QTest::newRow("trailing letter") << "12a" << false << 0.0;
    QTest::newRow("lone minus") << "-" << false << 0.0;
}

void TstHelpers::parseNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto r = num::parse_number(text);
    QCOMPARE(r.has_value(), ok);
    if (ok)
        QCOMPARE(*r, value);
}

// Every text the number writer produces reads back as the same double (sign of zero included):
// random bit patterns cover both signs, subnormals and the whole exponent range; random digits
// times a power of ten cover the plain layout and the change to exponent form.
void TstHelpers::numberTextsReadBack()
{
    QRandomGenerator rng(1234567);
    // check reports through its bool so that the QVERIFY sits in the test function itself and a
    // failure ends the test.
    auto check = [](double x) {
        // Random bit patterns can be infinities or NaNs, which have no text to check.
        if (!std::isfinite(x))
            return true;
        const QString text = num::shortest_text(x);
        const auto back = num::parse_number(text);
        const auto read = num::read_number(text);
        // memcmp compares bits so that -0.0 must come back as -0.0; read_number's == cannot tell
        // the zeros apart.
        if (!back || !read || std::memcmp(&*back, &x, sizeof x) != 0 || *read != x) {
            qWarning("%s does not read back as %.17g", qPrintable(text), x);
            return false;
        }
        return true;
    };
    for (int i = 0; i < 200000; ++i) {
        const quint64 bits = rng.generate64();
        double x;
        // Copying raw bits reaches every exponent, subnormals and both signs.
        std::memcpy(&x, &bits, sizeof x);
        QVERIFY(check(x));
        const double digits = double(rng.bounded(100000000)) / double(1 + rng.bounded(1000));
        // Up to eight digits over 1 to 1000, scaled by 10^-30 to 10^29, cross the boundary between
        // the plain and exponent layouts.
        const double scaled = (rng.bounded(2) ? -1 : 1) * digits * std::pow(10.0, int(rng.bounded(60)) - 30);
        QVERIFY(check(scaled));
    }
    // Edge values: both zeros, the 1e16 boundary and the largest double below it, the smallest
    // subnormal and the most negative finite double.
    for (double x : {0.0, -0.0, 1e16, -1e16, 1e-5, 9.999999999999999e15, 5e-324, -1.7976931348623157e308, 0.0001})
        QVERIFY(check(x));
    QCOMPARE(num::shortest_text(1e16), QString("1e+16"));
    QCOMPARE(num::parse_number("1e+16"), std::optional<double>(1e16));
}

namespace {

// Sign, significant digits and the decimal exponent of the first digit of a number text,
// plain ("0.0051", "12.0") or with an exponent ("1.5e+16").
struct Digits
{
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool operator==(const Digits &o) const
    {
        return negative == o.negative && digits == o.digits && exponent == o.exponent;
    }
};

// The exponent is the power of ten of the first significant digit. For "0.0051", whole = 1, the
// digits are "00051" and first = 3, so the exponent is 0 + 1 - 1 - 3 = -3 and the digits are "51".
Digits digits_of(std::string text)
{
    Digits d;
    if (!text.empty() && text[0] == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    int exponent = 0;
    const size_t e = text.find('e');
    if (e != std::string::npos) {
        exponent = std::stoi(text.substr(e + 1));
        text.resize(e);
    }
    const size_t point = text.find('.');
    const int whole = int(point == std::string::npos ? text.size() : point);
    if (point != std::string::npos)
        text.erase(point, 1);
    const size_t first = text.find_first_not_of('0');
    if (first == std::string::npos)
        return Digits{d.negative, "0", 0};
    const size_t last = text.find_last_not_of('0');
    d.digits = text.substr(first, last - first + 1);
    d.exponent = exponent + whole - 1 - int(first);
    return d;
}

} // namespace

// The quick layout of short decimals and whole numbers gives the digits of the standard
// library's shortest form, in the plain layout exactly from 1e-4 up to below 1e16.
void TstHelpers::numberTextsHaveTheShortestDigits()
{
    QRandomGenerator rng(99);
    auto check = [](double x) {
        char buf[64];
        // std::to_chars with no format gives the shortest text that reads back, fixed or
        // scientific, whichever is shorter.
        const std::string shortest(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
        const std::string text = num::shortest_text(x).toStdString();
        const Digits want = digits_of(shortest);
        const bool plain = text.find('e') == std::string::npos;
        // The plain layout is expected exactly for a first-digit exponent from -4 to 15, and for
        // zero.
        const bool wantPlain = x == 0 || (want.exponent >= -4 && want.exponent < 16);
        // The plain layout: no zero leading the whole part or ending the fraction, except
        // "0.x" and "x.0".
        static const std::regex layout(R"(-?(0|[1-9][0-9]*)\.(0|[0-9]*[1-9]))");
        if (!(digits_of(text) == want) || plain != wantPlain || (plain && !std::regex_match(text, layout))) {
            qWarning("%.17g: %s, the shortest form is %s", x, text.c_str(), shortest.c_str());
            return false;
        }
        return true;
    };
    for (int i = 0; i < 300000; ++i) {
        const int digits = 1 + int(rng.bounded(15));
        const double m = std::floor(rng.generateDouble() * std::pow(10.0, digits));
        // One to fifteen significant digits shifted right by up to 18 places make short decimals
        // and whole numbers.
        const double x = (rng.bounded(2) ? -1 : 1) * m / std::pow(10.0, int(rng.bounded(19)));
        QVERIFY(check(x));
        // Arbitrary doubles from about 1e-6 up to 1e15 cover long digit strings in the plain
        // range.
        QVERIFY(check(rng.generateDouble() * std::pow(10.0, int(rng.bounded(22)) - 6)));
    }
    for (double x : {0.0001, 0.00009999999999999999, 0.00010000000000000002, 999999999999999.9, 999999999999999.0,
                     1e15, 1e15 + 0.5, 123456789012345.6, 9007199254740993.0, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, 5e-5,
                     -0.0, 100.0, 0.5, 1e-4 * 3})
        QVERIFY(check(x));
}

void TstHelpers::shortDecimalsReadExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("value");
    // Up to fifteen digits with an optional minus and digits on both sides of any point are taken;
    // anything else is left to the full reading.
    QTest::newRow("whole") << "12" << true << 12.0;
    QTest::newRow("decimal") << "19.99" << true << 19.99;
    QTest::newRow("negative") << "-0.5" << true << -0.5;
    QTest::newRow("fifteen digits") << "123456789.012345" << true << 123456789.012345;
    QTest::newRow("leading zeros") << "007.50" << true << 7.5;
    QTest::newRow("sixteen digits: the full reading") << "1234567890123456" << false << 0.0;
    QTest::newRow("exponent: the full reading") << "1e5" << false << 0.0;
    QTest::newRow("point without digits after it") << "1." << false << 0.0;
    QTest::newRow("point without digits before it") << ".5" << false << 0.0;
    QTest::newRow("plus sign") << "+1" << false << 0.0;
    QTest::newRow("blank") << " 1" << false << 0.0;
    QTest::newRow("two points") << "1.2.3" << false << 0.0;
    QTest::newRow("lone minus") << "-" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void TstHelpers::shortDecimalsReadExactly()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(double, value);
    const std::string bytes = text.toStdString();
    // -7 must survive every refusal, showing that out is written only when the text is taken.
    double out = -7;
    QCOMPARE(num::read_short_decimal(bytes, out), taken);
    QCOMPARE(out, taken ? value : -7.0);
}

// Every text the quick reading takes reads as the double the full reading gives, bit for bit
// (negative zero included).
void TstHelpers::shortDecimalsMatchTheFullReading()
{
    QRandomGenerator rng(4711);
    for (int i = 0; i < 300000; ++i) {
        std::string text = rng.bounded(2) ? "-" : "";
        const int whole = 1 + int(rng.bounded(15));
        for (int k = 0; k < whole; ++k)
            text += char('0' + rng.bounded(10));
        // bounded(16 - whole) keeps whole + fraction at most 15. When fraction is 0, a point with
        // one digit is still added one time in four, which can make 16 digits.
        const int fraction = int(rng.bounded(16 - whole));
        if (fraction > 0 || rng.bounded(4) == 0) {
            text += '.';
            for (int k = 0; k < std::max(fraction, 1); ++k)
                text += char('0' + rng.bounded(10));
        }
        double quick = 0, full = 0;
        const bool taken = num::read_short_decimal(text, quick);
        std::from_chars(text.data(), text.data() + text.size(), full);
        // The digit count the quick reading may take. For example, 15 whole digits plus the added
        // point and one digit make 16 and must be refused.
        const bool shortEnough = whole + std::max(fraction, text.find('.') == std::string::npos ? 0 : 1) <= 15;
        QVERIFY2(taken == shortEnough, text.c_str());
        // Texts taken must match from_chars bit for bit, so "-0.0" must give negative zero.
        QVERIFY2(!taken || std::memcmp(&quick, &full, sizeof quick) == 0, text.c_str());
    }
}

QTEST_GUILESS_MAIN(TstHelpers)
#include "tst_helpers.moc"
