/*
 * Locates the 名称 and 税收编码 columns in row 1, then reads the name and code of every later row as
 * plain text, noting the rows whose code may have lost digits.
 */
#include "coding/lookup_workbook.h"

#include "coding/cell_texts.h"

namespace coding {

LookupEntries read_lookup_entries(const wb::Worksheet &sheet, const std::function<void(int)> &progress)
{
    LookupEntries out;
    const wb::UsedRange used = sheet.used_range();
    out.nrows = used.last_row();
    int col_name = 0;
    int col_code = 0;
    for (int c = 1; c <= used.last_column(); ++c) {
        const QString title = sheet.cell_text(1, c);
        if (title == QStringLiteral("名称"))
            col_name = c;
        if (title == QStringLiteral("税收编码"))
            col_code = c;
    }
    if (col_name == 0)
        out.missingTitles << QStringLiteral("名称");
    if (col_code == 0)
        out.missingTitles << QStringLiteral("税收编码");
    if (!out.missingTitles.isEmpty())
        return out;

    for (int r = 2; r <= out.nrows; ++r) {
        if (progress)
            progress(r);
        const wb::CellValue code = sheet.cells(r, col_code);
        // A flagged code is still read, so names and codes keep one entry per row at matching
        // positions.
        if (may_have_lost_digits(code))
            out.lostDigitRows << r;
        out.names << plain_cell_text(sheet.cells(r, col_name));
        out.codes << plain_cell_text(code);
    }
    return out;
}

} // namespace coding
