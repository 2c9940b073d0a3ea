#pragma once
// One run of a catalogue import with its dialog and boxes, shared by the buyer imports and the
// product-code imports: choose the file, check it, read it, stop on no data, ask whether to
// clear or append, write in one transaction, report, refresh the table.

#include "catalogue/imports/import_procedure.h"
#include "core/brannic_export.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace imports {

// The texts and pictures that tell one import from another.
struct Texts
{
    QString caption;            // title of the open-file dialog
    QString filter;             // its file filter
    QString noData;             // no-data box (300 px, one 确定)
    const char *noDataPicture;
    QString question;           // clear-or-append question (400 px, information picture)
    QString done;               // completion box (150 px, information picture)
    QString errorHead;          // failure box: errorHead, the failure's text (escaped), "</p>"
    const char *errorPicture;   // (250 px)
};

// Reads the chosen file: what to write, or nothing when the file holds no data. Throws AppError
// when the file cannot be read.
using Reader = std::function<std::optional<imports::Target>(const QString &path)>;

// Runs one import with `window` as the parent of the dialog and the styled boxes and `startDir`
// as the dialog's folder. A cancelled dialog (a blank path) ends silently; a path that is no
// existing regular file shows the file-missing box; a file that cannot be read, or holds no
// data, ends with its box before the database is opened. 取消 in the question ends with
// nothing written. While the records are written (Target::records of them), a progress dialog
// that the window waits for shows how far the writing has come: it appears once the writing
// takes longer than a moment, cannot be closed, and keeps input away from the window until the
// transaction has ended. Any failure while writing is rolled back and shown with errorHead.
// After a commit the completion box is shown and then `refresh` runs. Returns true when it
// committed.
BRANNIC_EXPORT bool run(QWidget *window, const QString &startDir, const Texts &texts, const Reader &read,
                        const std::function<void()> &refresh);

} // namespace imports
