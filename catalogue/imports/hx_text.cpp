// Cutting the 航信 text export into fields (see hx_text.h).
#include "catalogue/imports/hx_text.h"

#include "platform/text/gbk_reader.h"

namespace imports::hxtext {

namespace {
// A line holding both "~~" and "," gets "~~", since that test comes first; separator_of in the
// header passes straight through to this.
QString separator_in(QStringView line)
{
    if (line.contains(QLatin1String("~~")))
        return QStringLiteral("~~");
    if (line.contains(QLatin1Char(',')))
        return QStringLiteral(",");
    return QString();
}
// Position of the first `separator` (one or two characters) in `line` at or after `from`, -1
// when none: QStringView::indexOf, without its general search.
qsizetype find_separator(QStringView line, QStringView separator, qsizetype from)
{
    const QChar *p = line.data();
    const qsizetype n = line.size();
    const QChar first = separator[0];
    if (separator.size() == 1) {
        for (qsizetype i = from; i < n; ++i)
            if (p[i] == first)
                return i;
        return -1;
    }
    const QChar second = separator[1];
    // The bound i + 1 < n keeps the read of the second character inside the line, and a `from` at
    // or past the end finds nothing.
    for (qsizetype i = from; i + 1 < n; ++i)
        if (p[i] == first && p[i + 1] == second)
            return i;
    return -1;
}

} // namespace

QString separator_of(const QString &firstLine)
{
    return separator_in(firstLine);
}

QVector<Line> cut(const QString &text)
{
    QVector<Line> out;
    // Every \n and \r is counted, one or more for each line ending, so the reserve is never too
    // small.
    int lineEnds = 0;
    for (const QChar ch : text)
        lineEnds += ch.unicode() == u'\n' || ch.unicode() == u'\r' ? 1 : 0;
    out.reserve(lineEnds + 1);
    static const QString comment = QStringLiteral("//");
    QString separator;
    int number = 0;
    const QChar *base = text.constData();
    gbk::for_each_line(text, [&](QStringView raw) {
        if (++number == 1) {
            separator = separator_in(raw);
            if (separator.isEmpty())
                return false;
        }
        const QStringView line = raw.trimmed();
        if (find_separator(line, comment, 0) >= 0)
            return true;
        out.append(Line());
        Line &cutLine = out.last();
        cutLine.number = number;
        cutLine.m_text = text;
        cutLine.m_separator = separator.size();
        // Offset of the trimmed line within the whole text; this needs `raw` to be a view into
        // `text` itself.
        const int start = int(line.data() - base);
        qsizetype from = 0;
        // With "~~" and the line "a~~b" at offset s, the starts are s and s+3, then the end mark
        // s+6; field 0 is s+3−2−s = 1 character and field 1 is s+6−2−(s+3) = 1.
        for (;;) {
            cutLine.m_starts.append(start + int(from));
            const qsizetype at = find_separator(line, separator, from);
            if (at < 0)
                break;
            from = at + separator.size();
        }
        // The separator's length is added so that field() can take it off the last field as it
        // does the others; an empty line gets one empty field.
        cutLine.m_starts.append(start + int(line.size()) + separator.size());
        return true;
    });
    return out;
}

} // namespace imports::hxtext
