// The main window's handlers of the invoice XML export and the workbook export (not built yet).
#include "mainwindow/gui/mainwin.h"

void MainWin::open_xml() {}
void MainWin::table_toexcel() {}
void MainWin::downLoadMoBan() {}
