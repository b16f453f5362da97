#!/usr/bin/env bash
# Builds the Windows program and packs what a user downloads: malvory-<version>-windows-x64.zip with
# malvory.exe, its console twin malvory-console.exe, the sample conf/ and a short read-me. The last line of
# output is the zip's path.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh --windows
command -v zip >/dev/null || { echo "package-windows: zip is missing (apt-get install zip)" >&2; exit 1; }
cmake --preset windows -DMALVORY_TESTS=OFF >/dev/null
cmake --build --preset windows --target malvory malvory-console >&2
# Restore the tests for the next ordinary build of the preset.
cmake --preset windows -DMALVORY_TESTS=ON >/dev/null

version=$(sed -n 's/^project(Malvory VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' CMakeLists.txt)
name="malvory-$version-windows-x64"
stage="$top/build/package/$name"
rm -rf "$stage" "$top/build/package/$name.zip"
mkdir -p "$stage"
cp build/windows/app/malvory.exe build/windows/app/malvory-console.exe "$stage/"
x86_64-w64-mingw32-strip "$stage/malvory.exe" "$stage/malvory-console.exe"
# The sample from the sources, laid out as the build lays it (the program learns into its own copy beside the
# built executable): the shared files of conf/ with the Windows main file in place of the Linux one.
cmake -DSOURCE="$top/conf" -DOVERLAY="$top/packaging/windows" -DDESTINATION="$stage/conf" -P scripts/CopyConfig.cmake
# Windows users read text files in Notepad: CRLF line ends, and a byte-order mark, without which an older Notepad
# reads the UTF-8 text in the ANSI code page.
{ printf '\xEF\xBB\xBF'; sed 's/$/\r/' scripts/windows-readme.txt; } > "$stage/README.txt"
# Everything in one folder, so that unpacking puts nothing loose beside the archive.
(cd "$top/build/package" && zip -qr "$name.zip" "$name")
echo "$top/build/package/$name.zip"
