#pragma once
// Saving an existing workbook in place after a few cells were written, in place of saving a
// workbook that the spreadsheet program holds open:
//
//     wb::check_savable_in_place(path);                        // before anything changes
//     wb::save_texts_in_place(path, 2, {{1, 6, "简码"}, ...});  // Cells(1, 6).Value = ...; Save
//
// Only xlsx files can be saved: there is no writer for the legacy binary xls format here, so
// an xls is refused. The save rewrites only the part of the archive that holds the worksheet:
// every other part (shared strings, styles, other sheets, pictures, macros) is copied byte for
// byte, compressed data, names, dates, attributes and comments included, in the same order.

#include "core/brannic_export.h"

#include <QString>
#include <vector>

namespace wb {

// A text for the cell at (row, col), both 1-based.
struct BRANNIC_EXPORT CellText
{
    int row = 1;
    int col = 1;
    QString text;
};

// Throws AppError with a text for the user when the workbook at `path` cannot be saved in
// place: a missing or unreadable file, an xls file (the legacy format has no writer here), a
// file that is no workbook. Changes nothing.
BRANNIC_EXPORT void check_savable_in_place(const QString &path);

// Writes the texts into the cells of worksheet `sheetIndex` (1-based, tab order) of the xlsx
// workbook at `path` and saves it in place. A cell that exists gets the text and keeps its
// style; a new cell (and a new row where needed) is placed in column and row order. The texts
// are written as inline strings, so that no other part changes; the sheet's dimension and the
// row's column span are widened to hold the new cells. A formula cell is not overwritten (the
// save is refused). With no texts the file is not touched.
// The new archive is written to a temporary file in the same folder, read back and checked,
// and only then renamed over the file, which keeps its permissions. On any failure the file
// stays as it was, the temporary file is removed and AppError names the file and the reason.
BRANNIC_EXPORT void save_texts_in_place(const QString &path, int sheetIndex, const std::vector<CellText> &texts);

} // namespace wb
