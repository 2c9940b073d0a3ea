#pragma once
// The styles part of an xlsx workbook, as far as reading cells needs it: which cell styles show
// a date.

#include <QByteArray>
#include <QString>

#include <vector>

namespace wb::detail {

// For each cell style (cellXfs index) of the styles part `bytes`, whether its number format
// shows a date or a time; empty for an empty part. Throws AppError naming the file `path` and
// the part when it is no well-formed XML.
std::vector<bool> read_date_styles(const QByteArray &bytes, const QString &path, const QString &part);

} // namespace wb::detail
