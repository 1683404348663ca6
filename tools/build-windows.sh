#!/usr/bin/env bash
# Builds the program for x86-64 Windows with Debian's MinGW-w64 compilers: its libraries first
# (tools/build-windows-libs.sh), then build-windows/ with tools/mingw-w64-x86_64.cmake.
#
# Usage: build-windows.sh [--jobs N] [--tests] [--no-libs]
#   --jobs N   parallel compile jobs (at most 4, the machine is shared); 4 by default
#   --tests    also the test programs of the layers below the windows (run them under Wine)
#   --no-libs  take the libraries as they are built (the newest folder of ~/.cache/velto/windows-libs)
#
# The program is build-windows/velto.exe (once wxMSW is among the libraries), linked statically: it needs
# no MinGW DLLs beside it.
set -euo pipefail
shopt -s inherit_errexit

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
build="$root/build-windows"

jobs=4
tests=0
libs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="$2"; shift ;;
    --jobs=*) jobs="${1#--jobs=}" ;;
    --tests) tests=1 ;;
    --no-libs) libs=0 ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-windows: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build-windows: --jobs wants a positive number" >&2; exit 2; }
[ "$jobs" -le 4 ] || jobs=4

if [ "$libs" -eq 1 ]; then
  log="$(mktemp)"
  trap 'rm -f "$log"' EXIT
  "$here/build-windows-libs.sh" --jobs "$jobs" 2>&1 | tee "$log"
  prefix="$(tail -n 1 "$log" | sed -n 's/^build-windows-libs: libraries in //p')"
else
  prefix="$(ls -td "${VELTO_WINDOWS_LIBS_CACHE:-$HOME/.cache/velto/windows-libs}"/*/lib 2>/dev/null | head -1 || true)"
  prefix="${prefix%/lib}"
fi
[ -n "$prefix" ] && [ -d "$prefix/lib" ] || { echo "build-windows: no Windows libraries were built" >&2; exit 1; }
export VELTO_WINDOWS_PREFIX="$prefix"

# The test servers need httplib's code, which Debian ships only as a Linux library: the whole header comes
# from Debian's source package (the deb-src entries are build-windows-libs.sh's).
httplib_option=()
if [ "$tests" -eq 1 ]; then
  httplib_src="$HOME/.cache/velto/windows-sources/cpp-httplib"
  if [ ! -f "$httplib_src/src/httplib.h" ]; then
    rm -rf "$httplib_src"
    mkdir -p "$httplib_src"
    (cd "$httplib_src" && apt-get source --download-only cpp-httplib >/dev/null 2>&1 &&
       dpkg-source -x ./cpp-httplib_*.dsc src >/dev/null) ||
      { echo "build-windows: Debian's cpp-httplib source could not be fetched" >&2; exit 1; }
  fi
  httplib_option=(-DVELTO_HTTPLIB_HEADER="$httplib_src/src/httplib.h")
fi

seconds() { date +%s; }
started="$(seconds)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVELTO_WINDOWS_PREFIX="$prefix" -DVELTO_BUILD_TESTS="$([ "$tests" -eq 1 ] && echo ON || echo OFF)" \
  "${httplib_option[@]}"
configured="$(seconds)"

targets=()
if grep -q '^velto:' <(ninja -C "$build" -t targets all 2>/dev/null); then
  targets+=(velto)
else
  echo "build-windows: no wxMSW among the libraries: building the libraries below the windows only" >&2
  targets+=(velto_application)
fi
if [ "$tests" -eq 1 ]; then
  targets+=(velto_core_tests velto_engine_tests velto_vocabulary_tests velto_infrastructure_tests
            velto_domain_tests velto_application_tests run_sample_task)
fi
nice -n 10 cmake --build "$build" --target "${targets[@]}" -j "$jobs"
built="$(seconds)"

echo "build-windows: configured in $((configured - started)) s, built in $((built - configured)) s with $jobs jobs"
[ ! -f "$build/velto.exe" ] || echo "build-windows: program $build/velto.exe ($(du -h "$build/velto.exe" | cut -f1))"
