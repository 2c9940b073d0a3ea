/*
 * Decides whether a number format shows a date or time, and turns date cells into text. A format
 * code the workbook defines is scanned for date or time letters outside literals and brackets;
 * without one, only the built-in id ranges count. Serials are rounded to whole seconds, then split
 * into a calendar date and a clock time.
 */
#include "platform/workbook/dates.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

namespace wb::detail {

namespace {

bool is_builtin_date_id(int id)
{
    // Inclusive ranges: 14 and 22 are dates, while 23 gives false.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool is_date_code(const QString &code)
{
    // Drop quoted literals, escaped characters and bracketed parts (colours, conditions,
    // locales); elapsed-time brackets [h] [mm] [ss] still mean time.
    bool inQuote = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (inQuote) {
            if (ch == QLatin1Char('"'))
                inQuote = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            inQuote = true;
        } else if (ch == QLatin1Char('\\') || ch == QLatin1Char('_') || ch == QLatin1Char('*')) {
            // In "0.00\h" the h is skipped as a literal, so that code is no date.
            ++i;  // the next character is a literal, a padding width or a fill
        } else if (ch == QLatin1Char('[')) {
            // A '[' without a closing ']' makes the whole code a non-date.
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            // "[hh]" or "[mm]" gives true; "[Red]" or "[$-409]" is skipped whole by jumping to its
            // ']'.
            if (!inner.isEmpty() && (inner.count(QLatin1Char('h')) == inner.size()
                                     || inner.count(QLatin1Char('m')) == inner.size()
                                     || inner.count(QLatin1Char('s')) == inner.size()))
                return true;
            i = end;
        } else {
            // Any y, m, d, h or s left at this point means a date; "General" and "0.00" have none.
            switch (ch.toLower().unicode()) {
            case 'y': case 'm': case 'd': case 'h': case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace

bool is_date_format(int id, const std::optional<QString> &definedCode)
{
    return definedCode ? is_date_code(*definedCode) : is_builtin_date_id(id);
}

QString serial_to_text(double serial, bool date1904)
{
    // NaN, infinities, negative and too-large serials give an empty text.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466.0)  // past 9999-12-31
        return QString();
    // Rounding before the split moves 0.99999999 days to 86400 s, which is the next day at
    // 00:00:00 rather than 23:59:59.
    qint64 seconds = qint64(std::llround(serial * 86400.0));
    qint64 days = seconds / 86400;
    seconds %= 86400;
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // Serial 1 becomes day 2, giving 1900-01-01; serials 59 and 60 both give 1900-02-28; 61 gives
    // 1900-03-01.
    if (!date1904 && days > 0 && days < 60)
        days += 1;  // Excel counts 1900-02-29, so its early serials are one day off
    const QDate date = base.addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

QString iso_date_to_text(const QString &iso)
{
    // The forms are tried with milliseconds first, then plain date-time, then date only at
    // midnight, then time only on 1899-12-30.
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(iso, Qt::ISODate);
    if (dt.isValid())
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    if (d.isValid())
        return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QTime t = QTime::fromString(iso, Qt::ISODateWithMs);
    if (t.isValid())
        return QStringLiteral("1899-12-30 ") + t.toString(QStringLiteral("HH:mm:ss"));
    return iso;
}

} // namespace wb::detail
