#include "catalogue/codes/gui/bianma_table.h"

#include "catalogue/codes/lookup_lists.h"
#include "catalogue/codes/spxx_store.h"
#include "core/paths.h"
#include "salelist/gui/table_look.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QTableWidget>

namespace {

const Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment CENTRE = Qt::AlignHCenter | Qt::AlignVCenter;

Qt::Alignment alignment_of(int column)
{
    return (column == 0 || column == 5 || column == 6) ? LEFT : CENTRE;
}

// A cell of the product-code table: its text (shared with the entry it came from) and the
// alignment of its column, kept without the per-item role list of a plain item, so that a
// catalogue of hundreds of thousands of codes fills fast and small.
class CodeItem : public QTableWidgetItem
{
public:
    CodeItem(const QString &text, int column)
        : QTableWidgetItem(QTableWidgetItem::UserType + column)
        , m_text(text)
    {
    }

    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        if (role == Qt::TextAlignmentRole)
            return int(alignment_of(type() - QTableWidgetItem::UserType));
        return QTableWidgetItem::data(role);
    }

    void setData(int role, const QVariant &value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            m_text = value.toString();
            if (QTableWidget *table = tableWidget())
                table->viewport()->update();
            return;
        }
        QTableWidgetItem::setData(role, value);
    }

    QTableWidgetItem *clone() const override { return new CodeItem(*this); }

private:
    QString m_text;
};

// Puts one entry per row from row 0 on, each cell a new item with the stored text unchanged.
// The model's signals are held back while the items go in; the view is repainted once at the end.
void fill_rows(QTableWidget *table, const spxx::Entries &entries)
{
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    QAbstractItemModel *model = table->model();
    const bool blocked = model->blockSignals(true);
    for (int row = 0; row < entries.size(); ++row) {
        const spxx::Entry &e = entries.at(row);
        int col = 0;
        for (const QString *field : {&e.MC, &e.SL, &e.GGXH, &e.JLDW, &e.DJ, &e.SSFLBM, &e.BMJC, &e.YHZCLX, &e.LSLBS,
                                     &e.YHZC}) {
            table->setItem(row, col, new CodeItem(*field, col));
            ++col;
        }
    }
    model->blockSignals(blocked);
    table->setSortingEnabled(sorting);
    table->viewport()->update();
}

spxx::Entries read_entries(const std::function<spxx::Entries(SystemDb &)> &query)
{
    auto db = open_system_db();
    return query(*db);
}

} // namespace

BianmaTable::BianmaTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_deleteButton(deleteButton)
{
}

const QStringList &BianmaTable::headers()
{
    static const QStringList h{QStringLiteral("名称"),       QStringLiteral("税率"),
                               QStringLiteral("规格型号"),   QStringLiteral("计量单位"),
                               QStringLiteral("单价"),       QStringLiteral("税收分类编码"),
                               QStringLiteral("编码简称"),   QStringLiteral("优惠政策类型"),
                               QStringLiteral("零税率标识"), QStringLiteral("优惠政策说明")};
    return h;
}

QLabel *BianmaTable::setup(const QVector<int> &widths)
{
    QTableWidget *table = m_table;
    return tablelook::apply(table, headers(), widths, [table] { tablelook::read_only_rows(table); });
}

void BianmaTable::load()
{
    spxx::Entries entries;
    try {
        entries = read_entries([](SystemDb &db) { return spxx::select_all(db); });
    } catch (...) {
        m_deleteButton->setEnabled(false);
        throw;
    }
    m_table->setRowCount(entries.size());
    fill_rows(m_table, entries);
    publish_entries(entries);
    if (entries.isEmpty()) {
        m_table->setRowCount(13);
        m_deleteButton->setEnabled(false);
    } else {
        m_table->selectRow(0);
        m_deleteButton->setEnabled(true);
    }
}

void BianmaTable::search(const QString &word)
{
    const spxx::Entries found = read_entries([&word](SystemDb &db) { return spxx::search_like(db, word); });
    m_table->setRowCount(found.size());
    m_table->clearContents();
    fill_rows(m_table, found);
    if (!found.isEmpty())
        m_table->selectRow(0);
}

QStringList BianmaTable::row_values(int row) const
{
    QStringList values;
    for (int col = 0; col < headers().size(); ++col) {
        const QTableWidgetItem *item = row >= 0 ? m_table->item(row, col) : nullptr;
        values << (item ? item->text() : QString());
    }
    return values;
}

std::optional<QString> BianmaTable::name_at(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? m_table->item(row, 0) : nullptr;
    if (!item)
        return std::nullopt;
    return item->text();
}

int BianmaTable::select_name(const QString &name)
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *item = m_table->item(row, 0);
        if (item && item->text() == name) {
            m_table->selectRow(row);
            // A reload just before leaves the scroll range to a deferred layout: lay out now,
            // so the range holds the row.
            m_table->doItemsLayout();
            m_table->verticalScrollBar()->setValue(row);
            return row;
        }
    }
    return -1;
}
