// Reading the 百望 XML export (see bw_xml.h and bw_xml_paths.h): the scanner of plain exports
// first, the full parser whenever it gives up.
#include "catalogue/buyers/bw_xml.h"

#include "catalogue/buyers/bw_xml_collect.h"
#include "catalogue/buyers/bw_xml_paths.h"

#include <QXmlStreamReader>

namespace bwxml {

std::optional<Document> read_parsed(const QString &text, const QString &listName, Nesting nesting,
                                    const QStringList &attributes, QString *error)
{
    QXmlStreamReader xml(text);
    // With namespace processing off, element and attribute names are matched by their qualified
    // form as written, prefix included.
    xml.setNamespaceProcessing(false);
    Collector collector(text, listName, nesting, attributes);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Any DOCTYPE stops the read: raiseError ends the loop, and the document is refused
            // with this reason.
            xml.raiseError(QStringLiteral("文件含有文档类型定义（DOCTYPE），不予读取"));
            break;
        case QXmlStreamReader::StartElement:
            // start_element decides whether this element is a row to record. Only then are its
            // attributes handed over, followed by end_row with the element's line.
            if (collector.start_element(xml.qualifiedName())) {
                const QXmlStreamAttributes attributes = xml.attributes();
                for (const QXmlStreamAttribute &a : attributes)
                    collector.attribute(a.qualifiedName(), a.value());
                collector.end_row(xml.lineNumber());
            }
            break;
        case QXmlStreamReader::EndElement:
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

// Two documents match only if lists, width, row count, each row's line and presence, and every
// value agree, including null versus empty. A missing attribute therefore differs from an empty
// one.
bool identical(const Document &a, const Document &b)
{
    if (a.lists != b.lists || a.width != b.width || a.rows.size() != b.rows.size())
        return false;
    for (int i = 0; i < a.rows.size(); ++i) {
        const Row &x = a.rows.at(i);
        const Row &y = b.rows.at(i);
        if (x.line != y.line || x.present != y.present)
            return false;
        for (int v = 0; v < a.width; ++v) {
            const QStringView p = a.value(x, v);
            const QStringView q = b.value(y, v);
            if (p != q || p.isNull() != q.isNull())
                return false;
        }
    }
    return true;
}

std::optional<Document> read(const QString &text, const QString &listName, Nesting nesting,
                             const QStringList &attributes, QString *error)
{
    // The plain scanner is tried first. Only when it gives nothing does the full parser run, and
    // only that path fills `error`.
    if (auto doc = read_plain(text, listName, nesting, attributes))
        return doc;
    return read_parsed(text, listName, nesting, attributes, error);
}

} // namespace bwxml
