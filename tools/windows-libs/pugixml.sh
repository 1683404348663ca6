# pugixml: the library only.
source_package=pugixml
depends=()
build_recipe() {
  cmake_library -DPUGIXML_BUILD_TESTS=OFF
}
