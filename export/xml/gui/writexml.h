#pragma once
// The invoice export of the button 导出XML文件: the road from the list table and the buyer
// fields to one invoice file per invoice in the output folder.

#include "core/brannic_export.h"

#include <QString>

class MainWin;

// Runs the whole export in the GUI thread, asking through the window's message boxes:
//  1. refused while a worker runs (a list may be loading); while the export runs, rows that a
//     reader delivers are held back and filled in afterwards;
//  2. the list check (the total field), rows without code or specification;
//  3. the buyer check of the edition (the paper edition may go on after 继续导出);
//  4. the numbers of the list, the invoice plan and every text the files take are checked:
//     a row or text that cannot be exported, or an invoice of the plan whose total would be 0
//     or less or above the limit, is named and nothing is saved or written; a plan without
//     invoices says so and stops;
//  5. the buyer save into KHXX (kept whatever comes later);
//  6. the output folder: set, and existing (the trimmed text is checked and written to);
//  7. the confirmation of the plan (取消 ends the export);
//  8. every invoice built and encoded in memory, then the whole set written under temporary
//     names and named only when all are written, never over an existing file; a failed write
//     takes back what the run wrote, names any file it could not remove and ends the export;
//  9. the end of export (finish_xml): settings and the closing question.
BRANNIC_EXPORT void writexml(MainWin *window);

// The buyer save of the export: the trimmed buyer values into KHXX (buyers::save_gmf). On a
// database error nothing is saved; it shows the error box and returns false.
BRANNIC_EXPORT bool save_gmf(MainWin *window, const QString &kh_mc, const QString &kh_sh, const QString &kh_dz,
                             const QString &kh_zh);
