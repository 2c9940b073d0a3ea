// How the xlsx reader meets the XML of its parts (xlsx_xml.h).

#include "platform/workbook/xlsx_xml.h"

#include "platform/workbook/source.h"

namespace wb::detail {
namespace {

[[noreturn]] void xml_failed(const QXmlStreamReader &xml, const QString &path, const QString &part)
{
    // A part that ends too early is reported as incomplete, with no line number.
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        throw error_corrupt(path, QStringLiteral("%1 内容不完整").arg(part));
    throw error_corrupt(path, QStringLiteral("%1 不是有效的XML（第 %2 行）").arg(part).arg(xml.lineNumber()));
}

} // namespace

bool next_xml_token(QXmlStreamReader &xml, const QString &path, const QString &part)
{
    const auto tok = xml.readNext();
    // The refusal happens on the declaration's own token, so nothing after it in the part is ever
    // read.
    if (tok == QXmlStreamReader::DTD)
        throw error_corrupt(path, QStringLiteral("%1 含有不允许的文档类型声明").arg(part));
    if (tok == QXmlStreamReader::Invalid)
        xml_failed(xml, path, part);
    // On Invalid, xml_failed has already thrown, so only the end of the document ends a caller's
    // loop.
    return tok != QXmlStreamReader::EndDocument;
}

void check_xml(const QXmlStreamReader &xml, const QString &path, const QString &part)
{
    // Callers run this once their token loop is done, so any error left on the reader gets the
    // same texts as one met token by token.
    if (xml.hasError())
        xml_failed(xml, path, part);
}

void scan_failed(const XmlScanError &e, const QString &path, const QString &part)
{
    // The messages match xml_failed's: Truncated reads like a premature end, and every other
    // failure names the line the scanner reached.
    switch (e.kind) {
    case XmlScanError::Truncated:
        throw error_corrupt(path, QStringLiteral("%1 内容不完整").arg(part));
    case XmlScanError::Doctype:
        throw error_corrupt(path, QStringLiteral("%1 含有不允许的文档类型声明").arg(part));
    default:
        throw error_corrupt(path, QStringLiteral("%1 不是有效的XML（第 %2 行）").arg(part).arg(e.line));
    }
}

} // namespace wb::detail
