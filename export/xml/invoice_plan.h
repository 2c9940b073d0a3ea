#pragma once
// The invoice plan: the list table's rows cut into consecutive invoices whose amounts with tax
// stay at or below the split threshold (the per-invoice limit minus one yuan). Whole rows are
// summed in cents, so a list whose sum is exactly the threshold is never cut by a rounding
// error; the units of a cut row that fit the room left are counted on the doubles. Every
// planned amount is the total its invoice file carries. Works on the table's cell texts only;
// no widgets.

#include "core/brannic_export.h"
#include "core/errors.h"
#include "salelist/pricing.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace xml {

// The cell texts of the list table, one entry per row, columns as salelist::Column.
using TableCells = QVector<salelist::RowCells>;

// The per-invoice limits in yuan, in the order of the items of cmb_xiane (一千元 .. 百万元).
inline constexpr std::array<int, 4> LIMITS{1000, 10000, 100000, 1000000};

// The split threshold in cents for an item index of cmb_xiane: the limit minus one yuan. An
// index outside 0..3 takes the first limit.
BRANNIC_EXPORT qint64 threshold_cents(int limitIndex);

// More invoices than this in one plan are refused rather than built.
inline constexpr int MAX_INVOICES = 100000;

// The numbers of one table row that the split and the invoice rows use.
struct RowNumbers
{
    double sl = 0;        // column 5, quantity
    double hsdj = 0;      // column 6, unit price with tax
    double hsje = 0;      // column 7, amount with tax
    double bhsdj = 0;     // column 9, unit price without tax
    double bhsje = 0;     // column 10, amount without tax
    double se = 0;        // column 11, tax
    qint64 hsjeCents = 0; // column 7 rounded to whole cents
};

// Why the list cannot be exported as it stands.
enum class Refusal {
    NotNumber,      // a cell of column 5, 6, 7, 9, 10 or 11 holds no number
    QuantityZero,   // the quantity is 0: such a row cannot be invoiced
    PriceNotAbove0, // a row that must be cut has a unit price with tax of 0 or less
    UnitAboveLimit, // one unit of the row alone is above the threshold
    TooManyInvoices // the plan would hold more than MAX_INVOICES invoices
};

// A row that stops the export before anything is saved or written. `row` and `column` count
// from 0; `column` is -1 when the row as a whole is at fault.
class BRANNIC_EXPORT RowRefusal : public AppError
{
public:
    // `detail`: the cell text at fault (NotNumber), or the unit price with tax (the others);
    // `quantity`: the units of the row still to be placed (UnitAboveLimit).
    RowRefusal(Refusal kind, int row, int column, const QString &itemName, const QString &detail,
               const QString &quantity = QString(), qint64 thresholdCents = 0);
    Refusal kind() const { return m_kind; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    const QString &itemName() const { return m_itemName; }
    const QString &detail() const { return m_detail; }
    // The message with the columns named by `columnTitles` (the list table's header labels);
    // plain text, to be escaped for a rich-text box.
    QString text(const QStringList &columnTitles) const;

private:
    static QString compose(Refusal kind, int row, int column, const QString &itemName, const QString &detail,
                           const QString &quantity, qint64 thresholdCents, const QStringList &columnTitles);

    Refusal m_kind;
    int m_row;
    int m_column;
    QString m_itemName;
    QString m_detail;
    QString m_quantity;
    qint64 m_threshold;
};

// The numbers of every row. Throws RowRefusal at the first row, in table order, whose column 5,
// 6, 7, 9, 10 or 11 holds no number (columns checked in that order) or whose amount with tax is
// too large to be counted in cents (NotNumber), or whose quantity is 0 (QuantityZero).
BRANNIC_EXPORT QVector<RowNumbers> read_numbers(const TableCells &cells);

// One invoice of the plan.
struct PlanEntry
{
    int first = 0;       // first table row, from 0
    int last = 0;        // last table row, inclusive
    // Above 0: the last row is cut and only these units of it belong here. 0: the invoice ends
    // with a whole row. -1: the invoice ends at the last table row.
    double units = 0;
    qint64 amountCents = 0; // amount with tax, as the invoice's file totals it
    // Units of the first row that earlier invoices hold already (0 when it starts whole).
    double carried = 0;

    bool operator==(const PlanEntry &o) const
    {
        return first == o.first && last == o.last && units == o.units && amountCents == o.amountCents
            && carried == o.carried;
    }
};
using Plan = QVector<PlanEntry>;

// An invoice of the plan that cannot be issued: the amount with tax that its file would carry
// is 0 or less, or above the threshold. `number` counts from 1; `rows` names its rows.
class BRANNIC_EXPORT InvoiceRefusal : public AppError
{
public:
    enum class Kind { NotAbove0, AboveThreshold };
    InvoiceRefusal(Kind kind, int number, const QString &rows, qint64 amountCents, qint64 thresholdCents);
    Kind kind() const { return m_kind; }
    int number() const { return m_number; }
    qint64 amountCents() const { return m_amount; }

private:
    Kind m_kind;
    int m_number;
    qint64 m_amount;
};

// Cuts the rows into the invoice plan under the threshold, in one pass in table order:
// - the amounts with tax (column 7, in cents) are summed; an invoice closes when its sum
//   equals the threshold exactly. A whole row that opens an invoice after the first weighs
//   the larger of its amount and quantity x unit price, which its file carries when that
//   invoice is the last;
// - a row that takes the sum above the threshold is cut by whole units: the units that fit
//   the room left (room - fmod(room, unit price with tax), divided by that price, on the
//   doubles) close the invoice, never all the units left. The rest of the row, quantity left x
//   unit price, not rounded, opens the next invoice and is cut again while it is itself above
//   the threshold. When no unit fits, the row moves whole to the next invoice;
// - rows at the end whose sum stays at or below 0 go with the last invoice.
// Every entry holds at least one row; its amount is set by plan_amounts. Returns an empty plan
// when no invoice has an amount above 0 (an empty table included). Throws RowRefusal for a
// row that must be cut but has a unit price of 0 or less, or a unit (or what is left of the
// row) that alone is above the threshold, and when the plan would exceed MAX_INVOICES
// invoices; throws InvoiceRefusal as plan_amounts does.
BRANNIC_EXPORT Plan split(const TableCells &cells, const QVector<RowNumbers> &numbers, qint64 thresholdCents);

// Sets every entry's amount to the total with tax of its invoice as its file carries it
// (invoice_rows), so the confirmation shows what will be invoiced. Throws InvoiceRefusal,
// naming the first invoice in plan order and its rows, when that total is 0 or less or above
// the threshold: no such invoice is ever written.
BRANNIC_EXPORT void plan_amounts(const TableCells &cells, const QVector<RowNumbers> &numbers, Plan &plan,
                                 qint64 thresholdCents);

// Cents as text with two decimals ("999.00", "-0.05").
BRANNIC_EXPORT QString cents_text(qint64 cents);

// The sum of the plan's amounts.
BRANNIC_EXPORT qint64 plan_total(const Plan &plan);

} // namespace xml
