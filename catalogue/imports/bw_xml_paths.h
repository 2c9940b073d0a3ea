#pragma once
// The two ways imports::bwxml::read takes, each alone, for the tests and the fuzz target: the scanner of
// plain exports, which gives up on whatever it does not know, and the full XML parser, which
// reads the text whenever the scanner gives up. Both give the same document for every text the
// scanner reads.

#include "catalogue/imports/bw_xml.h"

namespace imports::bwxml {

// The scanner: returns the document when it has proved the text a well-formed XML document of
// the plain shapes an export has (an XML declaration of the plain form, elements and attributes
// with ASCII names without a colon, the five predefined entity references and character
// references, text between tags, nothing else); nothing when it gives up, which says nothing
// about the text being well-formed or not. A document of more than MAX_RECORDS records is
// returned counted, without its rows (Document::rows).
BRANNIC_EXPORT std::optional<Document> read_plain(const QString &text, const QString &listName,
                                                  const QStringList &attributes);

// The parser (QXmlStreamReader without namespace processing, a document type declaration
// refused): as `read`, but a document of more than MAX_RECORDS records is returned as
// read_plain returns it.
BRANNIC_EXPORT std::optional<Document> read_parsed(const QString &text, const QString &listName,
                                                   const QStringList &attributes, QString *error = nullptr);

// Whether two documents are the same: lists, record counts, rows, lines, presence bits and
// values, a null value told from an empty one.
BRANNIC_EXPORT bool identical(const Document &a, const Document &b);

} // namespace imports::bwxml
