#include "core/numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace num {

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

QString shortest_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");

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

    char out[64];
    int n = 0;
    if (negative)
        out[n++] = '-';
    if (exponent >= -4 && exponent < 16) {
        // Fixed layout: the point after (exponent + 1) digits.
        const int point = exponent + 1;
        if (point <= 0) {
            out[n++] = '0';
            out[n++] = '.';
            for (int i = 0; i < -point; ++i)
                out[n++] = '0';
            for (int i = 0; i < nd; ++i)
                out[n++] = digits[i];
        } else if (point >= nd) {
            for (int i = 0; i < nd; ++i)
                out[n++] = digits[i];
            for (int i = nd; i < point; ++i)
                out[n++] = '0';
            out[n++] = '.';
            out[n++] = '0';
        } else {
            for (int i = 0; i < nd; ++i) {
                if (i == point)
                    out[n++] = '.';
                out[n++] = digits[i];
            }
        }
    } else {
        out[n++] = digits[0];
        if (nd > 1) {
            out[n++] = '.';
            for (int i = 1; i < nd; ++i)
                out[n++] = digits[i];
        }
        n += std::snprintf(out + n, sizeof out - size_t(n), "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    return QString::fromLatin1(out, n);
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
    const char *last = bytes + n;
    auto res = std::from_chars(bytes, last, value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> read_number(const QString &text)
{
    QString t = text.trimmed();
    // parse_number takes no leading plus sign; one in front of the digits is allowed here.
    if (t.size() > 1 && t.at(0) == QLatin1Char('+') && t.at(1) != QLatin1Char('-') && t.at(1) != QLatin1Char('+'))
        t.remove(0, 1);
    return parse_number(t);
}

} // namespace num
