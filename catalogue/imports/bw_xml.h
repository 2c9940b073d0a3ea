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

namespace imports::bwxml {

// The most records one import may produce: a Row counts once for each list it lies below. A real
// export holds one record per Row and at most a few hundred thousand of them; this bound keeps a
// file of deeply nested lists from asking for millions of records.
inline constexpr qint64 MAX_RECORDS = 1000000;

// One Row with the attributes the caller asked for, by their position in that list; its values
// are kept by the document (Document::value).
struct Row
{
    qint64 line = 0;     // line of its start tag in the text (from 1)
    quint32 present = 0; // bit i: the Row carries attribute i
    int first = 0;       // where its values begin in the document's list of values

    bool has(int attribute) const { return present & (1u << attribute); }
};

// A list: its Rows, which follow each other in document order, as a range of Document::rows.
struct List
{
    int first = 0; // its first Row
    int end = 0;   // one past its last Row
};

struct Document
{
    int width = 0;       // attributes asked for: each Row has a value for each
    QVector<List> lists; // the lists below the document element, in document order of their start tags
    qint64 records = 0;  // the records the lists give: each Row once for each list it lies below
    QVector<Row> rows;   // each Row that lies below a list once, in document order; the records
                         // refer to them and are never copied. Empty when `records` exceeds
                         // MAX_RECORDS: such a document is only counted (its lists then hold no Row)

    // Calls f(row) for every record: list by list, and within a list its Rows in document
    // order, so that a Row below nested lists comes once for each of them.
    template <class F>
    void for_each_record(F f) const
    {
        for (const List &list : lists)
            for (int i = list.first; i < list.end; ++i)
                f(rows.at(i));
    }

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
// `error` then receives the parser's reason and line. Throws AppError, with a text that names
// the bound, when the lists give more than MAX_RECORDS records.
BRANNIC_EXPORT std::optional<Document> read(const QString &text, const QString &listName,
                                            const QStringList &attributes, QString *error = nullptr);

} // namespace imports::bwxml
