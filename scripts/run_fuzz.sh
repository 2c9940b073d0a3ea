#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build for the given number of seconds, all at once (one
# process each), on a seed corpus made by fuzz/make_corpus.py plus the kept regressions. A
# crash, leak, hang (an input that takes longer than the per-input timeout), out-of-memory or
# sanitizer report fails the run; the input that caused it is copied to fuzz/regressions/<target>/,
# which make test replays.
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

run_one() { # <program>: runs it and writes <log>.result: "<exit code> <executions> <edges> <features>"
  local program=$1 name target work artifacts log rc
  name=$(basename "$program")
  target=${name#fuzz_}
  work="$build/fuzz-work/$target"
  artifacts="$build/artifacts/$target"
  log="$build/fuzz-$target.log"
  mkdir -p "$work" "$artifacts" "fuzz/regressions/$target"
  cp -n "$build/corpus/$target"/* "$work"/ 2>/dev/null
  cp -n "fuzz/regressions/$target"/* "$work"/ 2>/dev/null
  "$program" "$work" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 -max_len=1048576 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  echo "$rc $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1) \
$(grep -o 'cov: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1) \
$(grep -o 'ft: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)" >"$log.result"
}

programs=()
for program in "$build"/bin/fuzz_*; do
  case "$(basename "$program")" in fuzz_replay_*) continue ;; esac
  programs+=("$program")
done
echo "fuzzing ${#programs[@]} targets for ${seconds}s each, all at once"
for program in "${programs[@]}"; do
  run_one "$program" &
done
wait

failed=0
for program in "${programs[@]}"; do
  target=$(basename "$program"); target=${target#fuzz_}
  log="$build/fuzz-$target.log"
  read -r rc execs cov ft <"$log.result"
  if [ "$rc" != 0 ]; then
    failed=1
    echo "$target: FAILED (exit $rc), ${execs:-?} executions, coverage ${cov:-?} edges, ${ft:-?} features; log $log"
    for f in "$build/artifacts/$target"/*; do
      [ -e "$f" ] && cp "$f" "fuzz/regressions/$target/" && echo "   kept $(basename "$f") in fuzz/regressions/$target/"
    done
    grep -m 5 -E 'ERROR|SUMMARY|property does not hold|ALARM' "$log" | sed 's/^/   /'
  else
    echo "$target: ok, ${execs:-?} executions in ${seconds}s, coverage ${cov:-?} edges, ${ft:-?} features"
  fi
done
exit $failed
