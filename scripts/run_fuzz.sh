#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for the given number of seconds each, on a seed
# corpus made by fuzz/make_corpus.py plus the kept regressions. A crash, leak, hang (an input
# that takes longer than the per-input timeout), out-of-memory or sanitizer report fails the
# run; the input that caused it is copied to fuzz/regressions/<target>/, which make test replays.
# Usage: scripts/run_fuzz.sh <build folder> <seconds per target>
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:-60}
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export APPDATA="$PWD/$build/fuzz-appdata"
mkdir -p "$APPDATA"

/usr/bin/python3 fuzz/make_corpus.py "$build/corpus" "$build/bin" || exit 1

failed=0
summary=()
for program in "$build"/bin/fuzz_*; do
  name=$(basename "$program")
  case "$name" in fuzz_replay_*) continue ;; esac
  target=${name#fuzz_}
  work="$build/fuzz-work/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$work" "$artifacts" "fuzz/regressions/$target"
  cp -n "$build/corpus/$target"/* "$work"/ 2>/dev/null
  cp -n "fuzz/regressions/$target"/* "$work"/ 2>/dev/null
  log="$build/fuzz-$target.log"
  echo "== $target: ${seconds}s"
  "$program" "$work" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=1048576 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  cov=$(grep -o 'cov: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  ft=$(grep -o 'ft: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  if [ $rc -ne 0 ]; then
    failed=1
    for f in "$artifacts"/*; do
      [ -e "$f" ] && cp "$f" "fuzz/regressions/$target/" && echo "   kept $(basename "$f") in fuzz/regressions/$target/"
    done
    grep -m 5 -E 'ERROR|SUMMARY|property does not hold|ALARM' "$log" | sed 's/^/   /'
    summary+=("$target: FAILED (exit $rc), ${execs:-?} executions, coverage ${cov:-?} edges, ${ft:-?} features; log $log")
  else
    summary+=("$target: ok, ${execs:-?} executions in ${seconds}s, coverage ${cov:-?} edges, ${ft:-?} features")
  fi
done
echo
printf '%s\n' "${summary[@]}"
exit $failed
