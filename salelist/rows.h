#pragma once
// One data row of a sales-list workbook read into a list row: the checks of the price and the
// quantity, the rows without a name that are dropped, the item name, tax code and
// specification, and the 13 fields.

#include "core/brannic_export.h"
#include "core/listrow.h"
#include "mainwindow/messages.h"
#include "salelist/columns.h"

#include <QString>

namespace wb {
class Worksheet;
}

namespace salelist {

class CodeIndex;

struct RowOutcome
{
    enum Kind {
        Row,  // `row` holds the list row
        Skip, // dropped without a question (no name, in bz, xs and hz)
        Ask   // the user is asked `question` about the row (skip it or stop)
    };
    Kind kind = Skip;
    MsgCode question = MsgCode::no_value_danjia;
    ListRow row;
};

class BRANNIC_EXPORT RowReader
{
public:
    // The sheet, layout, columns and code index are kept by reference and must outlive the
    // reader. `rate` is the tax-rate text of every row (field 9).
    RowReader(const wb::Worksheet &sheet, Layout layout, const ColumnSet &columns, const CodeIndex &codes,
              const QString &rate);

    // Sheet row m (1-based), in this order: the price check (the cell text is "None", empty or
    // no loose number: ask no_value_danjia), the quantity check (no_value_shuliang), the name
    // skip (bz, xs, hz), the item name, code and specification, and the conversion of the
    // quantity (no_value_shuliang) and the price (no_value_danjia) to numbers. Throws AppError
    // when the tax-rate text is no number.
    RowOutcome read(int m) const;

private:
    QString text(int m, int column) const;
    void item_fields(int m, ListRow &row) const;

    const wb::Worksheet &m_sheet;
    Layout m_layout;
    const ColumnSet &m_columns;
    const CodeIndex &m_codes;
    QString m_rate;
};

// Merges the list rows of equal items when `merge` is set: rows are equal when their key
// fields are equal texts (xs, hz: full goods name, unit, price as entered; bz, zdy: item name,
// specification, unit, price as entered, and the full goods name when the item name is empty).
// The first row of each group stays in its place with the group's quantities added in sheet
// order as doubles (its quantity becomes the shortest text of the sum); the others are removed.
// A row without an equal keeps its quantity text as read.
BRANNIC_EXPORT void merge_equal_items(ListRows &rows, Layout layout);

} // namespace salelist
