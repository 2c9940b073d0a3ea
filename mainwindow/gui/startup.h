#pragma once
#include "core/brannic_export.h"

// Entry of the worker library: builds the application and the main window, runs the event
// loop and returns its exit code.
BRANNIC_EXPORT int function111(int &argc, char **argv);
