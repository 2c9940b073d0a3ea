#pragma once
// get_mouse_positon: types the sales list of 销售单数据1.xls (working folder) into another
// program's window by driving the desktop. No control calls it.

#include "core/brannic_export.h"

// Reads the list (coding/screen_entry.h), asks the user before it takes over the mouse and the
// keyboard, then types the rows. Says so in a box and does nothing more when the desktop is no
// X11 desktop, the workbook lacks one of the five titles ("未找列 名称 列，请检查Excel文件格式"
// under "提醒" for the name), holds no row, or a picture file is missing. A stop while typing (a
// picture not shown, the focus gone elsewhere) is reported in the error box; the rows typed
// before stay typed and the clipboard gets back its text.
BRANNIC_EXPORT void get_mouse_positon();
