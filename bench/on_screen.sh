#!/usr/bin/env bash
# Runs a benchmark on the xcb platform: on the display there is, or on a virtual one.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec env QT_QPA_PLATFORM=xcb "$@"
fi
exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$@"
