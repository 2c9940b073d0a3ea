#pragma once
// File and folder dialogs through one replaceable function each, so tests can answer them.

#include "core/brannic_export.h"

#include <QString>
#include <functional>

class QWidget;

namespace seams {

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest
{
    FileDialogKind kind;
    QWidget *parent;
    QString caption;
    QString dir;
    QString filter;
};

// Returns the chosen path, or an empty text when the user cancelled.
using FileDialogRunner = std::function<QString(const FileDialogRequest &)>;

// Installs a runner; an empty one restores the real dialogs.
BRANNIC_EXPORT void set_file_dialog_runner(FileDialogRunner runner);

BRANNIC_EXPORT QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter);
BRANNIC_EXPORT QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                       const QString &filter);
BRANNIC_EXPORT QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir);

} // namespace seams
