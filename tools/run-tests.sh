#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, test tools, benchmarks) and runs all tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELTO_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"
"$root/tools/build.sh"
cd "$build"
# GUI tests need a display: run the whole suite inside one virtual X server.
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900
