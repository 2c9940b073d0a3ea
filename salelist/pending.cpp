// Handlers of the sales-list table and its loading that are not built yet.
#include "mainwindow/mainwin.h"

void MainWin::open_qindan() {}
void MainWin::refreshtable() {}
