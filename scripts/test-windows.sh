#!/usr/bin/env bash
# Cross-builds the Windows program and runs its unit tests under Wine, in a throw-away Wine prefix.
# Arguments go to ctest (for example -R CachedPattern).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh --windows
cmake --preset windows >/dev/null
cmake --build --preset windows

export WINEPREFIX="$top/build/windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scripts/wine-prefix.sh "$WINEPREFIX" >/dev/null
# One persistent server, started with its output away from us: Wine's background processes inherit the
# standard error of the first program started, and ctest would wait on that pipe forever.
wineserver -p >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
# Two Linux-only expectations: a link to /dev/full as the unwritable file, and "\" as an ordinary character
# in a path (on Windows it separates folders).
linux_only='LearnBaseTest.UnwritableBaseLearnsNothingAndSaysSo|LoaderTest.LocatesFilesBesideTheExecutable'
status=0
# Wine now and then fails to start a process under load (the test fails in no time with no output at all);
# a test that fails twice is a real failure.
# Wine gives windows and consoles only to programs of a server started on a display; the other tests run without
# one (on a display a console child gets a console window of its own and the shell tests wait on it).
on_display='win32.window_tests|windows.console_tests'
ctest --preset windows -j "$(nproc)" -E "$linux_only|$on_display" --repeat until-pass:2 "$@" || status=$?
wineserver -k || true
wineserver -w || true
# The tests on a display, with a server of their own on that display; here a skipped test is a failure.
log=$(mktemp)
xvfb-run -a bash -c 'wineserver -p >/dev/null 2>&1; wine cmd /c exit </dev/null >/dev/null 2>&1
  ctest --preset windows -R "$1" --repeat until-pass:2 --output-on-failure; rc=$?; wineserver -k; exit $rc' \
  _ "$on_display" | tee "$log" || status=$?
if grep -q 'Skipped' "$log"; then
  echo "test-windows: a test that needs a display was skipped" >&2
  status=1
fi
rm -f "$log"
exit $status
