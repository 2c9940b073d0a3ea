#pragma once
// The catalogue lookup lists read from a catalogue workbook instead of the database: product
// names and tax codes under the titles 名称 and 税收编码 of the first worksheet.

#include "core/brannic_export.h"
#include "platform/workbook/workbook.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

namespace coding {

// The catalogue workbook, in the working folder.
inline const QString LOOKUP_WORKBOOK = QStringLiteral("商品编码导出.xlsx");

struct BRANNIC_EXPORT LookupEntries
{
    int nrows = 0;              // last row of the used range; entry rows are 2 to nrows
    QStringList missingTitles;  // "名称" and/or "税收编码" when row 1 lacks them; then nothing is read
    QStringList names;          // per entry row, in sheet order (coding::plain_cell_text)
    QStringList codes;          // the code of the entry at the same position
    QList<int> lostDigitRows;   // sheet rows whose code is a number that may have lost digits
};

// Reads the entries. Row 1 is scanned from column 1 to the last column of the used range; the
// cell text (wb::cell_text) equal in every character to a title gives that title its column,
// the rightmost one when a title stands in several. Every row from 2 on gives one entry, an
// empty one too. `progress` (may be empty) is told every sheet row number before it is read.
BRANNIC_EXPORT LookupEntries read_lookup_entries(const wb::Worksheet &sheet,
                                                 const std::function<void(int)> &progress = {});

} // namespace coding
