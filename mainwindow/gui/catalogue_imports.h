#pragma once
// The four catalogue imports, free functions handed the main window; each forwards to the tab
// that owns the import (the window is the parent of their dialog and boxes, its cwd the dialog's
// folder, and the tab's table set-up the refresh after a committed import).

#include "core/brannic_export.h"

class MainWin;

// Buyers from the 百望 XML export (menu action 导入百望客户信息).
BRANNIC_EXPORT void inputkhxx(MainWin *window);
// Buyers from the 航信 text export (menu action 导入航信客户信息).
BRANNIC_EXPORT void inputkhxx_Hx(MainWin *window);
// Product codes from the 百望 XML export (menu action 导入百望编码).
BRANNIC_EXPORT void readXML(MainWin *window);
// Product codes from the 航信 text export (menu action 导入航信编码).
BRANNIC_EXPORT void readHxBm(MainWin *window);
