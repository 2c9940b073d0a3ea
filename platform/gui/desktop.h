#pragma once
// "Open with its program" for a file or folder, through one replaceable function.

#include "core/brannic_export.h"

#include <QString>
#include <functional>

namespace seams {

// Returns whether the desktop accepted the request.
using OpenPathRunner = std::function<bool(const QString &path)>;

BRANNIC_EXPORT void set_open_path_runner(OpenPathRunner runner);
BRANNIC_EXPORT bool open_with_program(const QString &absolutePath);

} // namespace seams
