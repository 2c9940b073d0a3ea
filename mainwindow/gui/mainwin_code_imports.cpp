// The two product-code imports, handed the main window (catalogue/codes/gui/code_imports.h).
#include "catalogue/codes/gui/code_imports.h"
#include "mainwindow/gui/catalogue_imports.h"
#include "mainwindow/gui/mainwin.h"

void readXML(MainWin *window)
{
    codes::from_bw_xml(window, window->cwd, [window] { window->initable_bianma(); });
}

void readHxBm(MainWin *window)
{
    codes::from_hx_text(window, window->cwd, [window] { window->initable_bianma(); });
}
