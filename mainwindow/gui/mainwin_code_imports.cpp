// The two product-code imports, handed the main window, forwarded to the product-code tab.
#include "catalogue/codes/gui/codes_tab.h"
#include "mainwindow/gui/catalogue_imports.h"
#include "mainwindow/gui/mainwin.h"

void readXML(MainWin *window) { window->codes_tab()->import_bw_xml(); }
void readHxBm(MainWin *window) { window->codes_tab()->import_hx_text(); }
