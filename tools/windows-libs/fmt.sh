# fmt: the compiled library for spdlog and the program.
source_package=fmtlib
depends=()
build_recipe() {
  cmake_library -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON
}
