#!/usr/bin/env bash
# Builds the Debian package of Malvory: installs what is missing, builds the program alone (Release), and lets
# CPack make malvory_<version>_amd64.deb. The last line of output is the path of the package.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh >&2
cmake --preset package >&2
cmake --build --preset package >&2
out="$top/build/package/deb"
rm -rf "$out"
# dpkg-shlibdeps reads the dependencies off the built binary.
(cd build/package && cpack -G DEB -B "$out") >&2
shopt -s nullglob
debs=("$out"/malvory_*.deb)
[ "${#debs[@]}" -eq 1 ] || { echo "package-deb: expected one package in $out, found ${#debs[@]}" >&2; exit 1; }
echo "${debs[0]}"
