#include "core/numbers.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <string>

namespace num {

namespace {

// 10^0 to 10^15, each exactly a double.
constexpr double POW10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Writes the decimal digits of n (below 10^15) and returns their count.
int put_digits(uint64_t n, char *out)
{
    char tmp[20];
    int len = 0;
    do {
        tmp[len++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (int i = 0; i < len; ++i)
        out[i] = tmp[len - 1 - i];
    return len;
}

// The whole number nearest to x, for 0 <= x < 2^50: x + 0.5 is exact there, so its whole part
// is the nearest whole number (a tie goes up; the callers only keep a result that reads back).
uint64_t nearest_whole(double x)
{
    return uint64_t(x + 0.5);
}

// Lays out `whole` / 10^k (k >= 1) in the plain layout at `out`: "12.34", "0.005". Returns the
// length written, 0 when the value takes the exponent layout (below 1e-4).
int put_decimal(uint64_t whole, int k, char *out)
{
    char digits[20];
    const int len = put_digits(whole, digits);
    if (len - 1 - k < -4)
        return 0;
    int n = 0;
    if (len <= k) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = len; i < k; ++i)
            out[n++] = '0';
        std::memcpy(out + n, digits, size_t(len));
        return n + len;
    }
    std::memcpy(out + n, digits, size_t(len - k));
    n += len - k;
    out[n++] = '.';
    std::memcpy(out + n, digits + len - k, size_t(k));
    return n + k;
}

// shortest_text for the numbers that most lists hold: a magnitude below 1e15 whose shortest
// digits are at most 15, written in the plain layout. At most one decimal value of 15 or fewer
// significant digits reads as a given double, and scaled by 10^k for any k that keeps |v| * 10^k
// below 1e15 it is a whole number from which |v| * 10^k is off by far less than a half; so
// round(|v| * 10^k) / 10^k (one correctly rounded division of exact operands: the reading of
// that decimal text) gives the double back exactly when such a value has at most k decimals.
// One or two decimals (prices, quantities) are tried first; else the most decimals there is room
// for, whose trailing zeros are then dropped. Returns the length written to `out`, 0 when the
// number takes the general way.
int short_plain_text(double value, char *out)
{
    const double a = std::fabs(value);
    if (!(a < 1e15))
        return 0;
    int n = 0;
    if (std::signbit(value))
        out[n++] = '-';
    if (a == std::floor(a)) {
        n += put_digits(uint64_t(a), out + n);
        out[n++] = '.';
        out[n++] = '0';
        return n;
    }
    if (a < 1e-4)
        return 0; // exponent layout
    for (int k = 1; k <= 2; ++k) {
        const double scaled = a * POW10[k];
        if (scaled >= 1e15)
            return 0; // more than 15 digits
        const uint64_t whole = nearest_whole(scaled);
        if (double(whole) / POW10[k] == a) {
            const int len = put_decimal(whole, k, out + n);
            return len ? n + len : 0;
        }
    }
    int k = 15;
    while (a * POW10[k] >= 1e15)
        --k;  // the whole part takes 15 - k digits (k is 2 or more here)
    uint64_t whole = nearest_whole(a * POW10[k]);
    if (double(whole) / POW10[k] != a)
        return 0; // more than 15 digits
    while (whole % 10 == 0) {  // not zero: a is no whole number
        whole /= 10;
        --k;
    }
    const int len = put_decimal(whole, k, out + n);
    return len ? n + len : 0;
}

} // namespace

bool read_short_decimal(std::string_view text, double &out)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    uint64_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            m = m * 10 + uint64_t(c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point && digits > 0) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 15 || (point && decimals == 0))
        return false;
    // m < 10^15 < 2^53 and 10^k are exact: one correctly rounded division.
    const double v = decimals ? double(m) / POW10[decimals] : double(m);
    out = negative ? -v : v;
    return true;
}

QString fixed_text(double value, int decimals)
{
    if (!std::isfinite(value))
        return shortest_text(value);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

double round_to(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    double out = 0;
    std::from_chars(buf, res.ptr, out);
    return out;
}

namespace {

// Lays out nd significant digits with the point after `point` of them (before the first when
// `point` is 0 or less, with zeros in between; after zeros added to the digits when it is more
// than nd, then ".0"). Returns the length written.
int put_fixed(const char *digits, int nd, int point, char *out)
{
    int n = 0;
    if (point <= 0) {
        out[n++] = '0';
        out[n++] = '.';
        for (int i = 0; i < -point; ++i)
            out[n++] = '0';
        std::memcpy(out + n, digits, size_t(nd));
        return n + nd;
    }
    if (point >= nd) {
        std::memcpy(out, digits, size_t(nd));
        n = nd;
        for (int i = nd; i < point; ++i)
            out[n++] = '0';
        out[n++] = '.';
        out[n++] = '0';
        return n;
    }
    std::memcpy(out, digits, size_t(point));
    out[point] = '.';
    std::memcpy(out + point + 1, digits + point, size_t(nd - point));
    return nd + 1;
}

// Any other finite number: its shortest round-trip digits, laid out plain for a decimal
// exponent from -4 to 15 and as d.ddde+xx otherwise. Writes at most 64 bytes to `out` and
// returns their count.
int general_text(double value, char *out)
{
    // Shortest round-trip digits in scientific form: [-]d[.ddd]e[+-]xx
    char sci[64];
    const char *end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr;
    const char *p = sci;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int nd = 0;
    while (p < end && *p != 'e') {
        if (*p != '.')
            digits[nd++] = *p;
        ++p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    int n = 0;
    if (negative)
        out[n++] = '-';
    if (exponent >= -4 && exponent < 16) {
        n += put_fixed(digits, nd, exponent + 1, out + n);
    } else {
        out[n++] = digits[0];
        if (nd > 1) {
            out[n++] = '.';
            for (int i = 1; i < nd; ++i)
                out[n++] = digits[i];
        }
        n += std::snprintf(out + n, 64 - size_t(n), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    return n;
}

} // namespace

QString shortest_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char plain[40];
    if (const int len = short_plain_text(value, plain))
        return QString::fromLatin1(plain, len);

    char out[64];
    return QString::fromLatin1(out, general_text(value, out));
}

std::optional<double> parse_number(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Number texts are short: a buffer on the stack, a heap one only for a long text.
    char small[64];
    std::string large;
    char *bytes = small;
    if (size_t(text.size()) > sizeof small) {
        large.resize(size_t(text.size()));
        bytes = large.data();
    }
    char previous = 0;
    int n = 0;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        // A plus sign is taken only right after the exponent letter (1e+16, as numbers are written).
        const bool exponentSign = u == '+' && (previous == 'e' || previous == 'E');
        const bool allowed =
            (u >= '0' && u <= '9') || u == '.' || u == '-' || u == 'e' || u == 'E' || exponentSign;
        if (!allowed)
            return std::nullopt; // blanks, a leading '+', ',', letters of inf/nan, non-ASCII digits
        previous = char(u);
        bytes[n++] = previous;
    }
    double value = 0;
    if (read_short_decimal(std::string_view(bytes, size_t(n)), value))
        return value;
    const char *last = bytes + n;
    auto res = std::from_chars(bytes, last, value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int decimal_digit_value(char32_t cp)
{
    if (cp < 0x80)
        return cp >= '0' && cp <= '9' ? int(cp - '0') : -1;
    if (u_getIntPropertyValue(UChar32(cp), UCHAR_NUMERIC_TYPE) != U_NT_DECIMAL)
        return -1;
    return u_charDigitValue(UChar32(cp));
}

namespace {

// The text with every decimal digit of another script written as its ASCII digit; any other
// character stays as it is.
QString with_ascii_digits(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).unicode() < 0x80)
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        char32_t cp = ch.unicode();
        const bool pair = ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        if (pair)
            cp = QChar::surrogateToUcs4(ch, text.at(i + 1));
        const int digit = decimal_digit_value(cp);
        if (digit >= 0)
            out += QLatin1Char(char('0' + digit));
        else
            out += pair ? text.mid(i, 2) : QString(ch);
        i += pair ? 1 : 0;
    }
    return out;
}

} // namespace

std::optional<double> read_number(const QString &text)
{
    QString t = with_ascii_digits(text.trimmed());
    // parse_number takes no leading plus sign; one in front of the digits is allowed here.
    if (t.size() > 1 && t.at(0) == QLatin1Char('+') && t.at(1) != QLatin1Char('-') && t.at(1) != QLatin1Char('+'))
        t.remove(0, 1);
    return parse_number(t);
}

} // namespace num
