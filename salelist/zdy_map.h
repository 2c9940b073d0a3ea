#pragma once
// The rules of the column-mapping dialog of the user-defined layout, without its widgets: the
// preview of the workbook's first five rows, the title row and the titles it detects, and the
// column map that OK makes.

#include "core/brannic_export.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// One cell of the preview of a user-defined workbook: its cell text and its sheet column (A = 1).
struct PreviewCell
{
    QString text;
    int column = 0;
};
// The cells of one preview row that hold a value, in column order.
using PreviewRow = QList<PreviewCell>;

namespace mod {
// Module state (core/state.h) declared with its types: the preview of sheet rows 1 to 5 of the
// user-defined workbook last previewed.
BRANNIC_EXPORT extern QList<PreviewRow> str_row;
} // namespace mod

namespace salelist {

// Sheet rows 1 to 5 of the first worksheet of a workbook: for each row the cells of columns 1
// to the used range's last column that hold a value, with their cell texts. Throws AppError when
// the workbook cannot be read.
BRANNIC_EXPORT QList<PreviewRow> read_preview(const QString &path);

// The texts of a preview row, in column order.
BRANNIC_EXPORT QStringList row_texts(const PreviewRow &row);

// "a | b | c | ": every title followed by " | ".
BRANNIC_EXPORT QString titles_line(const QStringList &titles);

// Index of the title row: the last preview row with a text containing "数量" and a text
// containing "单位" (one text may hold both); none when no row qualifies.
BRANNIC_EXPORT std::optional<int> detect_title_row(const QList<PreviewRow> &preview);

// The Excel title of each of the six fields (mapping-table order) at set-up: the saved title
// where there is one, else the detected one (none for 货物或应税劳务名称); a title that is not
// exactly one of `titles` becomes empty.
BRANNIC_EXPORT QStringList initial_titles(const QStringList &titles, const QStringList &saved);

// The column map of OK: each field label mapped to the sheet column of the first cell of the
// title row that holds its title (0 for an empty title or one the row lacks), and "titleRow" the
// title row's index plus one.
BRANNIC_EXPORT QMap<QString, int> column_map(const QStringList &fieldTitles, const PreviewRow &titleRow,
                                             int titleRowIndex);

// A saved title as the dialog takes it: a missing key, the empty text and "None" are none.
BRANNIC_EXPORT QString saved_title(const QString &stored);

} // namespace salelist
