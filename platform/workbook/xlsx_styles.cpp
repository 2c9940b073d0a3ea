// Which cell styles of an xlsx workbook show a date (xlsx_styles.h).

#include "platform/workbook/xlsx_styles.h"

#include "platform/workbook/dates.h"
#include "platform/workbook/xlsx_xml.h"

#include <QHash>
#include <QXmlStreamReader>

namespace wb::detail {

// Each entry's position in the result is the cellXfs index a cell's s attribute refers to,
// counting from 0, so s="3" reads the fourth xf.
std::vector<bool> read_date_styles(const QByteArray &bytes, const QString &path, const QString &part)
{
    std::vector<bool> dateStyle;
    if (bytes.isEmpty())
        return dateStyle;
    // Holds custom number formats by id. An xf whose id has no numFmt met before it gets
    // std::nullopt, and is_date_format must then decide from the id alone.
    QHash<int, QString> formats;
    QXmlStreamReader xml(bytes);
    // Only xf inside cellXfs count: cellStyleXfs holds xf elements too, and reading them would
    // shift every index after them.
    bool inCellXfs = false;
    while (next_xml_token(xml, path, part)) {
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const auto a = xml.attributes();
            if (name == QLatin1String("numFmt")) {
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                // toInt gives 0 for a missing or non-numeric numFmtId.
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const auto defined = formats.constFind(id);
                dateStyle.push_back(is_date_format(id, defined == formats.cend() ? std::nullopt
                                                                                 : std::optional<QString>(*defined)));
                // Moves past the xf's children, such as alignment, which play no part in deciding
                // whether a style shows a date.
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    // Raises an error the reader still holds after the loop, as the same AppError the tokens would
    // raise.
    check_xml(xml, path, part);
    return dateStyle;
}

} // namespace wb::detail
