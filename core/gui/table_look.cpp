/*
 * Sets up the shared table look, and fills or empties tables in pieces. apply() sets styles,
 * headers, column widths and a corner label, and ends with 13 rows. shrink() and put_items() take
 * the caller's Slicer and call it between blocks or rows, so the event loop can run during long
 * work. widths_of() reads the widths back for settings::width_string. move_to_next_cell() walks
 * the current cell across each row, then down to the next.
 */
#include "core/gui/table_look.h"

#include "core/gui/styles.h"
#include "core/settings.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>

namespace tablelook {

QLabel *apply(QTableWidget *table, const QStringList &labels, const QVector<int> &widths,
              const std::function<void()> &ownSettings)
{
    const int n = labels.size();
    table->setVisible(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    if (ownSettings)
        ownSettings();
    table->setAlternatingRowColors(true);
    table->setCornerButtonEnabled(false);
    table->setColumnCount(n);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    table->verticalHeader()->setDefaultSectionSize(30);

    // Searches only direct children for a label named "lab", so a repeated set-up reuses the
    // corner label rather than adding a second one.
    QLabel *corner = table->findChild<QLabel *>(QStringLiteral("lab"), Qt::FindDirectChildrenOnly);
    if (!corner) {
        corner = new QLabel(QStringLiteral("序 号"), table);
        corner->setObjectName(QStringLiteral("lab"));
        corner->setStyleSheet(QStringLiteral("QLabel{background:rgb(240,247,254);color:rgb(48,84,150);font:Arial 14px;}"));
        corner->move(10, 16);
    }

    table->setStyleSheet(qss::TABLE_QSS);
    table->horizontalScrollBar()->setStyleSheet(qss::SCROLLBAR_QSS);
    table->verticalScrollBar()->setStyleSheet(qss::SCROLLBAR_QSS);
    table->horizontalHeader()->setStyleSheet(qss::HHEADER_QSS);
    table->verticalHeader()->setStyleSheet(qss::VHEADER_QSS);
    table->horizontalHeader()->setFixedHeight(38);
    table->verticalHeader()->setFixedWidth(45);
    // Widths beyond the label count are ignored, and an empty list keeps the widths the columns
    // already have.
    for (int i = 0; i < n && i < widths.size(); ++i)
        table->setColumnWidth(i, widths.at(i));
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // After the header-wide Stretch, each of the n columns is switched back to Interactive, so the
    // user can drag its width.
    for (int i = 0; i < n; ++i)
        table->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Interactive);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setHorizontalHeaderLabels(labels);
    table->setRowCount(13);
    return corner;
}

void shrink(QTableWidget *table, int rows, slices::Slicer &slicer)
{
    // Each removed row deletes its items; a block of this many rows takes a few milliseconds.
    constexpr int BLOCK = 2000;
    // Each pass drops at most BLOCK rows. For example, 4500 rows down to 100 goes
    // 4500→2500→500→100, with a breathe() after each pass.
    while (table->rowCount() > rows) {
        table->setRowCount(std::max(rows, table->rowCount() - BLOCK));
        slicer.breathe();
    }
}

void put_items(QTableWidget *table, const Block &block, const ItemOf &itemOf, slices::Slicer &slicer)
{
    // Painting a styled table costs more than a slice of work: it is repainted less often.
    constexpr qint64 REPAINT_MS = 250;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    QAbstractItemModel *model = table->model();
    {
        // With the model's signals blocked, the view hears nothing until the single dataChanged
        // below.
        const QSignalBlocker quiet(model);
        for (int r = block.fromRow; r < block.toRow; ++r) {
            for (int c = block.first; c <= block.last; ++c)
                table->setItem(r, c, itemOf(r, c));
            // Only at a slice's end is the repaint timer checked, so the viewport is updated at
            // most every 250 ms, while breathe(r) reports r rows done.
            if (slicer.due()) {
                if (sinceRepaint.elapsed() >= REPAINT_MS) {
                    table->viewport()->update();
                    sinceRepaint.restart();
                }
                slicer.breathe(r);
            }
        }
    }
    // An empty block emits nothing.
    if (block.toRow > block.fromRow)
        emit model->dataChanged(model->index(block.fromRow, block.first), model->index(block.toRow - 1, block.last));
}

void read_only_rows(QTableWidget *table)
{
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
}

QVector<int> widths_of(const QTableWidget *table)
{
    QVector<int> widths;
    for (int i = 0; i < table->columnCount(); ++i)
        widths << table->columnWidth(i);
    return widths;
}

QString width_string(const QTableWidget *table)
{
    return settings::width_string(widths_of(table));
}

void move_to_next_cell(QTableWidget *table, AtEnd atEnd)
{
    const QTableWidgetItem *item = table->currentItem();
    if (!item)
        return;
    int row = item->row();
    int column = item->column() + 1;
    // With 3 columns and 5 rows, (1,2) moves to (2,0). From (4,2), Stay returns, while Leave calls
    // setCurrentCell(5,0).
    if (column >= table->columnCount()) {
        if (atEnd == AtEnd::Stay && row + 1 >= table->rowCount())
            return;
        ++row;
        column = 0;
    }
    // Past the last row this leaves the table without a current cell.
    table->setCurrentCell(row, column);
}

} // namespace tablelook
