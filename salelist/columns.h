#pragma once
// Layouts of a sales-list workbook and where their fields stand: the title row of each layout,
// the columns found by their titles (bz, xs, hz) or taken from the user's column map (zdy), and
// the first mandatory column that is missing.

#include "core/brannic_export.h"
#include "core/messages.h"
#include "core/settings.h"

#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace wb {
class Worksheet;
}

namespace salelist {

// The list layouts, by their codes "bz", "zdy", "xs", "hz". Any other code (the empty text
// before the first import) is Unknown: it is read by the reader of the two exports, finds no
// column and stops at the first test.
enum class Layout { bz, zdy, xs, hz, Unknown };

BRANNIC_EXPORT Layout layout_from_code(const QString &code);
// The code of a layout (Unknown: the empty text).
BRANNIC_EXPORT QString layout_code(Layout layout);

// One field of the user-defined layout: its label (row of the mapping table, key of the column
// map) and the settings key of the title last mapped to it.
struct ZdyField
{
    const char *label;
    settings::Key key;
};

// The six fields in mapping-table order: 商品全名, 货物或应税劳务名称, 单位, 数量,
// 单价(含税或不含税), 规格型号.
BRANNIC_EXPORT const std::array<ZdyField, 6> &zdy_fields();
enum ZdyRow { Z_SPQM = 0, Z_SSMC = 1, Z_DW = 2, Z_SL = 3, Z_DJ = 4, Z_GGXH = 5 };

// Key of the title row in the column map (1-based; 0 = the dialog ended without OK).
inline const QString TITLE_ROW_KEY = QStringLiteral("titleRow");

// 1-based sheet columns of the fields of one read; 0 = the workbook has no such column.
struct ColumnSet
{
    int allname = 0;  // bz: 货物或劳务名称 (the item name); xs, hz, zdy: 商品全名
    int ssmc = 0;     // zdy only: 货物或应税劳务名称
    int danwei = 0;
    int shuliang = 0;
    int danjia = 0;
    int guige = 0;
    QString name_col_shuliang; // the quantity title in 【】, the detail of no_shuliang
};

// The title row of bz, xs and hz: the last of sheet rows 1 to 4 whose column-1 cell is a text
// equal to one of the layout's marking texts; 0 when none is. (zdy takes its row from the map.)
BRANNIC_EXPORT int find_title_row(const wb::Worksheet &sheet, Layout layout);

// The columns of bz, xs and hz by their titles in the title row, columns 1 to ncols: a cell
// matches only as a text equal to the title; the rightmost match wins.
BRANNIC_EXPORT ColumnSet find_columns(const wb::Worksheet &sheet, Layout layout, int titleRow, int ncols);

// The columns of zdy from the column map (a field that the map lacks is 0).
BRANNIC_EXPORT ColumnSet columns_from_map(const QMap<QString, int> &map);

struct MissingColumn
{
    MsgCode code;
    QString detail;
};

// The first mandatory column that is 0, tested in the order name (not zdy), unit, quantity,
// price; none when all are there.
BRANNIC_EXPORT std::optional<MissingColumn> first_missing(const ColumnSet &columns, Layout layout);

} // namespace salelist
