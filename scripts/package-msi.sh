#!/usr/bin/env bash
# Builds the per-user Windows installer, malvory-<version>-windows-x64.msi, from the zip's folder: the program in
# %LOCALAPPDATA%\Programs\Malvory (bin\ and the sample in share\malvory\conf\), a Start-menu shortcut «Малвори»
# and an uninstall entry; no administrator rights are asked. The last line of output is the installer's path.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh --windows
zip=$(scripts/package-windows.sh | tail -n 1)
stage=${zip%.zip}
version=$(sed -n 's/^project(Malvory VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
msi="$stage.msi"
rm -f "$msi"
# wixl finds the files by a path relative to where it runs.
(cd "$(dirname "$stage")" && wixl --arch x64 --define Version="$version" --define Stage="$(basename "$stage")" \
  --output "$msi" "$top/packaging/windows/malvory.wxs")
# wixl leaves the database without a code page and drops every character outside ASCII: the shortcut's Cyrillic
# name is written afterwards, once the database is Cyrillic (1251).
tables=$(mktemp -d)
trap 'rm -rf "$tables"' EXIT
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$tables/_ForceCodepage.idt"
msibuild "$msi" -i "$tables/_ForceCodepage.idt"
msibuild "$msi" -q "UPDATE \`Shortcut\` SET \`Name\` = 'Малвори' WHERE \`Shortcut\` = 'MalvoryShortcut'"
echo "$msi"
