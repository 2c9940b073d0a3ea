#pragma once
// The workbook export of the list table and the saving of the blank list template. Each asks
// for the file name in the GUI thread, takes what its worker writes, and starts the worker
// (export/excel/workers.h) under the worker host; the worker is a child of the window.

#include "core/brannic_export.h"
#include "salelist/columns.h"

#include <QString>

class QTabWidget;
class QTableWidget;
class QWidget;
class WorkerHost;

namespace excel {

// Saves the blank template: refused while a worker runs; the save dialog (starting in the
// folder last saved to, else `startDir`), the extension added (a file at the longer name only
// replaced when the user says so), a file that cannot be replaced refused, the folder
// remembered and made ready (xml::prepare_output_folder); then the list tab of `tabs` made
// current and the writer started. The saved
// template is opened with its program (a box says when that fails). A writer that does not
// start is told in the error box.
BRANNIC_EXPORT void save_template(QWidget *window, WorkerHost &host, QTabWidget *tabs, const QString &startDir);

// Exports the rows of the list table (`layout`: the layout they were filled in) to a workbook
// chosen in the save dialog (starting as save_template's), its folder made ready as
// save_template's, under the same worker rules.
BRANNIC_EXPORT void export_list(QWidget *window, WorkerHost &host, const QTableWidget *table, salelist::Layout layout,
                                const QString &startDir);

} // namespace excel
