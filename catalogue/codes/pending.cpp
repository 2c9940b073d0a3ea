// Handlers of the product-code catalogue that are not built yet.
#include "mainwindow/mainwin.h"

void MainWin::bm_copyadd() {}
void MainWin::bm_del() {}
void MainWin::empty_Bm() {}
void MainWin::bm_modify() {}
