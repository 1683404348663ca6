#!/usr/bin/env bash
# Configures (once) and builds the given targets in build/ (Release, Ninja).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
jobs="$(nproc)"
cmake --build "$build" --parallel "$jobs" ${1:+--target "$@"}
