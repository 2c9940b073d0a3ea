#pragma once
// Our own temporary files that an interrupted write left behind (a kill during a settings save,
// an export or a workbook save): found by their exact name patterns and their age, and removed.
// Nothing else is ever touched: no folder, no link, no file of another name, no file younger
// than the age given (a write of another copy of the program may still be using it), nothing
// that a naming journal of the folder lists (a set cut short while it was named waits there to
// be finished, core/naming_journal.h), no journal's lock while its journal stands, and no file
// that a living process holds a kernel lock on (a running export's lock).

#include "core/brannic_export.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

namespace staletemp {

// How old a temporary must be before it counts as left behind.
constexpr int STALE_SECONDS = 60 * 60;

// Removes from `folder` (not its sub-folders) every regular file whose whole name matches one
// of `patterns` and whose last change lies more than `staleSeconds` in the past, unless a
// journal of the folder lists it or a process holds a kernel lock on it; when a journal cannot
// be read, nothing is removed. Returns the names removed; a file that cannot be removed is left
// and not named. A missing folder is none.
BRANNIC_EXPORT QStringList remove_stale(const QString &folder, const QVector<QRegularExpression> &patterns,
                                        int staleSeconds = STALE_SECONDS);

// The settings save's temporaries beside Kelvoconfig.ini: the new file ".Kelvoconfig.<hex>.tmp"
// and what writing and checking it adds (".lock", ".check", the six-character save suffix).
BRANNIC_EXPORT const QVector<QRegularExpression> &settings_patterns();
// The temporaries of the exports in their output folder: an invoice file
// ".<name>.xml.<hex>.tmp", the invoice run's journal being written "..invoices.<hex>.journal.<hex>.tmp"
// and its lock ".invoices.<hex>.lock" (removed only when no journal stands beside it and no
// living run holds it), and a workbook ".~xlsx-XXXXXX.tmp".
BRANNIC_EXPORT const QVector<QRegularExpression> &export_patterns();

// The data folder's leftovers of settings saves. Called once at start-up.
BRANNIC_EXPORT QStringList clean_data_folder();
// An output folder's leftovers of earlier exports. A write into the folder finishes the
// namings cut short there first (xml::finish_cut_runs), then calls this.
BRANNIC_EXPORT QStringList clean_export_folder(const QString &folder);

} // namespace staletemp
