#pragma once
// Dates in workbooks: which number formats show a date or time, and the text a date cell gives.

#include <QString>
#include <optional>

namespace wb::detail {

// True when the number format shows a date or a time. A format the workbook defines itself
// (`definedCode`: an xlsx numFmt, an xls FORMAT record) is judged by its code alone, whatever its
// id: writers number their own formats from low ids too (a currency format under id 50 is no
// date). Only an id the workbook leaves undefined is looked up among the built-in date formats.
bool is_date_format(int numFmtId, const std::optional<QString> &definedCode);

// "YYYY-MM-DD HH:MM:SS" for an Excel serial day number, rounded to the second. Serials before
// 1900-03-01 follow Excel's count (which holds the non-existent 1900-02-29), as other readers do.
QString serial_to_text(double serial, bool date1904);

// An ISO 8601 date of a t="d" cell ("2024-03-05T13:04:05Z", "2024-03-05") as
// "YYYY-MM-DD HH:MM:SS"; the text unchanged when it is no such date.
QString iso_date_to_text(const QString &iso);

} // namespace wb::detail
