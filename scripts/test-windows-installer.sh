#!/usr/bin/env bash
# The Windows zip and installer as a user gets them: the zip checked file by file (one folder, the read-me's
# byte-order mark, the Windows sample, each executable's version, icon and manifest), then the per-user MSI under
# Wine in a throw-away prefix: `msiexec /i /qn` installs the program, its sample and the Start-menu shortcut and
# registers an uninstall entry; the installed program answers a command and keeps its configuration in
# %APPDATA%\Malvory; `msiexec /x /qn` removes everything it installed and leaves that configuration.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh --windows
msi=$(scripts/package-msi.sh | tail -n 1)
zip=${msi%.msi}.zip

echo "== the zip"
python3 tests/windows-package/check_zip.py "$zip" "$top"

echo "== the installer under Wine"
export WINEPREFIX="$top/build/package/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
scripts/wine-prefix.sh "$WINEPREFIX" >/dev/null
trap 'wineserver -k 2>/dev/null || true' EXIT
wineserver -p >/dev/null 2>&1
# A folder of the prefix's user, as a host path.
folder() { winepath -u "$(wine cmd /c echo "%$1%" </dev/null 2>/dev/null | tr -d '\r')" 2>/dev/null; }
program=$(folder LOCALAPPDATA)/Programs/Malvory
config=$(folder APPDATA)/Malvory
shortcut="$(folder APPDATA)/Microsoft/Windows/Start Menu/Programs/Малвори.lnk"

failures=0
expect() { # expect DESCRIPTION COMMAND...: counts a failure when the command fails
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; failures=$((failures + 1)); fi
}
listed() { wine uninstaller --list </dev/null 2>/dev/null | tr -d '\r' | grep -q '|||Malvory$'; }
absent() { [ ! -e "$1" ]; }

wine msiexec /i "$(winepath -w "$msi")" /qn </dev/null >/dev/null 2>&1
expect "the program installed" test -f "$program/bin/malvory.exe" -a -f "$program/bin/malvory-console.exe"
expect "the sample installed" cmp -s packaging/windows/xConfig.xcfg "$program/share/malvory/conf/xConfig.xcfg"
expect "the Start-menu shortcut «Малвори»" test -f "$shortcut"
expect "the uninstall entry" listed

reply=$(printf 'который час\n' | timeout 120 wine "$program/bin/malvory-console.exe" --console 2>/dev/null | tr -d '\r')
expect "the installed program answers «который час» (it said: $reply)" \
  grep -Eq '^[0-9]+ (час|часа|часов) [0-9]+ (минута|минуты|минут)$' <<<"$reply"
# The Windows sample's notepad is the system's own: found and started, whatever the current folder holds.
reply=$(printf 'открыть блокнот\n' | timeout 120 wine "$program/bin/malvory-console.exe" --console 2>/dev/null | tr -d '\r')
expect "the installed program starts Notepad for «открыть блокнот» (it said: $reply)" \
  test "$reply" = "Открываю блокнот ..."
for pid in $(pgrep -f 'notepad.exe' || true); do kill "$pid" 2>/dev/null || true; done
expect "its configuration made in %APPDATA%\\Malvory from the sample" \
  cmp -s packaging/windows/xConfig.xcfg "$config/xConfig.xcfg"

wine msiexec /x "$(winepath -w "$msi")" /qn </dev/null >/dev/null 2>&1
expect "the program folder removed" absent "$program"
expect "the shortcut removed" absent "$shortcut"
expect "the uninstall entry removed" bash -c "! wine uninstaller --list </dev/null 2>/dev/null | tr -d '\r' | grep -q '|||Malvory$'"
expect "the user's configuration kept" test -f "$config/xConfig.xcfg"

[ "$failures" -eq 0 ] || { echo "test-windows-installer: $failures failed" >&2; exit 1; }
echo "test-windows-installer: all passed"
