#pragma once
// The look that the main window's tables share, and the stored column-width strings.

#include "core/brannic_export.h"

#include <QString>
#include <QVector>

class QTableWidget;

namespace tablelook {

// Settings keys and default width strings of the tables.
inline const char *const KEY_QINDAN = "/TABLESIZE/TABLEQD";
inline const char *const DEFAULT_QINDAN = "250-150-180-90-70-90-70-90-90-90-70-70";
inline const char *const KEY_BIANMA = "/TABLESIZE/TABLEBM";
inline const char *const DEFAULT_BIANMA = "120-70-120-80-70-200-160-110-100-110";

// Widths from a stored column-width string. A missing text or one without exactly
// columns - 1 "-" gives the defaults; a part that is no whole number of pixels gives that
// column's default width.
BRANNIC_EXPORT QVector<int> widths_from_string(const QString &stored, bool present, const QString &defaults,
                                               int columns);

// The column-width string of a table's current widths ("250-150-...").
BRANNIC_EXPORT QString width_string(const QTableWidget *table);

} // namespace tablelook
