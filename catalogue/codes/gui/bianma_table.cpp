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

// Puts one entry per row from row 0 on, each cell a new item with the stored text unchanged.
void fill_rows(QTableWidget *table, const spxx::Entries &entries)
{
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    table->setUpdatesEnabled(false);
    for (int row = 0; row < entries.size(); ++row) {
        const QStringList fields = entries.at(row).shown();
        for (int col = 0; col < fields.size(); ++col) {
            auto *item = new QTableWidgetItem(fields.at(col));
            item->setTextAlignment(alignment_of(col));
            table->setItem(row, col, item);
        }
    }
    table->setUpdatesEnabled(true);
    table->setSortingEnabled(sorting);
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
    return tablelook::apply(table, headers(), widths, [table] {
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setFocusPolicy(Qt::NoFocus);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
    });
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
