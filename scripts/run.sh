#!/usr/bin/env bash
# Sets up what is missing, builds Malvory and starts it with the sample configuration.
# Without an X display it runs in console mode: type a command, read the reply, Ctrl+D ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
cmake --preset release -S "$top" >/dev/null
cmake --build --preset release
exec "$top/build/release/app/malvory" "$@"
