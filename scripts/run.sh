#!/usr/bin/env bash
# Builds the program and runs it on the stand-in game data. Without a display it runs headless;
# stop it by closing the window or with Ctrl+C. Extra arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/scripts/build.sh" "$build"
exec "$build/bin/ZandrelRecomp" "$@"
