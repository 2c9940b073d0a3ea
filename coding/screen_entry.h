#pragma once
// Typing a sales list into another program's window by driving the desktop: the rows of the
// worksheet 导出数据 of 销售单数据1.xls are pasted field by field through the clipboard, after a
// click on a picture of that window (bianma.png for the first row, newline.png for each
// further row; both in the folder pic of the data folder).

#include "core/brannic_export.h"
#include "platform/screen/desktop.h"
#include "platform/workbook/workbook.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace coding {

// The sales workbook, in the working folder.
inline const QString ENTRY_WORKBOOK = QStringLiteral("销售单数据1.xls");

// The five values of one row, as they are pasted (coding::plain_cell_text).
struct BRANNIC_EXPORT EntryRow
{
    QString name;    // 名称
    QString guige;   // 规格
    QString danwei;  // 单位
    QString num;     // 数量
    QString danjia;  // 单价
};

struct BRANNIC_EXPORT EntryList
{
    QStringList missingTitles;  // of 名称, 规格, 单位, 数量, 单价, in this order; then no row is read
    std::vector<EntryRow> rows; // sheet rows 2 to the last row of the used range
};

// Reads the list: row 1 is scanned from column 1 to the last column of the used range, a cell
// text (wb::cell_text) equal in every character to a title giving that title its column (the
// rightmost where a title stands in several); every row from 2 on gives one entry row.
BRANNIC_EXPORT EntryList read_entry_list(const wb::Worksheet &sheet);

struct BRANNIC_EXPORT EntryPictures
{
    QString first;  // clicked before the first row
    QString next;   // clicked before each further row
};

// pic/bianma.png and pic/newline.png in the data folder.
BRANNIC_EXPORT EntryPictures entry_pictures();

// Types the rows (at least one) into the window that shows the pictures. After a pause of 3 s:
// the first row after a click on `first`: name, Enter and Tab, specification, Tab, unit, Tab,
// quantity, Tab, unit price; each further row after a click on `next` and a move of the
// pointer 50 px down: name, Enter and Tab, specification, Tab, unit, Tab, quantity, Tab, unit
// price, Tab; with the pauses of 0.1 s the sequence has always had. A value is pasted by
// putting it on the clipboard and pressing Ctrl+V.
// Before every key it checks that the keys still go to the window the last click was on.
// Throws AppError (the rows typed before stay typed) when a picture is not shown when its row
// is due, or when the focus has left that window. On every way out the clipboard gets back the
// text it held before (or is emptied when it held none).
BRANNIC_EXPORT void type_entry_rows(screen::Desktop &desktop, const std::vector<EntryRow> &rows,
                                    const EntryPictures &pictures);

} // namespace coding
