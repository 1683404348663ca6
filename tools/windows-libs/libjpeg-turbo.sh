# libjpeg-turbo: the static libjpeg for qpdf, without the SIMD code (it needs nasm) and without the TurboJPEG API
# and programs.
source_package=libjpeg-turbo
depends=()
build_recipe() {
  cmake_library -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
}
