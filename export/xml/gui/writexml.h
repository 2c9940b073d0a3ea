#pragma once
// The invoice export of the button 导出XML文件: the road from the list table and the buyer
// fields to one invoice file per invoice in the output folder.

#include "core/brannic_export.h"
#include "export/xml/invoice_layouts.h"

#include <QString>

class ListTab;
class QTableWidget;
class QWidget;
class WorkerHost;

// What the export takes from the form when it starts.
struct XmlExportForm
{
    const QTableWidget *table = nullptr; // the list table, read once the total says a list is shown
    QString totalWithTax;                // txt_jine_hs: empty while no list is shown
    xml::InvoiceFields fields;       // buyer, seller, signatures, remark, code-table version
    QString folder;                      // txt_input_xml as typed
    int limitIndex = 0;                  // cmb_xiane: the per-invoice limit
    QString rate;                        // txt_suilv, named in the confirmation
    bool merge = false;                  // chkBox_same, stored as ISHEBIN at the end
};

// Runs the whole export in the GUI thread, asking in message boxes on `parent`:
//  1. refused while a worker of `host` runs (a list may be loading); while the export runs,
//     rows that a reader delivers to `list` are held back and filled in afterwards;
//  2. the list check (the total), rows without code or specification;
//  3. the buyer check of the edition (the paper edition may go on after 继续导出);
//  4. the numbers of the list, the invoice plan and every text the files take are checked:
//     a row or text that cannot be exported, or an invoice of the plan whose total would be 0
//     or less or above the limit, is named and nothing is saved or written; a plan without
//     invoices says so and stops;
//  5. the buyer save into KHXX (the trimmed buyer values, kept whatever comes later; on a
//     database error nothing is saved, a box says why and the export ends);
//  6. the output folder: set, and existing (the trimmed text is checked and written to);
//  7. the confirmation of the plan (取消 ends the export);
//  8. every invoice built and encoded in memory, the folder made ready (prepare_output_folder:
//     sets cut short there finished, a set with files gone told), then the whole set written
//     under temporary names and named only when all are written, never over an existing file;
//     a failed write takes back what the run wrote, names any file it could not remove and
//     ends the export;
//  9. the end: XLMDIR (the folder as typed) and ISHEBIN stored, then the question whether to
//     open the folder, opened when it is an existing folder.
BRANNIC_EXPORT void writexml(QWidget *parent, const XmlExportForm &form, WorkerHost &host, ListTab &list);
