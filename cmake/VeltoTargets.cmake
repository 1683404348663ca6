# Helpers that keep target definitions short: sources are globbed per folder so that
# adding a file needs no edit here.

# Collects the .cpp files under the given folders (recursively) into OUT.
function(velto_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Precompiled standard headers; wx, Eigen and nlohmann stay out on purpose.
function(velto_use_std_pch target)
  target_precompile_headers(${target} PRIVATE "${VELTO_SOURCE_ROOT}/cmake/pch_std.h")
endfunction()

# One GoogleTest executable per layer folder of tests/.
function(velto_add_test_layer name dir)
  velto_glob_sources(srcs "${dir}")
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE velto_test_support ${ARGN} GTest::gtest GTest::gmock velto_warnings)
  velto_use_std_pch(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VELTO_SOURCE_ROOT=${VELTO_SOURCE_ROOT}")
endfunction()
