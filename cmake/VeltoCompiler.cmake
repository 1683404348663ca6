# Compiler flags, ccache and precompiled headers shared by every target.
find_program(VELTO_CCACHE ccache)
if(VELTO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers need these sloppiness flags to hit the cache.
  set(_launcher "${CMAKE_COMMAND}" -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
      "${VELTO_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Unity builds: the headers of a batch of sources are parsed once. Every target made after this point
# joins; a file that cannot share its translation unit sets SKIP_UNITY_BUILD_INCLUSION.
if(VELTO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
endif()

add_library(velto_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(velto_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endif()

# Release builds drop assertions and Eigen's index checks; the test tree keeps them
# (tools/run-tests.sh configures its own tree with VELTO_ASSERTIONS=ON).
option(VELTO_ASSERTIONS "Keep assertions in optimised builds" OFF)
if(VELTO_ASSERTIONS)
  set(_velto_release_flags "-O2")
else()
  # -O3 measured 10–20 % faster than -O2 on the regime and short-circuit benchmarks; no -march: the
  # program runs on any x86-64 machine.
  set(_velto_release_flags "-O3 -DNDEBUG -DEIGEN_NO_DEBUG")
endif()
set(CMAKE_CXX_FLAGS_RELEASE "${_velto_release_flags}" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "${_velto_release_flags}" CACHE STRING "" FORCE)

# Symbol names in stack traces of error reports.
if(NOT WIN32)
  add_link_options(-rdynamic)
else()
  # The unity batches outgrow the object format's 32 768 sections; the programs carry libstdc++ and
  # winpthread inside, so that they run without MinGW's DLLs.
  add_compile_options(-Wa,-mbig-obj)
  add_link_options(-static)
  # M_PI and its kin, which glibc gives under g++'s _GNU_SOURCE.
  add_compile_definitions(_USE_MATH_DEFINES)
endif()
