#!/usr/bin/env bash
# The shared conformance suite's console cases against the Windows console program (malvory-console.exe) under
# Wine, in a throw-away Wine prefix. Every case must pass but those listed below, which start programs the
# Linux way and cannot under Wine; each of those must fail in the one way written beside it.
# Arguments go to the suite's runner (for example -k '^5\.2:'). The suite is looked for in ../shared/conformance
# beside the main checkout, or where MALVORY_CONFORMANCE points; without one the step is skipped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
started=$SECONDS

suite=${MALVORY_CONFORMANCE:-}
if [ -z "$suite" ]; then
  main_checkout=$(dirname "$(git rev-parse --path-format=absolute --git-common-dir)")
  for candidate in "$top/../shared/conformance" "$main_checkout/../shared/conformance"; do
    if [ -x "$candidate/run.sh" ]; then
      suite=$(cd "$candidate" && pwd)
      break
    fi
  done
fi
if [ -n "${MALVORY_CONFORMANCE:-}" ] && [ ! -x "$suite/run.sh" ]; then
  echo "test-windows-conformance: no conformance suite at MALVORY_CONFORMANCE=$suite" >&2
  exit 1
fi
# The suite is not part of this repository: a clone without it beside skips this step, and says so.
if [ -z "$suite" ]; then
  echo "test-windows-conformance: SKIPPED, no conformance suite in ../shared/conformance (set MALVORY_CONFORMANCE)"
  exit 0
fi

scripts/install-deps.sh --windows
cmake --preset windows >/dev/null
cmake --build --preset windows --target malvory-console

folder="$top/build/windows/conformance"
mkdir -p "$folder"
export WINEPREFIX="$folder/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine finds its server through TMPDIR, and the suite gives each case its own TMPDIR: every case would start
# a server of its own, under faketime, whose frozen clock never ends a wait. All cases share this one instead.
server_tmp=${TMPDIR:-/tmp}
export TMPDIR=$server_tmp
scripts/wine-prefix.sh "$WINEPREFIX" >/dev/null
trap 'wineserver -k 2>/dev/null || true' EXIT
# Started here, outside faketime, with the prefix's own processes, and output away from the suite's pipes.
wineserver -p >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

# The suite copies "malvory" alone into each sandbox; the wrapper puts the program beside itself, so that
# conf/ is found beside the executable as a user's copy finds it.
cat >"$folder/malvory" <<EOF
#!/bin/sh
here=\$(cd "\$(dirname "\$0")" && pwd)
[ -e "\$here/malvory.exe" ] || cp "$top/build/windows/app/malvory-console.exe" "\$here/malvory.exe"
export WINEPREFIX="$WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" TMPDIR="$server_tmp"
# Never a server under faketime: should ours be gone, one starts here without it (this returns at once when
# ours runs). The clients may keep the frozen clock: their waits are timed by the server.
env -u LD_PRELOAD wineserver -p >/dev/null 2>&1 </dev/null || true
exec wine "\$here/malvory.exe" "\$@"
EOF
chmod +x "$folder/malvory"

# A faketime that was killed leaves its semaphore and shared memory behind, and a later faketime that gets the
# same process id cannot start: those of processes that are gone are removed.
for leftover in /dev/shm/faketime_sem_* /dev/shm/sem.faketime_sem_* /dev/shm/faketime_shm_*; do
  [ -e "$leftover" ] || continue
  pid=${leftover##*_}
  [ -d "/proc/$pid" ] || rm -f "$leftover"
done

status=0
MALVORY_BIN="$folder/malvory" "$suite/run.sh" console "$@" >"$folder/results.txt" 2>&1 || status=$?
cat "$folder/results.txt"

# The cases that start programs as Linux does, with why they cannot under Wine: the case, the only failure
# it may show, and the reason.
judged=0
python3 - "$folder/results.txt" <<'EOF' || judged=$?
import re
import sys

CMD_OPENS_WINE_PROMPT = ('expected start\\(s\\) not seen: x-terminal-emulator\\(\\.\\.\\.\\)(; x-terminal-emulator\\(\\.\\.\\.\\))*',
                         '"cmd" opens the command prompt of Windows (Wine\'s cmd.exe), not the host\'s x-terminal-emulator')
SPACES_IN_ADDRESSES = ("expected start\\(s\\) not seen: [^|]* \\| unexpected start\\(s\\): [^|]*%20[^|]*",
                       "addresses reach the host's xdg-open through Wine's winebrowser, which writes their spaces "
                       "as %20; the program hands the shell the address as it stands")
EXPECTED = {
    "3.1:cmd-shortcut": CMD_OPENS_WINE_PROMPT,
    "2.1:missing-main-file-uses-defaults": CMD_OPENS_WINE_PROMPT,
    "3.2:launch-bare-program-name-on-path": (
        "line 1 for input 'открыть цель': expected 'Открываю цель ...', got 'The specified file was not found ...'"
        " \\| expected start\\(s\\) not seen: progA\\[\\]",
        "Windows looks a bare name up on its own PATH with the extensions of PATHEXT; the suite's progA is a "
        "host script without one on the host's PATH"),
    "3.2:launch-folder-opened-by-default-handler": (
        "expected start\\(s\\) not seen: xdg-open\\['@SB@/docs'\\]",
        "Windows opens a folder in Explorer (Wine's explorer.exe), not through xdg-open"),
    "3.2:search-multi-word-engine-keys": SPACES_IN_ADDRESSES,
    "3.2:search-placeholder-everywhere-words-folded": SPACES_IN_ADDRESSES,
}

passed, unexpected, expected = 0, [], []
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    line = line.rstrip("\n")
    if line.startswith("PASS "):
        passed += 1
        case = line[5:]
        if case in EXPECTED:
            unexpected.append("%s passes now: take it off the list of expected failures" % case)
    elif line.startswith("FAIL "):
        case, _, detail = line[5:].partition(": ")
        if case in EXPECTED and re.fullmatch(EXPECTED[case][0], detail):
            expected.append("%s (%s)" % (case, EXPECTED[case][1]))
        else:
            unexpected.append(line)
if expected:
    print("\nFailing as expected under Wine:\n  " + "\n  ".join(expected))
if unexpected:
    print("\nNot as expected:\n  " + "\n  ".join(unexpected))
if unexpected or passed == 0:
    sys.exit(1)
EOF
echo "test-windows-conformance: $((SECONDS - started)) s (suite exit status $status)"
exit $judged
