// Cutting the 航信 text export into fields (see hx_text.h).
#include "catalogue/buyers/hx_text.h"

#include "platform/text/gbk_reader.h"

namespace hxtext {

namespace {
QString separator_in(QStringView line)
{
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
    QString separator;
    int number = 0;
    gbk::for_each_line(text, [&](QStringView raw) {
        if (++number == 1) {
            separator = separator_in(raw);
            if (separator.isEmpty())
                return false;
        }
        const QStringView line = raw.trimmed();
        if (line.contains(QLatin1String("//")))
            return true;
        Line cutLine{number, {}};
        cutLine.fields.reserve(16);
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = line.indexOf(separator, from);
            if (at < 0)
                break;
            cutLine.fields << line.mid(from, at - from).toString();
            from = at + separator.size();
        }
        cutLine.fields << line.mid(from).toString();
        out.append(std::move(cutLine));
        return true;
    });
    return out;
}

} // namespace hxtext
