#!/usr/bin/env bash
# Sets up what is missing, builds Malvory and runs every test (unit, integration and desktop end to end).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
ctest --preset release -j "$(nproc)" "$@"
