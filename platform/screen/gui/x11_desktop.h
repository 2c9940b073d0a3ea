#pragma once
// The desktop of an X11 session: XTest for the pointer and the keys, a capture of the root
// window and an exact search of our own for the pictures, Qt's clipboard for the texts.

#include "core/brannic_export.h"
#include "platform/screen/desktop.h"

#include <memory>

namespace screen {

// The desktop the user works on: what the installed factory makes (desktop.h) when a test has
// installed one, else the X11 desktop. Throws AppError with a text for the user when this is
// no X11 desktop (a Wayland session, a program without a display) or XTest is missing.
// Use it in the GUI thread only, as the clipboard belongs to it.
BRANNIC_EXPORT std::unique_ptr<Desktop> open_desktop();

} // namespace screen
