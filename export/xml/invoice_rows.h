#pragma once
// The rows and totals of one invoice of the plan: the plan entry's table rows, with the rows at
// both ends of a cut given their share of the quantity and their amounts worked out again.

#include "core/brannic_export.h"
#include "export/xml/invoice_plan.h"

#include <QString>
#include <QVector>

namespace xml {

// One table row as an invoice carries it (columns 1 to 11 of the list table).
struct InvoiceRow
{
    QString mc;       // item name, column 1 as shown
    QString bm;       // tax classification code, column 2
    QString ggxh;     // specification, column 3
    QString dw;       // unit, column 4
    double sl = 0;    // quantity
    double hsdj = 0;  // unit price with tax
    double hsje = 0;  // amount with tax
    QString suilv;    // tax rate, column 8 as shown
    double bhsdj = 0; // unit price without tax
    double bhsje = 0; // amount without tax
    double se = 0;    // tax
};

struct Invoice
{
    QVector<InvoiceRow> rows;
    double totalhsje = 0;  // xml_totalhsje
    double totalbhsje = 0; // xml_totalbhsje
    double totalse = 0;    // xml_totalse
};

// The invoice of plan entry `position` (from 0). Rows keep the table's numbers, except:
// - the first row of an entry after the first, when that entry ends at the last table row
//   (units -1) or starts with the rest of a cut row: its quantity less the units that earlier
//   invoices hold, amounts worked out again;
// - the last row of an entry with units above 0: quantity = units, amounts worked out again.
// Working a row out again: amount with tax = quantity x unit price with tax, amount without
// tax = quantity x unit price without tax, tax = the difference of the two, each rounded to
// two decimals. The totals add each row's amounts, rounded to two decimals after every row.
BRANNIC_EXPORT Invoice invoice_rows(const TableCells &cells, const QVector<RowNumbers> &numbers, const Plan &plan,
                                    int position);

} // namespace xml
