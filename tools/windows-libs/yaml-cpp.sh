# yaml-cpp: the library without its tests, tools and contributed parsers.
source_package=yaml-cpp
depends=()
build_recipe() {
  cmake_library -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF \
    -DYAML_BUILD_SHARED_LIBS=OFF -DYAML_CPP_INSTALL=ON
}
