#!/usr/bin/env bash
# Lists every include of a QtWidgets or QtGui header, and every use of the widgets module, in
# the logic library's folders (every source folder except the gui/ sub-folders). Prints
# nothing and exits 0 when the logic is free of widgets.
set -uo pipefail
cd "$(dirname "$0")/.."
qt=$(qmake -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt5)
names=$( (ls "$qt/QtWidgets"; ls "$qt/QtGui") | sort -u | sed 's/\./\\./g' | paste -sd'|')
hits=$(grep -rnE --include='*.h' --include='*.cpp' --exclude-dir=gui \
  "#[[:space:]]*include[[:space:]]*<((QtWidgets|QtGui)/|($names)>)|QApplication|QT_WIDGETS_LIB" \
  core platform mainwindow catalogue salelist coding export)
[ -z "$hits" ] && exit 0
printf '%s\n' "$hits"
exit 1
