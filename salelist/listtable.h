#pragma once
// Fixed texts of the list table and the helpers its handlers share.

#include "core/brannic_export.h"

#include <QString>
#include <QStringList>

class MainWin;
namespace pricing {
class RowError;
}

namespace listtable {

// Style sheet of the list table's context menu.
inline const QString MENU_QSS = QStringLiteral(
    "QMenu::item{padding:0px 5px 0px 5px;}QMenu::item{height:30px;}QMenu::item{margin:5px 20px 5px 20px;}"
    "QMenu::item:selected:enabled{background:green;}QMenu::item:selected:enabled{color:white;}"
    "QMenu::item:selected:!enabled{background:transparent;}");

// Message of a tax rate that is no fraction from 0 up to below 1.
inline const QString RATE_MESSAGE = QStringLiteral("<p>税率设置不正确！税率应该设置为小于1的小数！ </p>");

// Header labels of the twelve columns.
BRANNIC_EXPORT QStringList header_labels();

// Tells the user which row could not be priced. The box opens once control is back in the
// event loop, so an edit that is being committed ends first.
void show_row_error(MainWin *window, const pricing::RowError &error);

// The recomputation for a handler that has changed the table: a row that cannot be priced is
// named in a message, any other failure (a list not loaded yet) ends it quietly. The table's
// signals are unblocked on every way out.
void reprice(MainWin *window);

} // namespace listtable
