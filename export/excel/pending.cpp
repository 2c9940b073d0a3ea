// Handlers of the workbook export and the template that are not built yet.
#include "mainwindow/mainwin.h"

void MainWin::table_toexcel() {}
void MainWin::downLoadMoBan() {}
