// Reading the 百望 XML export (see bw_xml.h).
#include "catalogue/buyers/bw_xml.h"

#include <QVector>
#include <QXmlStreamReader>

namespace bwxml {

std::optional<Document> read(const QString &text, const QString &listName, Nesting nesting, QString *error)
{
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);

    QVector<QVector<Row>> lists;  // rows of each list, lists in the order their start tags came
    QVector<int> openLists;       // indexes into `lists` of the lists open at this point
    QVector<bool> openIsList;     // for each open element: whether it is one of the lists
    const QLatin1String rowName("Row");

    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("文件含有文档类型定义（DOCTYPE），不予读取"));
            break;
        case QXmlStreamReader::StartElement: {
            const QStringRef name = xml.qualifiedName();
            const bool isList = !openIsList.isEmpty() && name == listName;
            if (!openLists.isEmpty() && name == rowName) {
                const Row row{xml.lineNumber(), xml.attributes()};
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

QString value(const Row &row, const char *name)
{
    return row.attributes.value(QLatin1String(name)).toString();
}

} // namespace bwxml
