// Handlers of the buyer catalogue that are not built yet.
#include "mainwindow/mainwin.h"

void MainWin::initable_khxx() {}
void MainWin::cha_khxx() {}
void MainWin::select_khxx() {}
void MainWin::khxx_add() {}
void MainWin::khxx_refresh() {}
void MainWin::khxx_del() {}
void MainWin::khxx_modofy() {}
