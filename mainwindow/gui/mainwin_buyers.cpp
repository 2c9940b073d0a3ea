// The main window's handlers of the buyer tab (not built yet).
#include "mainwindow/gui/mainwin.h"

void MainWin::initable_khxx() {}
void MainWin::cha_khxx() {}
void MainWin::select_khxx() {}
void MainWin::khxx_add() {}
void MainWin::khxx_refresh() {}
void MainWin::khxx_del() {}
void MainWin::khxx_modofy() {}
