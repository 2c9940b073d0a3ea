// Reading the 百望 XML export (see bw_xml.h and bw_xml_paths.h): the scanner of plain exports
// first, the full parser whenever it gives up.
#include "catalogue/imports/bw_xml.h"

#include "catalogue/imports/bw_xml_collect.h"
#include "catalogue/imports/bw_xml_paths.h"
#include "core/errors.h"

#include <QXmlStreamReader>

namespace imports::bwxml {

std::optional<Document> read_parsed(const QString &text, const QString &listName, const QStringList &attributes,
                                    QString *error)
{
    QXmlStreamReader xml(text);
    // Without namespace processing, qualifiedName is the name as written, prefix and colon
    // included, so lists and Rows are matched on their literal names.
    xml.setNamespaceProcessing(false);
    Collector collector(text, listName, attributes);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // raiseError makes atEnd true, so the loop stops and the error path below reports the
            // DTD with its line.
            xml.raiseError(QStringLiteral("文件含有文档类型定义（DOCTYPE），不予读取"));
            break;
        case QXmlStreamReader::StartElement:
            if (collector.start_element(xml.qualifiedName())) {
                const QXmlStreamAttributes attributes = xml.attributes();
                for (const QXmlStreamAttribute &a : attributes)
                    collector.attribute(a.qualifiedName(), a.value());
                // After the start tag the reader stands at its end, so lineNumber is the line of
                // its '>', the same line the scanner passes.
                collector.end_row(xml.lineNumber());
            }
            break;
        case QXmlStreamReader::EndElement:
            // An empty element such as <Row/> is reported as a start and an end, so the
            // collector's open-element stack stays balanced.
            collector.end_element();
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
    return collector.finish();
}

bool identical(const Document &a, const Document &b)
{
    if (a.width != b.width || a.records != b.records || a.rows.size() != b.rows.size()
        || a.lists.size() != b.lists.size())
        return false;
    for (int i = 0; i < a.lists.size(); ++i) {
        if (a.lists.at(i).first != b.lists.at(i).first || a.lists.at(i).end != b.lists.at(i).end)
            return false;
    }
    for (int i = 0; i < a.rows.size(); ++i) {
        const Row &x = a.rows.at(i);
        const Row &y = b.rows.at(i);
        if (x.line != y.line || x.present != y.present)
            return false;
        for (int v = 0; v < a.width; ++v) {
            const QStringView p = a.value(x, v);
            const QStringView q = b.value(y, v);
            // QStringView equality ignores nullness, so a missing attribute (null) and an empty
            // one would compare equal without the isNull test.
            if (p != q || p.isNull() != q.isNull())
                return false;
        }
    }
    return true;
}

std::optional<Document> read(const QString &text, const QString &listName, const QStringList &attributes,
                             QString *error)
{
    // The scanner gives no reason when it gives up, so only the parser fills error.
    auto doc = read_plain(text, listName, attributes);
    if (!doc)
        doc = read_parsed(text, listName, attributes, error);
    // Checked after either path: both keep counting records after rows are dropped, so a document
    // over the bound throws here instead of being returned.
    if (doc && doc->records > MAX_RECORDS)
        throw AppError(QStringLiteral("文件中的记录共 %1 条，超过每次导入最多 %2 条的上限，未导入任何记录。")
                           .arg(doc->records)
                           .arg(MAX_RECORDS));
    return doc;
}

} // namespace imports::bwxml
