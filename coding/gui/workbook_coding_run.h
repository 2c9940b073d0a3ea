#pragma once
// xinghaotable: codes the sales list last chosen from its worksheet 导出数据 into the list table and saves the workbook with its new title columns. No control calls it.

#include "core/brannic_export.h"

class QWidget;
class QindanTable;
class WorkerHost;

// Runs the workbook coding of the workbook `openedFile` (the one last chosen, as the window title
// shows it) on the list table (coding/workbook_coding.h has the rules)
// and reports in plain boxes without a parent: no list chosen, the file missing, an xls file
// (it cannot be saved here, so nothing is changed), a title missing from row 1, and the end
// ("数据整理完成！"). The table and the workbook change only after every row has been worked
// out; the table's signals are blocked while it is written. Any other failure is shown in the
// error box on `parent`; the host's progress frame shows while the table is written.
BRANNIC_EXPORT void xinghaotable(QWidget *parent, QindanTable &list, WorkerHost &host, const QString &openedFile);
