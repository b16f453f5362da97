#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Malvory need.
# Reads every scripts/*-packages.txt (one package per line, "#" starts a comment); installs only what is
# missing, so a second run costs one dpkg query. The Windows cross-build's list (the compiler and Wine, over
# a gigabyte) is read only with --windows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

windows=no
for argument in "$@"; do
  case "$argument" in
    --windows) windows=yes ;;
    *) echo "usage: install-deps.sh [--windows]" >&2; exit 2 ;;
  esac
done

wanted=()
for list in "$here"/*-packages.txt; do
  [ -e "$list" ] || continue
  [ "$(basename "$list")" != windows-packages.txt ] || [ "$windows" = yes ] || continue
  while read -r package _; do
    case "$package" in ""|\#*) continue ;; esac
    wanted+=("$package")
  done < "$list"
done

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ "${#missing[@]}" -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" != 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo for: ${missing[*]}" >&2; exit 1; }
  sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
