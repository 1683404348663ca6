#!/usr/bin/env bash
# Installs what is missing, builds everything (program, tests, test tools, benchmarks) and runs all tests.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The tests run in their own tree, built with assertions on; build/ stays the optimised release tree.
build="${VELTO_TEST_BUILD_DIR:-$root/build-tests}"
"$root/tools/setup.sh"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTO_ASSERTIONS=ON
fi
VELTO_BUILD_DIR="$build" "$root/tools/build.sh"
# The Windows program and the test programs that run under Wine (its libraries come from their cache, or are
# built there first).
"$root/tools/build-windows.sh" --tests --jobs "$(nproc)"
cd "$build"
# GUI tests need a display: run the whole suite inside one virtual X server. A test that ran out of time
# (a window test now and then hangs in the shared server) runs once more; a test that fails does not.
status=0
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 900 --repeat after-timeout:2 || status=$?
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
  # The failing cases once more at the very end, where a reader of the log's last lines finds them: a test
  # program's own output above is long, and under Wine a whole layer is one ctest test.
  echo "run-tests: the failing cases:"
  grep -aE '^\[  FAILED  \] [^ ]+ \([0-9]+ ms\)' Testing/Temporary/LastTest.log | sort -u | head -n 40 || true
  grep -aE ': Failure[[:space:]]*$' Testing/Temporary/LastTest.log | sed 's|^.*/tests/|tests/|' | tr -d '\r' | sort -u | head -n 20 || true
fi
exit "$status"
