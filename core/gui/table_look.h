#pragma once
// The look that the list, product-code and buyer tables share: style sheets, headers, the
// corner label "序 号", row height, alternating colours and the column widths.

#include "core/brannic_export.h"
#include "core/gui/slices.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace tablelook {

// Sets up a table with the shared look and 13 empty rows. `widths` are applied when given
// (a refresh passes none and keeps the widths the user has); `ownSettings` runs where a table
// sets its own selection and editing behaviour. Returns the table's corner label (one per
// table: a set-up that runs again reuses it).
BRANNIC_EXPORT QLabel *apply(QTableWidget *table, const QStringList &labels, const QVector<int> &widths,
                             const std::function<void()> &ownSettings = {});

// The catalogue tables' own behaviour: cells that cannot be edited, whole rows selected one at a
// time, and no keyboard focus on the table.
BRANNIC_EXPORT void read_only_rows(QTableWidget *table);

// Lowers the table's row count to `rows` (nothing happens when it has no more), a block of rows
// at a time with the event loop let in between, so that a table of many rows empties without
// holding the window.
BRANNIC_EXPORT void shrink(QTableWidget *table, int rows, slices::Slicer &slicer);

// Makes the item of a cell (row, column).
using ItemOf = std::function<QTableWidgetItem *(int row, int column)>;

// Puts into every cell of columns `first` to `last` of rows `fromRow` to `toRow` - 1 (which the
// table must have) the new item `itemOf` makes for it, replacing the one it had, with the event
// loop let in between slices. The model is quiet while the items go in (each notice would cost
// more than the item); the view is told of the whole block at the end and repainted between
// slices.
struct Block
{
    int fromRow, toRow; // rows [fromRow, toRow)
    int first, last;    // columns [first, last]
};
BRANNIC_EXPORT void put_items(QTableWidget *table, const Block &block, const ItemOf &itemOf, slices::Slicer &slicer);

// The table's current column widths, in column order.
BRANNIC_EXPORT QVector<int> widths_of(const QTableWidget *table);
// The column-width string of a table's current widths ("250-150-...").
BRANNIC_EXPORT QString width_string(const QTableWidget *table);

// Where Return in a table goes: the next column of the current item's row, or column 0 of the
// next row after the last column. Past the last cell the table is left without a current cell
// (AtEnd::Leave) or keeps it (AtEnd::Stay). Nothing happens without a current item.
enum class AtEnd { Leave, Stay };
BRANNIC_EXPORT void move_to_next_cell(QTableWidget *table, AtEnd atEnd);

} // namespace tablelook
