#!/usr/bin/env bash
# Fails when a tracked C or C++ source differs from what clang-format makes of it (the format is .clang-format).
# With --fix, reformats those files instead. Sources taken from elsewhere (third_party/) keep their own format.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' ':!third_party')
if [ "${1:-}" = --fix ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
clang-format --dry-run --Werror "${sources[@]}"
echo "check-format: ${#sources[@]} files match .clang-format"
