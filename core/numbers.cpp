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
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    bool negative = false;
    if (!sci.empty() && sci[0] == '-') {
        negative = true;
        sci.erase(0, 1);
    }
    const auto epos = sci.find('e');
    std::string mantissa = sci.substr(0, epos);
    const int exponent = std::stoi(sci.substr(epos + 1));
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;

    std::string out;
    if (exponent >= -4 && exponent < 16) {
        // Fixed layout: the point after (exponent + 1) digits.
        const int point = exponent + 1;
        if (point <= 0) {
            out = "0." + std::string(size_t(-point), '0') + digits;
        } else if (point >= int(digits.size())) {
            out = digits + std::string(size_t(point - int(digits.size())), '0') + ".0";
        } else {
            out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char ebuf[16];
        std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += ebuf;
    }
    if (negative)
        out.insert(0, "-");
    return QString::fromLatin1(out.c_str());
}

std::optional<double> parse_number(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(text.size());
    char previous = 0;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        // A plus sign is taken only right after the exponent letter (1e+16, as numbers are written).
        const bool exponentSign = u == '+' && (previous == 'e' || previous == 'E');
        const bool allowed =
            (u >= '0' && u <= '9') || u == '.' || u == '-' || u == 'e' || u == 'E' || exponentSign;
        if (!allowed)
            return std::nullopt; // blanks, a leading '+', ',', letters of inf/nan, non-ASCII digits
        previous = char(u);
        bytes.append(previous);
    }
    double value = 0;
    const char *first = bytes.constData();
    const char *last = first + bytes.size();
    auto res = std::from_chars(first, last, value, std::chars_format::general);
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
