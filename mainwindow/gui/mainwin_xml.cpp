// The main window's handlers of the invoice XML export (not built yet).
#include "mainwindow/gui/mainwin.h"

void MainWin::open_xml() {}
