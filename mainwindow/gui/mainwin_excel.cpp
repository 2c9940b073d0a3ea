// The main window's handlers of the workbook export and the template: each hands its work to
// export/excel/gui/excel_runs.h with the widgets it needs.
#include "mainwindow/gui/mainwin.h"

#include "export/excel/gui/excel_runs.h"
#include "salelist/gui/list_table.h"

void MainWin::downLoadMoBan() { excel::save_template(this, *m_workers, tabWidget, cwd); }
void MainWin::table_toexcel() { excel::export_list(this, *m_workers, table_qindan, m_qindan->layout(), cwd); }
