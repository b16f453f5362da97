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
ctest --preset windows -j "$(nproc)" -E "$linux_only" --repeat until-pass:2 "$@" || status=$?
wineserver -k || true
exit $status
