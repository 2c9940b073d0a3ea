// The buyer table's controller (see khxx_table.h).
#include "catalogue/buyers/gui/khxx_table.h"

#include "catalogue/buyers/khxx_store.h"
#include "core/gui/slices.h"
#include "core/gui/table_look.h"
#include "core/system_db.h"

#include <QAbstractButton>
#include <QTableWidget>

namespace {

constexpr int COLUMNS = 6;

// The cell texts of each buyer, as the table shows them.
using ShownRows = QVector<QStringList>;

// Puts one buyer per row from row 0 on, each cell a new item with the stored text unchanged,
// aligned left and centred vertically, in slices (the table must have the rows).
void fill_rows(QTableWidget *table, const ShownRows &rows, slices::Slicer &slicer)
{
    tablelook::put_items(
        table, {0, int(rows.size()), 0, COLUMNS - 1},
        [&rows](int r, int c) -> QTableWidgetItem * {
            if (c >= rows.at(r).size())
                return nullptr;
            auto *item = new QTableWidgetItem(rows.at(r).at(c));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            return item;
        },
        slicer);
}

// The buyers the query finds, read aside on a connection of their own.
ShownRows read_buyers(const std::function<khxx::Buyers(SystemDb &)> &query)
{
    return slices::aside<ShownRows>([&query] {
        auto db = open_system_db();
        ShownRows rows;
        for (const khxx::Buyer &buyer : query(*db))
            rows << buyer.shown();
        return rows;
    });
}

} // namespace

KhxxTable::KhxxTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent)
    : CatalogueTable(table, deleteButton, headers(), parent)
{
}

const QStringList &KhxxTable::headers()
{
    static const QStringList h{QStringLiteral("购买方名称"), QStringLiteral("税号"),     QStringLiteral("地址电话"),
                               QStringLiteral("开户行及账号"), QStringLiteral("邮箱地址"), QStringLiteral("备注")};
    return h;
}

void KhxxTable::load()
{
    ShownRows buyers;
    try {
        buyers = read_buyers([](SystemDb &db) { return khxx::select_all(db); });
    } catch (...) {
        m_table->clearContents();
        m_table->setRowCount(EMPTY_ROWS);
        m_table->setCurrentCell(-1, -1);
        m_deleteButton->setEnabled(false);
        throw;
    }
    slices::Slicer slicer;
    tablelook::shrink(m_table, buyers.size(), slicer);
    m_table->setRowCount(buyers.size());
    fill_rows(m_table, buyers, slicer);
    if (buyers.isEmpty()) {
        m_table->setRowCount(EMPTY_ROWS);
        m_table->setCurrentCell(-1, -1);
        m_deleteButton->setEnabled(false);
    } else {
        m_table->selectRow(buyers.size() - 1);
        m_deleteButton->setEnabled(true);
    }
}

void KhxxTable::search(const QString &word)
{
    const ShownRows found = read_buyers([&word](SystemDb &db) { return khxx::search_like(db, word); });
    show_found(found.size(), [this, &found](slices::Slicer &slicer) { fill_rows(m_table, found, slicer); });
}
