#pragma once
// What both ways of reading the 百望 XML export share (the scanner of plain exports and the full
// XML parser, see bw_xml.h): turning the elements met, in document order, into the lists and
// rows of an imports::bwxml::Document, so that both give the same document for the same elements.

#include "catalogue/imports/bw_xml.h"

#include <QStringView>

namespace imports::bwxml {

class Collector
{
public:
    // The lists are the elements named `listName` below the document element; rows the elements
    // named "Row" below a list, read for `attributes` (at most 32). `text` is the text read,
    // which the document keeps: a value that lies in it is kept as a place in it.
    Collector(const QString &text, const QString &listName, const QStringList &attributes);

    // An element starts (its name, qualified). Returns whether it is a Row below a list: the
    // caller then hands over the Row's attributes with `attribute` and ends it with `end_row`
    // before any other call.
    bool start_element(QStringView name);
    // An attribute of the Row being read, its value as the parser delivers it (in the text or
    // anywhere else); one that is not wanted is passed over. Each name at most once per Row.
    void attribute(QStringView name, QStringView value);
    // The Row being read is complete; its start tag ends on `line` (from 1).
    void end_row(qint64 line);
    // The innermost open element ends.
    void end_element();

    // The lists and rows collected.
    Document finish();

private:
    void open_list();
    int attribute_index(QStringView name);
    // Drops the rows and values kept: the document has more records than an import may take.
    void drop_rows();

    const QString m_listName;
    QVector<QStringView> m_attributes; // the names wanted (the caller keeps the list alive)
    int m_next = 0;                    // where the search for the next attribute's name starts: an
                                       // export writes a Row's attributes in one order
    Document m_doc;                    // the text, the lists, the rows and their values
    int m_rowCount = 0;                // Rows below a list met so far, kept or not
    bool m_keep = true;                // rows and values are kept (the records are within the bound)
    QVector<int> m_openLists;          // indexes into m_doc.lists of the lists open at this point
    QVector<bool> m_openIsList;        // for each open element: whether it is one of the lists
    Row m_row;                         // the Row being read
    bool m_rowIsList = false;          // whether it is also a list (opened once it is complete)
};

} // namespace imports::bwxml
