#pragma once
// What both ways of reading the 百望 XML export share (the scanner of plain exports and the full
// XML parser, see bw_xml.h): turning the elements met, in document order, into the lists and
// rows of a bwxml::Document, so that both give the same document for the same elements.

#include "catalogue/buyers/bw_xml.h"

#include <QStringView>

namespace bwxml {

class Collector
{
public:
    // The lists are the elements named `listName` below the document element; rows the elements
    // named "Row" below a list, read for `attributes` (at most 32). `text` is the text read,
    // which the document keeps: a value that lies in it is kept as a place in it.
    Collector(const QString &text, const QString &listName, Nesting nesting, const QStringList &attributes);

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

    // The lists and rows collected, rows list by list.
    Document finish();

private:
    void open_list();
    int attribute_index(QStringView name);

    const QString m_listName;
    const Nesting m_nesting;
    QVector<QStringView> m_attributes; // the names wanted (the caller keeps the list alive)
    int m_next = 0;                    // where the search for the next attribute's name starts: an
                                      // export writes a Row's attributes in one order
    Document m_doc;                    // the text, the values and, once finished, the rows
    QVector<QVector<Row>> m_lists;     // rows of each list, lists in the order their start tags came
    QVector<int> m_openLists;          // indexes into `m_lists` of the lists open at this point
    QVector<bool> m_openIsList;        // for each open element: whether it is one of the lists
    Row m_row;                         // the Row being read
    bool m_rowIsList = false;          // whether it is also a list (opened once it is complete)
};

} // namespace bwxml
