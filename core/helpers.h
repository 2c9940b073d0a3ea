#pragma once
// Text and number helpers shared by every subsystem.

#include "core/brannic_export.h"

#include <QString>

// Loose numeric test: the part before the first "." is a run of digits, or the part after the
// last "-" and within it after the last "." is. Digits are any Unicode decimal or digit characters.
BRANNIC_EXPORT bool isNum(const QString &value);

// True when any character lies in U+4E00..U+9FFF.
BRANNIC_EXPORT bool is_Chinese(const QString &word);

// The same test for one UTF-16 unit (a surrogate half is never Chinese).
inline bool is_chinese_char(QChar ch)
{
    return ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF;
}

// First letter of each item of the text's pinyin (lower case, with tone marks); a run of
// non-Chinese characters is one item. Callers upper-case it where they need to.
BRANNIC_EXPORT QString get_acronym(const QString &text);

// Rounds half away from zero: nudges the value past a decimal tie before ordinary rounding.
// Throws AppError when the integer part has 15 or more digits.
BRANNIC_EXPORT double sswr(double number, int digits = 0);

// Text made safe for a rich-text message box.
BRANNIC_EXPORT QString html(const QString &text);
