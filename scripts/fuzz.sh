#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang, ASan + UBSan) and runs each for a bounded time on its seed corpus.
#   scripts/fuzz.sh                 60 s per harness
#   scripts/fuzz.sh --seconds 3600  a long run
#   scripts/fuzz.sh --ci            the short run of CI (15 s per harness)
#   scripts/fuzz.sh NAME...          only the named harnesses (fuzz_apply_lines ...)
# Exits non-zero when any harness fails (a crash, a sanitizer report, a timeout or running out of memory).
# New inputs are written to build/fuzz/corpus/<harness>/; crashes to build/fuzz/crashes/.
# -max_len lies above the recognition answer's size limit, so answers of every size the program reads are tried.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
seconds=60
only=()
while [ $# -gt 0 ]; do
  case "$1" in
    --ci) seconds=15 ;;
    --seconds) seconds=$2; shift ;;
    fuzz_*) only+=("$1") ;;
    *) echo "usage: $0 [--ci | --seconds N] [HARNESS...]" >&2; exit 2 ;;
  esac
  shift
done
scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
mkdir -p build/fuzz/crashes
status=0
for harness in build/fuzz/fuzz/fuzz_*; do
  [ -x "$harness" ] || continue
  name=$(basename "$harness")
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  mkdir -p "build/fuzz/corpus/$name"
  echo "== $name (${seconds}s)"
  # Under pipefail the pipeline's status is the harness's: grep finding nothing is not a failure.
  harness_status=0
  UBSAN_OPTIONS=halt_on_error=1 "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=1100000 -artifact_prefix="build/fuzz/crashes/$name-" -print_final_stats=1 \
    "build/fuzz/corpus/$name" "fuzz/corpus/$name" 2>&1 |
    { grep -E 'stat::number_of_executed_units|runtime error|ERROR|SUMMARY|Done' || true; } || harness_status=$?
  if [ "$harness_status" != 0 ]; then
    echo "== $name FAILED (exit status $harness_status)"
    status=1
  fi
done
exit $status
