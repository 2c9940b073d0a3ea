// Cutting the 航信 text export into fields (see hx_text.h).
#include "catalogue/buyers/hx_text.h"

#include "platform/text/gbk_reader.h"

namespace hxtext {

namespace {
QString separator_in(QStringView line)
{
    // "~~" is tested before the comma, so a line holding both splits on "~~". A line with neither
    // gives an empty separator.
    if (line.contains(QLatin1String("~~")))
        return QStringLiteral("~~");
    if (line.contains(QLatin1Char(',')))
        return QStringLiteral(",");
    return QString();
}
} // namespace

QString separator_of(const QString &firstLine)
{
    return separator_in(firstLine);
}

QVector<Line> cut(const QString &text)
{
    QVector<Line> out;
    // Counting both '\n' and '\r' gives an upper bound; a CRLF line is counted twice.
    out.reserve(text.count(QLatin1Char('\n')) + text.count(QLatin1Char('\r')) + 1);
    QString separator;
    int number = 0;
    // Field starts are stored as offsets into `text`, measured from its first character.
    const QChar *base = text.constData();
    gbk::for_each_line(text, [&](QStringView raw) {
        // The first line alone picks the separator for the whole text. Without one, nothing is cut
        // and false goes back to for_each_line.
        if (++number == 1) {
            separator = separator_in(raw);
            if (separator.isEmpty())
                return false;
        }
        const QStringView line = raw.trimmed();
        // A line holding "//" is skipped but still counted, so line numbers keep matching the
        // file.
        if (line.contains(QLatin1String("//")))
            return true;
        out.append(Line());
        Line &cutLine = out.last();
        cutLine.number = number;
        cutLine.m_text = text;
        cutLine.m_separator = separator.size();
        const int start = int(line.data() - base);
        qsizetype from = 0;
        for (;;) {
            // Each field's start is recorded in turn.
            cutLine.m_starts.append(start + int(from));
            const qsizetype at = line.indexOf(separator, from);
            if (at < 0)
                break;
            from = at + separator.size();
        }
        // The closing start lies one separator past the end, so field i runs from starts[i] to
        // starts[i+1] minus the separator. For "a,bc" the starts are 0, 2, 5, and field 1 is 2 to
        // 4, "bc".
        cutLine.m_starts.append(start + int(line.size()) + separator.size());
        return true;
    });
    return out;
}

} // namespace hxtext
