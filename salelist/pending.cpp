// Handlers of the sales-list table and its loading that are not built yet.
#include "mainwindow/mainwin.h"

void MainWin::initable() {}
void MainWin::refresh_suilv() {}
void MainWin::refreshTableValue() {}
void MainWin::table_qindan_modify(int, int) {}
void MainWin::generateMenu(const QPoint &) {}
void MainWin::fill_qindantable(const ListRows &) {}
void MainWin::qindan_del_row() {}
void MainWin::open_qindan() {}
void MainWin::refreshtable() {}
