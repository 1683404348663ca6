# zlib: only the static library (its DLL needs a resource file that Debian's source leaves out), as libz.a, the
# name the other libraries' lookups (-lz, FindZLIB) expect.
source_package=zlib
depends=()
build_recipe() {
  cmake_configure
  nice -n 10 cmake --build "$build" -j "$jobs" --target zlibstatic
  install -m 644 "$src/zlib.h" "$build/zconf.h" "$prefix/include/"
  install -m 644 "$build/libzlibstatic.a" "$prefix/lib/libz.a"
  install -D -m 644 "$build/zlib.pc" "$prefix/lib/pkgconfig/zlib.pc"
}
