// Handlers of the invoice XML export that are not built yet.
#include "mainwindow/mainwin.h"

void MainWin::open_xml() {}
