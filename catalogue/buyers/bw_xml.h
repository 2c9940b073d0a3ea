#pragma once
// The XML export of the 百望 invoicing program, as both catalogue imports read it: lists
// (elements KHXX for buyers, SPXX for product codes) below the document element, each holding
// Row elements whose attributes are the fields. The text is parsed with QXmlStreamReader
// without namespace processing; a document type declaration is refused, so no entity that a
// file declares is ever expanded.

#include "core/brannic_export.h"

#include <QString>
#include <QVector>
#include <QStringList>
#include <optional>

namespace bwxml {

// Which lists a Row that lies below nested lists belongs to.
enum class Nesting {
    EveryList,   // to each list it lies below (the buyer import)
    NearestList, // to the innermost one only (the product-code import)
};

// One Row with the attributes the caller asked for, by their position in that list.
struct Row
{
    qint64 line = 0;      // line of its start tag in the text (from 1)
    QStringList values;   // values as the parser delivers them (references resolved, white
                          // space normalised), untrimmed; the empty text for a missing one
    quint32 present = 0;  // bit i: the Row carries attribute i

    bool has(int attribute) const { return present & (1u << attribute); }
};

struct Document
{
    int lists = 0;     // list elements found below the document element
    QVector<Row> rows; // list by list in document order of the lists, and within a list in
                       // document order
};

// Reads the decoded text of an export. The lists are the elements named `listName` (exact,
// case-sensitive) at any depth below the document element, never the document element
// itself; the rows are the elements named "Row" at any depth below a list, each read for the
// named `attributes` (at most 32, names exact). Returns nothing when the text is not a
// well-formed XML document (an empty text included) or carries a document type declaration;
// `error` then receives the parser's reason and line.
BRANNIC_EXPORT std::optional<Document> read(const QString &text, const QString &listName, Nesting nesting,
                                             const QStringList &attributes, QString *error = nullptr);

} // namespace bwxml
