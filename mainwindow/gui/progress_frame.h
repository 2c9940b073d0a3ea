#pragma once
// The main window's progress frame as the progress of work in slices (core/gui/slices.h).

#include "core/brannic_export.h"
#include "core/gui/slices.h"

class MainWin;

// Shows the frame (again) when it is hidden and sets the bar to `done` of `total` (a busy bar
// when the total is 0).
BRANNIC_EXPORT slices::Progress frame_progress(MainWin *window);
