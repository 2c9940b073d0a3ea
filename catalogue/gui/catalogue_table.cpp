// The catalogue tables' shared part (see catalogue_table.h).
#include "catalogue/gui/catalogue_table.h"

#include "core/gui/table_look.h"

#include <QAbstractButton>
#include <QScrollBar>
#include <QTableWidget>

CatalogueTable::CatalogueTable(QTableWidget *table, QAbstractButton *deleteButton, QStringList headers,
                               QObject *parent)
    : QObject(parent)
    , m_table(table)
    , m_deleteButton(deleteButton)
    , m_headers(std::move(headers))
{
}

QLabel *CatalogueTable::setup(const QVector<int> &widths)
{
    QTableWidget *table = m_table;
    // The entries shown before are let go of in slices.
    slices::Slicer slicer;
    tablelook::shrink(table, EMPTY_ROWS, slicer);
    return tablelook::apply(table, m_headers, widths, [table] { tablelook::read_only_rows(table); });
}

QStringList CatalogueTable::row_texts(int row) const
{
    QStringList texts;
    for (int col = 0; col < m_headers.size(); ++col) {
        const QTableWidgetItem *item = row >= 0 ? m_table->item(row, col) : nullptr;
        texts << (item ? item->text() : QString());
    }
    return texts;
}

std::optional<QString> CatalogueTable::name_at(int row) const
{
    const QTableWidgetItem *item = row >= 0 ? m_table->item(row, 0) : nullptr;
    if (!item)
        return std::nullopt;
    return item->text();
}

int CatalogueTable::select_name(const QString &name)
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

void CatalogueTable::show_found(int count, const std::function<void(slices::Slicer &)> &fill)
{
    slices::Slicer slicer;
    tablelook::shrink(m_table, count, slicer);
    m_table->setRowCount(count);
    fill(slicer);
    if (count > 0)
        m_table->selectRow(0);
}
