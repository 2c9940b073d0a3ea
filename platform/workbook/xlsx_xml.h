#pragma once
// How the xlsx reader meets the XML of its parts: the small parts (relationships, workbook,
// styles) token by token through QXmlStreamReader with document type declarations refused, and
// the errors of both readers as the texts the user sees.

#include "platform/workbook/xml_scanner.h"

#include <QString>
#include <QXmlStreamReader>

namespace wb::detail {

// Next token of a small part; false at the end of the document. Throws AppError naming the file
// `path` and the part for a document type declaration (which a workbook never needs and which
// could expand entities) and for XML that is not well-formed.
bool next_xml_token(QXmlStreamReader &xml, const QString &path, const QString &part);

// Throws AppError (as next_xml_token) when the reader met an error.
void check_xml(const QXmlStreamReader &xml, const QString &path, const QString &part);

// Throws the AppError for an XmlScanner failure in a part.
[[noreturn]] void scan_failed(const XmlScanError &e, const QString &path, const QString &part);

} // namespace wb::detail
