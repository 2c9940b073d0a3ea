// Collecting the lists and rows of a 百望 XML export (see bw_xml_collect.h).
#include "catalogue/buyers/bw_xml_collect.h"

namespace bwxml {

// The names are kept as views into the caller's strings, so the caller's list must outlive the
// collector. The text is kept in the document so that a value lying inside it can be stored as an
// offset.
Collector::Collector(const QString &text, const QString &listName, Nesting nesting, const QStringList &attributes)
    : listName_(listName), nesting_(nesting)
{
    Q_ASSERT(attributes.size() <= 32);
    for (const QString &name : attributes)
        attributes_ << QStringView(name);
    doc_.text = text;
    doc_.width = attributes.size();
}

bool Collector::start_element(QStringView name)
{
    // A list needs some element already open, so the document element is never a list. A Row
    // counts only while at least one list is open.
    const bool isList = !openIsList_.isEmpty() && same_text(name, listName_);
    const bool isRow = !openLists_.isEmpty() && same_text(name, u"Row");
    // One entry is pushed for every element, Row or not, so that end_element pops in step with the
    // nesting.
    openIsList_.append(isList);
    if (isRow) {
        // A Row that is itself named like a list is opened as a list only in end_row, so that it
        // is not filed into itself.
        rowIsList_ = isList;
        row_.present = 0;
        row_.first = doc_.values.size();
        // The Row gets `width` spans, each missing (size -1) until an attribute fills it. With
        // width 3, the second Row's spans are 3 to 5.
        doc_.values.resize(row_.first + attributes_.size());
        next_ = 0;
        return true;
    }
    if (isList)
        open_list();
    return false;
}

void Collector::attribute(QStringView name, QStringView value)
{
    const int at = attribute_index(name);
    if (at < 0)
        return;
    Document::Span &span = doc_.values[row_.first + at];
    const quintptr text = quintptr(doc_.text.constData());
    const quintptr at_value = quintptr(value.data());
    span.size = int(value.size());
    // A value whose characters lie inside the document's text is kept as an offset there. Any
    // other value is copied into `decoded` with from = -1 - offset, so offset 0 gives -1 and
    // offset 5 gives -6; Document::value undoes this.
    if (at_value >= text && at_value + value.size() * sizeof(QChar) <= text + doc_.text.size() * sizeof(QChar)) {
        span.from = int((at_value - text) / sizeof(QChar));
    } else {
        span.from = -1 - doc_.decoded.size();
        doc_.decoded.append(value.data(), int(value.size()));
    }
    row_.present |= 1u << at;
}

int Collector::attribute_index(QStringView name)
{
    const int n = attributes_.size();
    // The search starts where the last match ended and wraps around. When the export writes the
    // attributes in the order asked, each name matches on the first comparison.
    int at = next_;
    for (int i = 0; i < n; ++i, ++at) {
        if (at == n)
            at = 0;
        if (same_text(name, attributes_.at(at))) {
            next_ = at + 1;
            return at;
        }
    }
    return -1;
}

void Collector::end_row(qint64 line)
{
    row_.line = line;
    // start_element reports a Row only while a list is open, so the last open list exists here.
    // With EveryList a Row nested in two lists is filed twice.
    if (nesting_ == Nesting::NearestList)
        lists_[openLists_.last()].append(row_);
    else
        for (int list : qAsConst(openLists_))
            lists_[list].append(row_);
    if (rowIsList_)
        open_list();
}

void Collector::end_element()
{
    if (!openIsList_.isEmpty() && openIsList_.takeLast())
        openLists_.removeLast();
}

Document Collector::finish()
{
    doc_.lists = lists_.size();
    // A single list is moved rather than copied; several lists are joined in the order their start
    // tags came.
    if (lists_.size() == 1)
        doc_.rows = std::move(lists_[0]);
    else
        for (const QVector<Row> &rows : qAsConst(lists_))
            doc_.rows += rows;
    return std::move(doc_);
}

void Collector::open_list()
{
    // The new list's index is the number of lists before it, so indexes follow the order of the
    // start tags.
    openLists_.append(lists_.size());
    lists_.append(QVector<Row>());
}

} // namespace bwxml
