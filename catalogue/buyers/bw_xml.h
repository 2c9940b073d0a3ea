#pragma once
// The XML export of the 百望 invoicing program, as both catalogue imports read it: lists
// (elements KHXX for buyers, SPXX for product codes) below the document element, each holding
// Row elements whose attributes are the fields. The text is read by a scanner of plain exports,
// or, whenever the scanner meets anything else, parsed whole by QXmlStreamReader without
// namespace processing (bw_xml_paths.h); both give the same document. A document type
// declaration is refused, so no entity that a file declares is ever expanded.

#include "core/brannic_export.h"

#include <QString>
#include <QStringView>
#include <QVector>
#include <QStringList>
#include <optional>

namespace bwxml {

// Which lists a Row that lies below nested lists belongs to.
enum class Nesting {
    EveryList,   // to each list it lies below (the buyer import)
    NearestList, // to the innermost one only (the product-code import)
};

// One Row with the attributes the caller asked for, by their position in that list; its values
// are kept by the document (Document::value).
struct Row
{
    qint64 line = 0;     // line of its start tag in the text (from 1)
    quint32 present = 0; // bit i: the Row carries attribute i
    int first = 0;       // where its values begin in the document's list of values

    bool has(int attribute) const { return present & (1u << attribute); }
};

struct Document
{
    int lists = 0;     // list elements found below the document element
    int width = 0;     // attributes asked for: each Row has a value for each
    QVector<Row> rows; // list by list in document order of the lists, and within a list in
                       // document order

    // The value of `attribute` in `row`, as the parser delivers it (references resolved, white
    // space normalised), untrimmed; a null view for a missing one, an empty one (not null) for
    // an empty value. Valid as long as the document lives.
    QStringView value(const Row &row, int attribute) const
    {
        const Span span = values.at(row.first + attribute);
        if (span.size < 0)
            return QStringView();
        return QStringView(span.from >= 0 ? text.constData() + span.from : decoded.constData() - span.from - 1,
                           span.size);
    }

    // Where the values lie: most in the text read, shared and not copied; those that are not
    // the text as it stands (references resolved, white space normalised, or read by the full
    // parser) in `decoded`.
    struct Span
    {
        qint32 from = 0;  // offset in `text`, or -1 - offset in `decoded`
        qint32 size = -1; // -1: the attribute is missing
    };
    QString text;
    QString decoded;
    QVector<Span> values; // one per attribute asked for, Row by Row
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
