#!/usr/bin/env bash
# Runs a program on a virtual X display of its own: Xvfb picks a free display number itself
# (-displayfd), so tests that run at the same time never share or race for one.
# Exit code 77 (a skipped test) when Xvfb is not installed. XVFB_SCREEN sets the screen
# (default 1280x800x24).
set -u
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x800x24}" -nolisten tcp 3>"$numfile" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$numfile" ] && break
  sleep 0.1
done
display=$(head -n1 "$numfile")
rm -f "$numfile"
if [ -z "$display" ]; then
  kill "$xvfb" 2>/dev/null
  echo "Xvfb did not start"
  exit 1
fi
env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
