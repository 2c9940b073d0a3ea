// The main window's handlers of the workbook export and the template (not built yet).
#include "mainwindow/gui/mainwin.h"

void MainWin::table_toexcel() {}
void MainWin::downLoadMoBan() {}
