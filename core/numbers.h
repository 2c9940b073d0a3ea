#pragma once
// Number texts and rounding. Rounding works on the exact binary value of a double and breaks
// exact ties to the even neighbour; no text here depends on the user's locale.

#include "core/brannic_export.h"

#include <QString>
#include <optional>
#include <string_view>

namespace num {

// The double rounded to `decimals` places, as fixed-point text ("0.12" for 0.125 at 2).
BRANNIC_EXPORT QString fixed_text(double value, int decimals);

// The double nearest to the value rounded to `decimals` places.
BRANNIC_EXPORT double round_to(double value, int decimals);

// Shortest text that reads back as the same double, laid out as 3.0, 0.1, 1e-05, 1e+16,
// 1.2345678901234568e+17; "inf", "-inf" and "nan" for the non-finite values.
BRANNIC_EXPORT QString shortest_text(double value);

// A finite number written in plain C-locale notation ("12", "-0.5", "1e-05", "1e+16"), the
// whole text and nothing else: no blanks, no leading plus sign, no separators, no inf or nan.
// Every text that shortest_text writes for a finite number reads back as that number.
BRANNIC_EXPORT std::optional<double> parse_number(const QString &text);

// A number typed or read as text: ordinary decimal notation (optional sign, digits, optional
// point and fraction, optional exponent) with white space allowed around it. A digit is any
// character that Unicode counts as a decimal digit (０ to ９, ٣, ...) and means its value; the
// sign, the point and the exponent letter are the ASCII ones. Anything else, the empty text
// included, gives no number; so do values beyond the range of a double.
BRANNIC_EXPORT std::optional<double> read_number(const QString &text);

// The value 0 to 9 of a character that Unicode counts as a decimal digit; -1 for every other
// character, digits of another kind (superscript two, circled one) included.
BRANNIC_EXPORT int decimal_digit_value(char32_t cp);

// The quick exact reading of the commonest number texts: an optional '-', digits, and
// optionally a point followed by digits, at most 15 digits in all ("12", "-0.5", "19.99").
// Sets `out` to the double nearest to the text, as the full reading would, and returns true;
// false, with `out` untouched, for every other text, which the full reading then takes.
BRANNIC_EXPORT bool read_short_decimal(std::string_view text, double &out);

} // namespace num
