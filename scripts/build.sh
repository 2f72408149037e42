#!/usr/bin/env bash
# Configures and builds the project. Usage: scripts/build.sh [build-dir] [extra cmake args...]
# ZANDREL_SANITIZE (e.g. address,undefined) builds with sanitizers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANDREL_WERROR=ON \
  -DZANDREL_SANITIZE="${ZANDREL_SANITIZE:-}" "$@"
cmake --build "$build" -j "$(nproc)"
