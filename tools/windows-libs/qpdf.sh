# qpdf: the static library only (its programs' build copies the MinGW runtime DLLs, which a static build has
# not), with its own (native) cryptography, on the zlib and libjpeg built here.
source_package=qpdf
depends=(zlib libjpeg-turbo)
build_recipe() {
  # qpdf links "Advapi32", MinGW ships libadvapi32.a: a link of that spelling serves qpdf and its users. Its
  # configure checks link too, so they need the folder (else they fail and stdint.h counts as missing).
  ln -sf "/usr/$triple/lib/libadvapi32.a" "$prefix/lib/libAdvapi32.a"
  cmake_configure -DCMAKE_EXE_LINKER_FLAGS="-L$prefix/lib" -DBUILD_STATIC_LIBS=ON -DREQUIRE_CRYPTO_NATIVE=ON \
    -DUSE_IMPLICIT_CRYPTO=OFF -DBUILD_DOC=OFF -DINSTALL_EXAMPLES=OFF -DINSTALL_MANUAL=OFF -DINSTALL_CMAKE_PACKAGE=ON
  nice -n 10 cmake --build "$build" -j "$jobs" --target libqpdf
  # Headers, library and pkg-config file are the "dev" component, the CMake package file has none.
  cmake --install "$build" --component dev
  cmake --install "$build" --component Unspecified
}
