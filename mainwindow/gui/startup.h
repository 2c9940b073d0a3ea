#pragma once
#include "core/brannic_export.h"

#include <QString>

class MainWin;

// What the platform is told before the application is made: the window system's OpenGL support
// stays unloaded, for nothing here draws with OpenGL and loading it (a software renderer on most
// desktops without a graphics driver) costs the first window a few hundred milliseconds. A value
// the user set stays.
BRANNIC_EXPORT void prepare_platform();

// Entry of the worker library: builds the application and the main window, runs the event
// loop and returns its exit code.
BRANNIC_EXPORT int function111(int &argc, char **argv);

// The start of a main window made with MainWin::Catalogue::AfterShow: shows it and its filters,
// then loads the product-code catalogue while the window paints, and tells in a box what start-up
// found wrong: the catalogue unreadable (with `databaseError`, the failure to set up System.db,
// when there was one) or empty.
BRANNIC_EXPORT void start_window(MainWin &win, const QString &databaseError);
