#pragma once
// The tax rate: a fraction from 0 up to below 1, typed with up to two decimals ("0.13" for
// 13 %). Every rule about it lives here: how the field's text is read and checked, what the
// label beside it shows, what a stored default gives, how a list cell writes it, and what the
// rate field does when it is left or confirmed.

#include "core/brannic_export.h"

#include <QString>
#include <optional>

namespace taxrate {

// Pattern of the rate field's validator. The first alternative's point is unescaped on purpose:
// it matches any one character.
inline const QString VALIDATOR_PATTERN = QStringLiteral("0.99|([0]{0,1}[\\.][0-9]{1,2})");

// Message of a rate that is no fraction from 0 up to below 1.
inline const QString MESSAGE = QStringLiteral("<p>税率设置不正确！税率应该设置为小于1的小数！ </p>");

// Tooltip of the rate field.
inline const QString HINT = QStringLiteral("输入小于1的两位小数，如1%税率输入 0.01；13%输入 0.13");

// The rate that a missing or unusable stored default gives.
inline const QString DEFAULT = QStringLiteral("0.01");

// The text read as a rate (num::read_number), when it is a number from 0 up to below 1.
// Anything else (empty, ".", a text that is no number, 1, a negative rate) gives none.
BRANNIC_EXPORT std::optional<double> parse(const QString &text);

// The percentage shown beside the field: the trimmed text as a double, times 100, truncated,
// followed by "%" (0.29 gives "28%"). Empty when the trimmed text is empty or no number.
BRANNIC_EXPORT QString percent_text(const QString &text);

// The stored default rate as the window loads it: the text as stored, blanks included, when
// it reads as a rate; otherwise DEFAULT.
BRANNIC_EXPORT QString stored_default(const QString &stored);

// The text a list cell shows for a rate: two decimals.
BRANNIC_EXPORT QString cell_text(double rate);

// What the rate field does when it is left (leaving) or confirmed with Return or Enter, given
// its trimmed text and the rate remembered at focus-in: nothing, put the remembered rate back
// (only when it is left empty), or remember the text and re-price the list.
enum class Step { Nothing, Restore, Reprice };
BRANNIC_EXPORT Step field_step(const QString &trimmed, const QString &remembered, bool leaving);

} // namespace taxrate
