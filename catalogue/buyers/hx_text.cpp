// Cutting the 航信 text export into fields (see hx_text.h).
#include "catalogue/buyers/hx_text.h"

#include "platform/text/gbk_reader.h"

namespace hxtext {

QString separator_of(const QString &firstLine)
{
    if (firstLine.contains(QLatin1String("~~")))
        return QStringLiteral("~~");
    if (firstLine.contains(QLatin1Char(',')))
        return QStringLiteral(",");
    return QString();
}

QVector<Line> cut(const QString &text)
{
    const QStringList lines = gbk::lines(text);
    QVector<Line> out;
    if (lines.isEmpty())
        return out;
    const QString separator = separator_of(lines.first());
    if (separator.isEmpty())
        return out;
    out.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.contains(QLatin1String("//")))
            continue;
        out.append({i + 1, line.split(separator, Qt::KeepEmptyParts)});
    }
    return out;
}

} // namespace hxtext
