#pragma once
// How a cell value becomes the text of a catalogue entry or of a value typed elsewhere, where
// "None" for an empty cell and "5.0" for a whole number would be wrong.

#include "core/brannic_export.h"
#include "platform/workbook/cell_value.h"

#include <QString>

namespace coding {

// The plain text of a cell value: an empty cell gives the empty text, a text stands as it is
// (untrimmed), a whole number below 10^15 gives its digits ("101", "-3"), any other number its
// shortest text (cell_value.h), a date, boolean or error its text.
BRANNIC_EXPORT QString plain_cell_text(const wb::CellValue &value);

// Whether the cell holds a number whose whole part has more than 15 digits: the spreadsheet
// program keeps 15 significant digits, so such a number (a 19-digit tax code typed as a
// number) may have lost its last digits and must not pass for a code.
BRANNIC_EXPORT bool may_have_lost_digits(const wb::CellValue &value);

} // namespace coding
