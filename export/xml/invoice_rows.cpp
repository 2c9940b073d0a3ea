/*
 * Copies a plan entry's table rows with their parsed numbers, recomputes the quantity and amounts
 * of the rows at either end of a cut, then sums rounded totals.
 */
#include "export/xml/invoice_rows.h"

#include "core/numbers.h"

namespace xml {

namespace {

void work_out(InvoiceRow &row)
{
    // Tax is the difference of the two rounded amounts, so amount with tax = amount without tax +
    // tax holds to the cent: a quantity of 3 at 2.99 and 2.646 gives 8.97, 7.94 and 1.03.
    row.hsje = num::round_to(row.sl * row.hsdj, 2);
    row.bhsje = num::round_to(row.sl * row.bhsdj, 2);
    row.se = num::round_to(row.hsje - row.bhsje, 2);
}

} // namespace

Invoice invoice_rows(const TableCells &cells, const QVector<RowNumbers> &numbers, const Plan &plan, int position)
{
    const PlanEntry &entry = plan.at(position);
    Invoice inv;
    inv.rows.reserve(entry.last - entry.first + 1);
    for (int i = entry.first; i <= entry.last; ++i) {
        const salelist::RowCells &c = cells.at(i);
        const RowNumbers &n = numbers.at(i);
        inv.rows.append(InvoiceRow{c[salelist::C_MC], c[salelist::C_BM], c[salelist::C_GGXH], c[salelist::C_DW], n.sl,
                                   n.hsdj, n.hsje, c[salelist::C_SUILV], n.bhsdj, n.bhsje, n.se});
    }
    if (inv.rows.isEmpty())
        return inv;

    if (position > 0 && (entry.units == -1 || entry.carried > 0)) {
        InvoiceRow &first = inv.rows.first();
        first.sl -= entry.carried;
        work_out(first);
    }
    // This runs after the first-row step, so in a single-row entry cut at both ends the quantity
    // ends up as units.
    if (entry.units > 0) {
        InvoiceRow &last = inv.rows.last();
        last.sl = entry.units;
        work_out(last);
    }

    for (const InvoiceRow &row : qAsConst(inv.rows)) {
        inv.totalhsje = num::round_to(inv.totalhsje + row.hsje, 2);
        inv.totalbhsje = num::round_to(inv.totalbhsje + row.bhsje, 2);
        inv.totalse = num::round_to(inv.totalse + row.se, 2);
    }
    return inv;
}

} // namespace xml
