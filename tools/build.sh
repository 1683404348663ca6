#!/usr/bin/env bash
# Configures (once) and builds the given targets in build/ (Release, Ninja). VELTO_USE_PCH=OFF in the
# environment configures the build without precompiled headers (CI builds so: every file must compile
# on its own includes).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ -n "${VELTO_USE_PCH:-}" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${VELTO_USE_PCH:+-DVELTO_USE_PCH="$VELTO_USE_PCH"}
fi
jobs="$(nproc)"
cmake --build "$build" --parallel "$jobs" ${1:+--target "$@"}
