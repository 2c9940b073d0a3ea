// Collecting the lists and rows of a 百望 XML export (see bw_xml_collect.h).
#include "catalogue/imports/bw_xml_collect.h"

namespace imports::bwxml {

Collector::Collector(const QString &text, const QString &listName, const QStringList &attributes)
    : m_listName(listName)
{
    // present is a 32-bit mask and attribute i sets bit i, so more than 32 names would shift past
    // it.
    Q_ASSERT(attributes.size() <= 32);
    for (const QString &name : attributes)
        m_attributes << QStringView(name);
    // Copying the QString shares its buffer, so a view the scanner takes into the caller's text
    // lies inside m_doc.text's range in attribute.
    m_doc.text = text;
    m_doc.width = attributes.size();
}

bool Collector::start_element(QStringView name)
{
    // While m_openIsList is empty the element is the document element, which is never a list.
    const bool isList = !m_openIsList.isEmpty() && name == m_listName;
    const bool isRow = !m_openLists.isEmpty() && name == u"Row";
    m_openIsList.append(isList);
    if (isRow) {
        m_rowIsList = isList;
        m_row.present = 0;
        // The Row's slots start at the end of values; resize fills them with Spans of size -1, so
        // attributes not met stay missing.
        m_row.first = m_doc.values.size();
        if (m_keep)
            m_doc.values.resize(m_row.first + m_attributes.size());
        m_next = 0;
        return true;
    }
    // A Row that is also a list (listName "Row") opens in end_row instead, once it has been
    // counted for the lists around it.
    if (isList)
        open_list();
    return false;
}

void Collector::attribute(QStringView name, QStringView value)
{
    if (!m_keep)
        return;
    const int at = attribute_index(name);
    if (at < 0)
        return;
    Document::Span &span = m_doc.values[m_row.first + at];
    const quintptr text = quintptr(m_doc.text.constData());
    const quintptr at_value = quintptr(value.data());
    span.size = int(value.size());
    // Example: a value starting 10 characters into the text gets from 10; with 5 characters
    // already in decoded, an outside value gets from -6, which value() turns back into offset 5.
    if (at_value >= text && at_value + value.size() * sizeof(QChar) <= text + m_doc.text.size() * sizeof(QChar)) {
        span.from = int((at_value - text) / sizeof(QChar));
    } else {
        span.from = -1 - m_doc.decoded.size();
        m_doc.decoded.append(value.data(), int(value.size()));
    }
    m_row.present |= 1u << at;
}

int Collector::attribute_index(QStringView name)
{
    const int n = m_attributes.size();
    int at = m_next;
    // The search starts after the last match and wraps: with names A, B, C and a match on B, the
    // next search tries C, then A, then B.
    for (int i = 0; i < n; ++i, ++at) {
        if (at == n)
            at = 0;
        if (name == m_attributes.at(at)) {
            m_next = at + 1;
            return at;
        }
    }
    return -1;
}

void Collector::end_row(qint64 line)
{
    // The Row is a record of every list open here; it is kept once, and the lists refer to it by
    // the range of rows between their start and end tags.
    ++m_rowCount;
    // Example: a Row below two nested lists adds 2 records but is kept once.
    m_doc.records += m_openLists.size();
    if (m_keep && m_doc.records > MAX_RECORDS)
        drop_rows();
    if (m_keep) {
        m_row.line = line;
        m_doc.rows.append(m_row);
    }
    if (m_rowIsList)
        open_list();
}

void Collector::end_element()
{
    if (!m_openIsList.isEmpty() && m_openIsList.takeLast())
        m_doc.lists[m_openLists.takeLast()].end = m_rowCount;
}

Document Collector::finish()
{
    if (!m_keep) {
        // After drop_rows the ranges point into rows no longer kept, so each list is emptied and
        // for_each_record gives nothing.
        for (List &list : m_doc.lists)
            list = List();
    }
    return std::move(m_doc);
}

void Collector::open_list()
{
    m_openLists.append(m_doc.lists.size());
    m_doc.lists.append(List{m_rowCount, m_rowCount});
}

void Collector::drop_rows()
{
    m_keep = false;
    m_doc.rows = QVector<Row>();
    m_doc.values = QVector<Document::Span>();
    m_doc.decoded = QString();
}

} // namespace imports::bwxml
