#pragma once
// The value of one worksheet cell, as a reader sees it, and the one rule that turns it into text.

#include "core/brannic_export.h"

#include <QString>

namespace wb {

// What Cells(row, col).Value gives. Numbers are doubles (also the whole numbers of an xls
// file); a date is the text "YYYY-MM-DD HH:MM:SS"; a boolean "True" or "False"; an error its
// code text ("#DIV/0!"). A formula gives its cached value; nothing is ever recalculated.
struct BRANNIC_EXPORT CellValue
{
    enum Kind : unsigned char { Empty, Text, Number, Date, Boolean, Error };

    Kind kind = Empty;
    double number = 0;  // Number (and 1 or 0 for a Boolean)
    QString text;       // Text, Date, Boolean and Error

    bool isEmpty() const { return kind == Empty; }
    bool isText() const { return kind == Text; }
    bool isNumber() const { return kind == Number; }

    static CellValue fromText(QString t) { return {Text, 0, std::move(t)}; }
    static CellValue fromNumber(double d) { return {Number, d, QString()}; }
};

// Cell text: an empty cell gives "None"; a number the shortest text that reads back as the
// same double (3.0, 0.1, 19.99, 1e-05, 1e+16); any other value its text, untrimmed.
BRANNIC_EXPORT QString cell_text(const CellValue &value);

} // namespace wb
