#!/usr/bin/env bash
# Makes a throw-away Wine prefix for running the Windows build: `wine-prefix.sh FOLDER` (re)creates FOLDER.
# With Debian's fonts-wine copied in (Wine does not find them by itself, and "Tahoma" would be DejaVu Sans)
# and windows left unmanaged by the X11 driver (else every hide waits two seconds without a window manager).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: wine-prefix.sh FOLDER" >&2; exit 2; }
export WINEPREFIX=$(realpath -m "$1")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A server still running on an old prefix of this name would outlive its deleted folder.
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# No display is needed to make the prefix; the server's output must not hold anyone's pipe open.
DISPLAY= wineboot --init >/dev/null 2>&1
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w
echo "$WINEPREFIX"
