// Collecting the lists and rows of a 百望 XML export (see bw_xml_collect.h).
#include "catalogue/buyers/bw_xml_collect.h"

namespace bwxml {

Collector::Collector(const QString &listName, Nesting nesting, const QStringList &attributes)
    : listName_(listName), nesting_(nesting), attributes_(attributes)
{
    Q_ASSERT(attributes.size() <= 32);
    for (int i = 0; i < attributes.size(); ++i)
        previous_ << QString();
}

bool Collector::start_element(QStringView name)
{
    const bool isList = !openIsList_.isEmpty() && name == listName_;
    const bool isRow = !openLists_.isEmpty() && name == QLatin1String("Row");
    openIsList_.append(isList);
    if (isRow) {
        rowIsList_ = isList;
        row_.values.clear();
        row_.values.reserve(attributes_.size());
        for (int i = 0; i < attributes_.size(); ++i)
            row_.values << QString();
        row_.present = 0;
        return true;
    }
    if (isList)
        open_list();
    return false;
}

void Collector::attribute(QStringView name, QStringView value)
{
    for (int at = 0; at < attributes_.size(); ++at) {
        if (name == attributes_.at(at)) {
            QString &last = previous_[at];
            if (last.isNull() || value != last)
                last = value.isEmpty() ? QString(QLatin1String("")) : value.toString();
            row_.values[at] = last;
            row_.present |= 1u << at;
            return;
        }
    }
}

void Collector::end_row(qint64 line)
{
    row_.line = line;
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
    Document doc;
    doc.lists = lists_.size();
    if (lists_.size() == 1)
        doc.rows = std::move(lists_[0]);
    else
        for (const QVector<Row> &rows : qAsConst(lists_))
            doc.rows += rows;
    return doc;
}

void Collector::open_list()
{
    openLists_.append(lists_.size());
    lists_.append(QVector<Row>());
}

} // namespace bwxml
