# GEOS: the C++ library and its C interface (the program uses the C one), without the geosop tool.
source_package=geos
depends=()
build_recipe() {
  cmake_library -DBUILD_GEOSOP=OFF -DBUILD_BENCHMARKS=OFF -DBUILD_DOCUMENTATION=OFF -DBUILD_ASTYLE=OFF
}
