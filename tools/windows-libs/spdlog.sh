# spdlog: compiled, on the fmt built here, as the program uses it elsewhere (SPDLOG_FMT_EXTERNAL).
source_package=spdlog
depends=(fmt)
build_recipe() {
  cmake_library -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF -DSPDLOG_BUILD_TESTS=OFF \
    -DSPDLOG_BUILD_BENCH=OFF -DSPDLOG_INSTALL=ON
}
