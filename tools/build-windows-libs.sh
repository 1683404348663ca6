#!/usr/bin/env bash
# Builds the program's third-party libraries as static x86-64 Windows libraries with Debian's MinGW-w64 compilers,
# from the source packages of the Debian release this machine runs (apt-get source, Debian's patches applied).
#
# Usage: build-windows-libs.sh [--check] [--check-wx] [--jobs N] [LIBRARY...]
#   LIBRARY   recipes of tools/windows-libs/ to build (with what they need); all of them by default
#   --check   afterwards, builds a small Windows program against sqlite3, fmt, libpng, libwebp, cairo and curl
#             and runs it under Wine (it leaves the picture it draws in the work folder's check/)
#   --check-wx afterwards, builds a small wxMSW program and runs it under Wine in Xvfb (screenshot in check/)
#   --jobs N  parallel compile jobs (at most 4, the machine is shared); 4 by default
#
# Results go to ~/.cache/velto/windows-libs/<key>/ (include/, lib/, build-times.txt), where the key is a hash of
# the toolchain file and of recipe_format below. Each library's stamp in .built/ holds the hash of its recipe and
# of the recipes it depends on: a changed recipe rebuilds that library and those built on it, an unchanged one is
# reused. Sources are unpacked once into ~/.cache/velto/windows-libs/sources/.
set -euo pipefail
shopt -s inherit_errexit

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipes="$here/windows-libs"
toolchain="$here/mingw-w64-x86_64.cmake"
triple=x86_64-w64-mingw32

# The order in which they are built when no library is named.
all_libraries=(zlib sqlite3 fmt spdlog yaml-cpp pugixml pcre2 libzip dxflib klu geos proj libjpeg-turbo qpdf libpng libwebp pixman cairo curl wxwidgets)

check=0
check_wx=0
jobs=4
wanted=()
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --check-wx) check_wx=1 ;;
    --jobs) jobs="$2"; shift ;;
    --jobs=*) jobs="${1#--jobs=}" ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "build-windows-libs: unknown option $1" >&2; exit 2 ;;
    *) wanted+=("$1") ;;
  esac
  shift
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "build-windows-libs: --jobs wants a positive number" >&2; exit 2; }
[ "$jobs" -le 4 ] || jobs=4
[ ${#wanted[@]} -gt 0 ] || wanted=("${all_libraries[@]}")
for name in "${wanted[@]}"; do
  [ -f "$recipes/$name.sh" ] || { echo "build-windows-libs: no recipe $recipes/$name.sh" >&2; exit 2; }
done
command -v "$triple-g++-posix" >/dev/null || { echo "build-windows-libs: $triple-g++-posix is missing (tools/setup.sh)" >&2; exit 2; }

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

cache_root="${VELTO_WINDOWS_LIBS_CACHE:-$HOME/.cache/velto/windows-libs}"
# Raise when a change to the helpers below (cmake_configure, autotools_library, …) must rebuild every library.
recipe_format=1
key="$( (cat "$toolchain"; echo "recipe format $recipe_format") | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"
sources="$cache_root/sources"
mkdir -p "$prefix/include" "$prefix/lib" "$prefix/.built" "$sources"
times_file="$prefix/build-times.txt"
exec 9>"$prefix/.lock"
flock 9

# ---- Debian sources -------------------------------------------------------------------------------------------

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
deb_src_file=/etc/apt/sources.list.d/velto-deb-src.sources
deb_src_list=/etc/apt/sources.list.d/velto-deb-src.list

# The machine's own entries for its release (deb822 stanzas and one-line entries), with the type turned to
# deb-src, so that no archive address lives in the project.
deb822_source_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && [ "$file" != "$deb_src_file" ] || continue
    awk -v codename="$codename" 'BEGIN { RS = ""; ORS = "\n\n" }
      {
        n = split($0, lines, "\n"); types = ""; suites = ""; enabled = "yes"; out = ""
        for (i = 1; i <= n; i++) {
          line = lines[i]
          if (line ~ /^[ \t]*#/) continue
          if (line ~ /^Types:/) { types = line; line = "Types: deb-src" }
          if (line ~ /^Suites:/) suites = line
          if (line ~ /^Enabled:/ && line ~ /[Nn]o/) enabled = "no"
          out = out line "\n"
        }
        if (enabled == "yes" && types ~ /[ \t]deb([ \t]|$)/ && suites ~ ("[ \t]" codename "([ \t-]|$)"))
          printf "%s\n", out
      }' "$file"
  done
}

one_line_source_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && [ "$file" != "$deb_src_list" ] || continue
    # deb [options] URI SUITE COMPONENTS...: the suite is the first field after the URI.
    awk -v codename="$codename" '$1 == "deb" {
        i = 2; if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
        suite = $(i + 1)
        if (suite == codename || index(suite, codename "-") == 1) { sub(/^deb/, "deb-src"); print }
      }' "$file"
  done
}

has_foreign_deb_src() {
  grep -qsE '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources --exclude="$(basename "$deb_src_file")" --exclude="$(basename "$deb_src_list")"
}

apt_updated=0
ensure_deb_src() {
  local changed=0 entries
  if ! has_foreign_deb_src; then
    entries="$(deb822_source_entries)"
    if [ -n "$entries" ] && ! cmp -s <(printf '%s\n' "$entries") "$deb_src_file" 2>/dev/null; then
      printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$deb_src_file" >/dev/null; changed=1
    fi
    entries="$(one_line_source_entries)"
    if [ -n "$entries" ] && ! cmp -s <(printf '%s\n' "$entries") "$deb_src_list" 2>/dev/null; then
      printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$deb_src_list" >/dev/null; changed=1
    fi
    if [ ! -f "$deb_src_file" ] && [ ! -f "$deb_src_list" ]; then
      echo "build-windows-libs: no apt entry of $codename found to derive a deb-src entry from" >&2; exit 1
    fi
  fi
  if [ "$changed" -eq 1 ]; then apt_update; fi
}

apt_update() {
  [ "$apt_updated" -eq 0 ] || return 0
  echo "build-windows-libs: apt-get update"
  "${sudo_cmd[@]}" apt-get update -q
  apt_updated=1
}

source_versions() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -urV || true
}

# A mirror may serve a Format 1.0 source's .dsc and upstream tarball but not Debian's .diff.gz: then the upstream
# tarball (checked against the .dsc) is unpacked alone and marked so, Debian's packaging and changes left out.
unpack_without_debian_diff() {
  local folder="$1" package="$2" version="$3" dsc orig
  dsc="$folder/${package}_${version#*:}.dsc"
  [ -f "$dsc" ] && grep -qx 'Format: 1.0' "$dsc" || return 1
  orig="$(ls "$folder/${package}_"*.orig.tar.* 2>/dev/null | head -1 || true)"
  [ -n "$orig" ] && ! ls "$folder"/*.diff.gz >/dev/null 2>&1 || return 1
  grep -q "^ $(sha256sum "$orig" | cut -d' ' -f1) [0-9]* $(basename "$orig")\$" "$dsc" || return 1
  tar -xf "$orig" -C "$folder" || return 1
  ls -d "$folder/$package"-*/ >/dev/null 2>&1 || return 1
  echo "$version, upstream tarball only (Debian's .diff.gz was not served)" >"$folder/.version"
  touch "$folder/.without-debian-diff"
  echo "build-windows-libs: $package $version: Debian's .diff.gz was not served, building its upstream tarball" >&2
}

# Prints the unpacked source folder of a Debian source package, fetching it first when it is not there: the
# newest version of the release that the archive serves (a mirror may lack the security archive's sources).
source_tree() {
  local package="$1" folder="$sources/$1" version tree versions=()
  tree="$(ls -d "$folder/$package"-*/ 2>/dev/null | head -1 || true)"
  if [ -n "$tree" ] && [ -f "$folder/.version" ]; then echo "${tree%/}"; return 0; fi
  mapfile -t versions < <(source_versions "$package")
  if [ ${#versions[@]} -eq 0 ]; then
    apt_update >&2
    mapfile -t versions < <(source_versions "$package")
  fi
  [ ${#versions[@]} -gt 0 ] || { echo "build-windows-libs: no source package $package" >&2; return 1; }
  for version in "${versions[@]}"; do
    rm -rf "$folder"; mkdir -p "$folder"
    if (cd "$folder" && apt-get source -q --only-source "$package=$version" >&2); then
      echo "$version" >"$folder/.version"
      tree="$(ls -d "$folder/$package"-*/ | head -1)"
      [ -n "$tree" ] || return 1
      echo "${tree%/}"
      return 0
    fi
    if unpack_without_debian_diff "$folder" "$package" "$version"; then
      tree="$(ls -d "$folder/$package"-*/ | head -1)"
      echo "${tree%/}"
      return 0
    fi
    echo "build-windows-libs: $package $version could not be fetched, trying an older version" >&2
  done
  rm -rf "$folder"
  return 1
}

# ---- Helpers the recipes use ----------------------------------------------------------------------------------
# A recipe runs with: src (the unpacked Debian source), build (an empty folder), prefix, jobs.

export VELTO_WINDOWS_PREFIX="$prefix"

cmake_configure() {
  nice -n 10 cmake -S "${cmake_source:-$src}" -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -Wno-dev --no-warn-unused-cli "$@"
}

cmake_library() {
  cmake_configure "$@"
  nice -n 10 cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

autotools_configure() {
  (cd "$build" && nice -n 10 "$src/configure" --host="$triple" --prefix="$prefix" \
     --enable-static --disable-shared "$@" \
     CC="$triple-gcc-posix" CXX="$triple-g++-posix" AR="$triple-gcc-ar-posix" RANLIB="$triple-gcc-ranlib-posix" \
     CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
     PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="")
}

autotools_library() {
  autotools_configure "$@"
  nice -n 10 make -C "$build" -j "$jobs"
  make -C "$build" install
}

# ---- Building -------------------------------------------------------------------------------------------------

work="$cache_root/work/$key"
declare -A done_here=()

declare -A recipe_hash=()

build_library() {
  local name="$1" dependency source_package depends=() started elapsed status hash
  [ -z "${done_here[$name]:-}" ] || return 0
  # shellcheck source=/dev/null
  source_package="$(source "$recipes/$name.sh"; echo "$source_package")"
  mapfile -t depends < <(source "$recipes/$name.sh"; printf '%s\n' "${depends[@]}")
  hash="$(sha256sum <"$recipes/$name.sh" | cut -c1-16)"
  for dependency in "${depends[@]}"; do
    [ -n "$dependency" ] || continue
    build_library "$dependency"
    hash="$(echo "$hash ${recipe_hash[$dependency]}" | sha256sum | cut -c1-16)"
  done
  recipe_hash[$name]="$hash"
  if [ -f "$prefix/.built/$name" ] && [ "$(head -1 "$prefix/.built/$name")" = "recipe $hash" ]; then
    echo "build-windows-libs: $name is built ($(sed -n 2p "$prefix/.built/$name"))"
  else
    local src
    src="$(source_tree "$source_package")"
    [ -n "$src" ] && { [ -f "$src/debian/changelog" ] || [ -f "$src/../.without-debian-diff" ]; } ||
      { echo "build-windows-libs: no source of $name" >&2; exit 1; }
    echo "build-windows-libs: building $name from $(basename "$src")"
    rm -rf "${work:?}/${name:?}"; mkdir -p "$work/$name"
    started=$(date +%s)
    # Not under || : that would switch errexit off inside the recipe.
    set +e
    (
      set -euo pipefail
      build="$work/$name"
      # shellcheck source=/dev/null
      source "$recipes/$name.sh"
      build_recipe
    ) >"$prefix/.built/$name.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
      echo "build-windows-libs: $name failed; the last lines of $prefix/.built/$name.log:" >&2
      tail -30 "$prefix/.built/$name.log" >&2
      exit 1
    fi
    elapsed=$(( $(date +%s) - started ))
    printf 'recipe %s\n%s, %d s\n' "$hash" "$(basename "$src")" "$elapsed" >"$prefix/.built/$name"
    printf '%-10s %-40s %5d s (%d jobs)\n' "$name" "$(basename "$src")" "$elapsed" "$jobs" >>"$times_file"
    rm -rf "${work:?}/${name:?}"
    echo "build-windows-libs: $name built in ${elapsed} s"
  fi
  done_here[$name]=1
}

ensure_deb_src
for name in "${wanted[@]}"; do build_library "$name"; done
echo "build-windows-libs: libraries in $prefix"

# ---- The check under Wine -------------------------------------------------------------------------------------

if [ "$check" -eq 1 ]; then
  for name in sqlite3 fmt libpng libwebp cairo curl; do
    [ -f "$prefix/.built/$name" ] || build_library "$name"
  done
  out="$work/check"
  mkdir -p "$out"
  # The libraries' own pkg-config files give the static flags, as they will for the program.
  read -ra check_flags <<<"$(PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    pkg-config --static --cflags --libs cairo libpng libwebp libcurl)"
  "$triple-g++-posix" -std=c++20 -O1 -Wall -Wextra -Werror -I"$prefix/include" \
    "$recipes/check/windows_libs_check.cpp" -o "$out/windows_libs_check.exe" \
    -L"$prefix/lib" -lfmt -lsqlite3 "${check_flags[@]}" -static
  command -v wine >/dev/null || { echo "build-windows-libs: Wine is missing, the check program is not run" >&2; exit 77; }
  rm -f "$out/windows_libs_check.png"
  (cd "$out" && WINEPREFIX="$cache_root/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine ./windows_libs_check.exe)
  echo "build-windows-libs: the check program ran under Wine; its picture is $out/windows_libs_check.png"
fi

# ---- The wxWidgets check under Wine in a virtual X server -----------------------------------------------------

# Builds check/wx_check.cpp with wx-config's static flags, as the program's CMake lookup gets them, and runs it
# under Wine in Xvfb: a frame that closes itself; the screenshot is taken once its window is there.
check_wx_under_wine() {
  local out="$work/check" config="$prefix/bin/wx-config" wx_cxxflags wx_libs
  [ -f "$prefix/.built/wxwidgets" ] || build_library wxwidgets
  mkdir -p "$out"
  read -ra wx_cxxflags <<<"$("$config" --cxxflags)"
  read -ra wx_libs <<<"$("$config" --libs core,base)"
  "$triple-g++-posix" -std=c++20 -O1 -Wall -Wextra -Werror "${wx_cxxflags[@]}" "$recipes/check/wx_check.cpp" \
    -o "$out/wx_check.exe" "${wx_libs[@]}" -static
  command -v wine >/dev/null && command -v xvfb-run >/dev/null ||
    { echo "build-windows-libs: Wine or xvfb-run is missing, the wx check program is not run" >&2; exit 77; }
  rm -f "$out/wx_check.png"
  WINEPREFIX="$cache_root/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    xvfb-run -a -s "-screen 0 640x480x24" bash -c '
      wine "$1" & program=$!
      for _ in $(seq 60); do xwininfo -root -tree | grep -q "\"wx check\"" && break; sleep 0.5; done
      sleep 1
      if command -v import >/dev/null; then import -window root "$2" || true; fi
      wait "$program"; status=$?
      wineserver -w
      exit "$status"' wx_check "$out/wx_check.exe" "$out/wx_check.png"
  echo "build-windows-libs: the wx check program ran under Wine; its screenshot is $out/wx_check.png"
}

if [ "$check_wx" -eq 1 ]; then check_wx_under_wine; fi
