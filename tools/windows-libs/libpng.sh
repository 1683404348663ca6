# libpng: the static library on the zlib built here, without its programs and tests.
source_package=libpng1.6
depends=(zlib)
build_recipe() {
  cmake_library -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF
}
