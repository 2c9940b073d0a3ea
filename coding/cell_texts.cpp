/*
 * Turns cell values into entry texts. Whole numbers under 10^15 print as plain digits, and other
 * values use the workbook's own text. Numbers from 10^15 up are flagged as possibly cut.
 */
#include "coding/cell_texts.h"

#include "core/numbers.h"

#include <cmath>

namespace coding {

namespace {
constexpr double FIFTEEN_DIGITS = 1e15;
}

QString plain_cell_text(const wb::CellValue &value)
{
    switch (value.kind) {
    case wb::CellValue::Empty:
        return QString();
    case wb::CellValue::Number:
        if (std::isfinite(value.number) && std::trunc(value.number) == value.number
            && std::fabs(value.number) < FIFTEEN_DIGITS)
            return num::fixed_text(value.number == 0 ? 0.0 : value.number, 0);
        return wb::cell_text(value);
    default:
        return value.text;
    }
}

bool may_have_lost_digits(const wb::CellValue &value)
{
    return value.isNumber() && std::isfinite(value.number) && std::fabs(value.number) >= FIFTEEN_DIGITS;
}

} // namespace coding
