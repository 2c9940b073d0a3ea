#pragma once
// One data row of a sales-list workbook read into a list row: the checks of the price and the
// quantity, the rows without a name that are dropped, the item name, tax code and
// specification, merging equal items, and the 13 fields.
//
// A reader keeps the texts of its rows in a compact record (ItemRow) while it reads and merges,
// and builds the list rows once at the end, for the rows that stay. A long list is read, and its
// list rows built, by a few threads side by side.

#include "core/brannic_export.h"
#include "core/large_alloc.h"
#include "core/listrow.h"
#include "core/messages.h"
#include "salelist/columns.h"

#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace wb {
class Worksheet;
}

namespace salelist {

class CodeIndex;

// The texts of list-row fields 0 to 6 of one row, as read.
struct ItemRow
{
    QString spqm; // 0 full goods name ("-" when the layout has none)
    QString mc;   // 1 invoice item name
    QString bm;   // 2 tax code
    QString ggxh; // 3 specification
    QString dw;   // 4 unit
    QString sl;   // 5 quantity
    QString dj;   // 6 unit price as entered
    // The quantity as a number, when the reader has it already (merging then does not read
    // the text again); it always equals the reading of `sl`.
    std::optional<double> quantity;
};
// A long list's rows fill megabytes at once: they take the allocator of large blocks.
using ItemRows = std::vector<ItemRow, mem::LargeAllocator<ItemRow>>;

struct RowOutcome
{
    enum Kind {
        Row,  // `row` holds the row
        Skip, // dropped without a question (no name, in bz, xs and hz)
        Ask   // the user is asked `question` about the row (skip it or stop)
    };
    Kind kind = Skip;
    MsgCode question = MsgCode::no_value_danjia;
    ItemRow row;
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
    // quantity (no_value_shuliang), the price (no_value_danjia) and the tax rate to numbers.
    // Throws AppError when the tax-rate text is no number.
    RowOutcome read(int m) const;

private:
    // A price or quantity cell: its text, whether the text passes the loose check, and the
    // number it reads as when that is known without reading it.
    struct NumberField
    {
        QString text;
        bool passes = false;
        std::optional<double> value;
    };
    // The shortest text of a number cell and whether it is written without an exponent, kept
    // for the values met last: lists repeat their quantities and prices.
    struct NumberText
    {
        quint64 bits = 0;
        bool filled = false;
        bool plain = false;
        QString text;
    };

    QString text(int m, int column) const;
    NumberField number_field(int m, int column) const;
    // `allText` is the text of the name column (bz: item name; xs, hz, zdy: full goods name),
    // or nothing when zdy has no such column.
    void item_fields(int m, QString allText, ItemRow &row) const;
    // derive_guige(fullName), the text shared with an earlier row that cut the same one: lists
    // repeat their specifications.
    QString derived_guige(const QString &fullName) const;

    const wb::Worksheet &m_sheet;
    Layout m_layout;
    const ColumnSet &m_columns;
    const CodeIndex &m_codes;
    QString m_rate;
    bool m_rateIsNumber;
    mutable std::vector<NumberText> m_numberTexts;
    mutable std::vector<QString> m_guigeTexts; // the specifications cut last, by their hash
};

// What the reading of the sheet rows first..last gave: verdicts[i] and rows[i] belong to sheet
// row first + i (rows[i] holds the row of a Row verdict and is empty otherwise). When reading a
// row threw, failedAt is the first such row and failure what it threw; a row after it may have
// no verdict.
struct SheetRows
{
    struct Verdict
    {
        RowOutcome::Kind kind = RowOutcome::Skip;
        MsgCode question = MsgCode::no_value_danjia; // of an Ask
    };
    std::vector<Verdict, mem::LargeAllocator<Verdict>> verdicts;
    ItemRows rows;
    int failedAt = 0; // 0: every row was read
    std::exception_ptr failure;
};

// Reads the sheet rows first..last with RowReader::read. A long list is read by a few threads
// side by side, each with a reader of its own (the sheet and the code index are only read, and
// may be shared). `stopped` is asked every few hundred rows; once it says yes the reading ends,
// and the rows not yet read keep the verdict Skip.
BRANNIC_EXPORT SheetRows read_sheet_rows(const wb::Worksheet &sheet, Layout layout, const ColumnSet &columns,
                                         const CodeIndex &codes, const QString &rate, int first, int last,
                                         const std::function<bool()> &stopped);

// Whether the row loop reports sheet row m of the data rows first..last as progress: every row
// of a list of up to 1,000 data rows; in a longer one every k-th row from the first (k = the
// number of data rows / 1,000, so about 1,000 reports) and always the last. A progress bar shows
// no more steps than that, and the window is not flooded with one event per row.
BRANNIC_EXPORT bool reports_progress(int m, int first, int last);

// Positions in an ItemRows, in sheet order: the rows of a read that stay. Rows are not moved
// when others are dropped; the list rows are built from the positions.
using RowPositions = std::vector<int, mem::LargeAllocator<int>>;

// Merges the rows at `positions` of equal items: rows are equal when their key fields are equal
// texts (xs, hz: full goods name, unit, price as entered; bz, zdy: item name, specification,
// unit, price as entered, and the full goods name when the item name is empty). The first row of
// each group stays in its place with the group's quantities added in sheet order as doubles (its
// quantity becomes the shortest text of the sum); the others leave `positions`. A row without an
// equal keeps its quantity text as read. The quantities must be number texts.
BRANNIC_EXPORT void merge_equal_items(ItemRows &rows, RowPositions &positions, Layout layout);

// The list rows of the rows at `positions`, in their order: fields 0 to 6 the texts, 9 the rate
// text, and the number 0 in the fields that pricing computes (7, 8, 10, 11, 12). The texts are
// moved over (those rows are left with empty texts).
BRANNIC_EXPORT ListRows to_list_rows(ItemRows &rows, const RowPositions &positions, const QString &rate);

} // namespace salelist
