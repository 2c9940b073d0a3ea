#pragma once
// "Open with its program" for a file or folder, through one replaceable function. The desktop
// may say only some time later that it could not open a path, so the outcome comes back through
// a callback and the window never waits for it.

#include "core/brannic_export.h"

#include <QString>
#include <functional>

class QObject;
class QWidget;

namespace seams {

// Told once with the outcome of one request: whether the desktop opened the path.
using OpenOutcome = std::function<void(bool opened)>;
// Hands `path` to the desktop and tells `done` the outcome, at once or later on the GUI thread.
using OpenPathRunner = std::function<void(const QString &path, const OpenOutcome &done)>;

// Installs a runner; an empty one restores the default: xdg-open run with the path and watched
// until it exits, where an exit code other than 0, a crash or a program that cannot be started
// is a failure.
BRANNIC_EXPORT void set_open_path_runner(OpenPathRunner runner);

// Hands `absolutePath` to the desktop's program for it and returns without waiting for it.
// When the desktop cannot open it, `failed` runs on the GUI thread, at once or once the desktop
// has said so, unless `context` has been destroyed by then.
BRANNIC_EXPORT void open_with_program(const QString &absolutePath, QObject *context,
                                      const std::function<void()> &failed);

// The same, with the failure told in a notice on `parent` (core/gui/msgbox.h): `failureText`
// at label width `width` beside `picture`.
BRANNIC_EXPORT void open_or_tell(QWidget *parent, const QString &absolutePath, const QString &failureText,
                                 const QString &picture, int width);

} // namespace seams
