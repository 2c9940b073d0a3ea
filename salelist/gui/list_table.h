#pragma once
// The list table table_qindan and its three total fields: set-up, the fill from list rows,
// the list read back from the cells for re-pricing, the code of an edited item name, the tax
// rate of every row, and row deletion. The main window's handlers gather what the user chose
// (price mode, tax rate, layout) and hand it to this controller.

#include "catalogue/codes/lookup_lists.h"
#include "core/brannic_export.h"
#include "core/gui/slices.h"
#include "core/listrow.h"
#include "salelist/columns.h"
#include "salelist/gui/delegates.h"
#include "salelist/pricing.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

namespace listtable {

// Style sheet of the list table's context menu.
inline const QString MENU_QSS = QStringLiteral(
    "QMenu::item{padding:0px 5px 0px 5px;}QMenu::item{height:30px;}QMenu::item{margin:5px 20px 5px 20px;}"
    "QMenu::item:selected:enabled{background:green;}QMenu::item:selected:enabled{color:white;}"
    "QMenu::item:selected:!enabled{background:transparent;}");

// Whether an edit of the column changes the prices (quantity, prices and amounts).
BRANNIC_EXPORT bool feeds_pricing(int column);

} // namespace listtable

class BRANNIC_EXPORT QindanTable : public QObject
{
    Q_OBJECT
public:
    struct TotalFields
    {
        QLineEdit *withTax;    // txt_jine_hs
        QLineEdit *withoutTax; // txt_jine_bhs
        QLineEdit *tax;        // txt_suie
    };

    QindanTable(QTableWidget *table, TotalFields totals, KeyFilterSource keyFilter, QObject *parent);

    QTableWidget *table() const { return m_table; }

    // Shared look with these column widths, 13 empty rows, the editing delegate of prices with
    // tax, the custom context menu. Returns the corner label.
    QLabel *setup(const QVector<int> &widths);

    // Puts on the table the cell-editing delegate of a price mode and deletes the one it replaces.
    void install_delegate(bool taxIncluded);

    // Prices the whole list, then fills the table and the total fields and records the layout
    // the rows came in. Throws salelist::RowError at the first row
    // that cannot be priced; the table, the totals and the recorded layout stay as they were.
    // The table's signals are blocked while it fills and unblocked afterwards. A long list is
    // priced and filled in slices (core/gui/slices.h), telling the progress by rows filled;
    // the table is whole when this returns.
    void fill(const ListRows &rows, salelist::Mode mode, salelist::Layout layout,
              const slices::Progress &progress = {});

    // The totals of the list the table shows (0 before the first fill); a fill also writes them
    // to the module's total_jine, total_buhansui and total_suie.
    const salelist::Totals &totals() const { return m_sums; }

    // Layout of the rows the table shows (Unknown before the first fill).
    salelist::Layout layout() const { return m_layout; }

    // True once a list fills the table: every cell has an item (an emptied list counts).
    bool has_list() const;

    // The list as the cells hold it, to be priced again: the first six columns as texts, the
    // unit price of the mode, and the row's tax rate (the field's rate for an empty cell;
    // `rateText`, when given, stands for the rate cell of every row). Throws salelist::RowError
    // for a price or rate that is no number. A long list is read in slices, telling the
    // progress by rows read.
    ListRows rows_from_cells(salelist::Mode mode, const QString &fieldRate,
                             const std::optional<QString> &rateText = std::nullopt,
                             const slices::Progress &progress = {}) const;

    // The tax code of an edited item name: the code of the first catalogue entry of that name,
    // trimmed, or an empty code. Signals must be blocked by the caller.
    void look_up_code(int row, const CatalogueCopy &catalogue);

    // Writes the rate text into column 税率 of every row. Signals must be blocked by the caller.
    void set_rate(const QString &rateText);

    // Puts into the column of every row the new item `itemOf` makes for that row, in slices;
    // the view learns of the column at once at the end. Signals must be blocked by the caller.
    void write_column(int column, const std::function<QTableWidgetItem *(int row)> &itemOf,
                      const slices::Progress &progress = {});

    // Removes the current row.
    void delete_current_row();

private:
    QPointer<QTableWidget> m_table;
    TotalFields m_totals;
    KeyFilterSource m_keyFilter;
    salelist::Layout m_layout = salelist::Layout::Unknown;
    salelist::Totals m_sums;
};
