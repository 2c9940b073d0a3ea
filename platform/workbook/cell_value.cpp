/*
 * Turns a cell value into text: empty gives "None", a number goes through num::shortest_text, and
 * every other kind gives its stored text.
 */
#include "platform/workbook/cell_value.h"

#include "core/numbers.h"

namespace wb {

QString cell_text(const CellValue &value)
{
    switch (value.kind) {
    case CellValue::Empty:
        return QStringLiteral("None");
    case CellValue::Number:
        return num::shortest_text(value.number);
    default:
        return value.text;
    }
}

} // namespace wb
