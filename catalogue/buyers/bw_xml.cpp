// Reading the 百望 XML export (see bw_xml.h).
#include "catalogue/buyers/bw_xml.h"

#include <QVector>
#include <QXmlStreamReader>

namespace bwxml {

namespace {

// `previous`: the value each attribute had in the Row read last. An export repeats most of its
// values from row to row (rate, unit, flags); a repeated one shares the string made before.
Row read_row(const QXmlStreamReader &xml, const QStringList &names, QStringList &previous)
{
    Row row{xml.lineNumber(), QStringList(), 0};
    row.values.reserve(names.size());
    for (int i = 0; i < names.size(); ++i)
        row.values << QString();
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &a : attributes) {
        const QStringRef name = a.qualifiedName();
        for (int at = 0; at < names.size(); ++at) {
            if (name == names.at(at)) {
                const QStringRef value = a.value();
                QString &last = previous[at];
                if (last.isNull() || value != last)
                    last = value.toString();
                row.values[at] = last;
                row.present |= 1u << at;
                break;
            }
        }
    }
    return row;
}

} // namespace

std::optional<Document> read(const QString &text, const QString &listName, Nesting nesting,
                             const QStringList &attributes, QString *error)
{
    Q_ASSERT(attributes.size() <= 32);
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);

    QVector<QVector<Row>> lists;  // rows of each list, lists in the order their start tags came
    QVector<int> openLists;       // indexes into `lists` of the lists open at this point
    QVector<bool> openIsList;     // for each open element: whether it is one of the lists
    const QLatin1String rowName("Row");
    QStringList previous; // see read_row
    for (int i = 0; i < attributes.size(); ++i)
        previous << QString();

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("文件含有文档类型定义（DOCTYPE），不予读取"));
            break;
        case QXmlStreamReader::StartElement: {
            const QStringRef name = xml.qualifiedName();
            const bool isList = !openIsList.isEmpty() && name == listName;
            if (!openLists.isEmpty() && name == rowName) {
                const Row row = read_row(xml, attributes, previous);
                if (nesting == Nesting::NearestList)
                    lists[openLists.last()].append(row);
                else
                    for (int list : qAsConst(openLists))
                        lists[list].append(row);
            }
            if (isList) {
                openLists.append(lists.size());
                lists.append(QVector<Row>());
            }
            openIsList.append(isList);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!openIsList.isEmpty() && openIsList.takeLast())
                openLists.removeLast();
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("第 %1 行：%2").arg(xml.lineNumber()).arg(xml.errorString());
        return std::nullopt;
    }
    Document doc;
    doc.lists = lists.size();
    for (const QVector<Row> &rows : qAsConst(lists))
        doc.rows += rows;
    return doc;
}

} // namespace bwxml
