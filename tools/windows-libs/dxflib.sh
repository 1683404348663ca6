# dxflib: its two sources compiled as Debian's build does (Debian adds an automake build that needs autoreconf),
# headers under include/dxflib/ as in Debian's package.
source_package=dxflib
depends=()
build_recipe() {
  local file pids=()
  for file in dl_dxf dl_writer_ascii; do
    nice -n 10 "$triple-g++-posix" -O2 -DNDEBUG -c "$src/src/$file.cpp" -o "$build/$file.o" &
    pids+=($!)
  done
  wait "${pids[0]}"
  wait "${pids[1]}"
  rm -f "$prefix/lib/libdxflib.a"
  "$triple-gcc-ar-posix" rcs "$prefix/lib/libdxflib.a" "$build/dl_dxf.o" "$build/dl_writer_ascii.o"
  install -d "$prefix/include/dxflib"
  install -m 644 "$src"/src/*.h "$prefix/include/dxflib/"
}
