#!/usr/bin/env bash
# Runs the check that keeps the logic library free of widgets (cmake/LogicCheck.cmake) by hand:
# it configures the build folder ($BUILD, default build/), which stops with the file and the line
# of every logic source that includes a QtWidgets or QtGui header, uses the widgets module or
# includes a header from a gui/ folder. Exits 0 when the logic is free of widgets.
set -uo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B "${BUILD:-build}" >/dev/null
