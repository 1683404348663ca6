# Helpers that keep target definitions short: sources are globbed per folder so that
# adding a file needs no edit here.

# Collects the .cpp files under the given folders (recursively) into OUT.
function(velto_glob_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  velto_windows_own_units(${files})
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# On Windows a file that includes the system's headers (directly, or through curl's and httplib's) is
# compiled alone: their macros (ERROR, TRUE, FALSE, min, max, …) would reach the files after it in a batch.
function(velto_windows_own_units)
  if(NOT WIN32 OR NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  set(system_headers "windows|winsock2|ws2tcpip|objbase|ole2|oleauto|shlobj|shellapi|wincrypt|bcrypt|dwmapi|uxtheme|commctrl|tlhelp32|psapi|curl/curl|httplib|infrastructure/http/curl_common")
  foreach(file IN LISTS ARGN)
    file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${system_headers})\\.h[>\"]")
    if(hits)
      set_source_files_properties("${file}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Gives a library an include root of its own in the build tree: a folder that holds only a link
# named `spelling` (the leading part of the library's includes: "core", "engine/api") to `source_dir`,
# so that the library's users see its headers and no others of the source tree.
function(velto_include_root target visibility spelling source_dir)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  get_filename_component(parent "${root}/${spelling}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${source_dir}" "${root}/${spelling}" SYMBOLIC)
  target_include_directories(${target} ${visibility} "${root}")
endfunction()

# Precompiled headers (VELTO_USE_PCH): the standard headers, and for the GUI wxWidgets; wx, Eigen and
# nlohmann stay out of the others on purpose. Every file also compiles without them.
function(velto_use_pch target)
  if(VELTO_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

function(velto_use_std_pch target)
  velto_use_pch(${target} "${VELTO_SOURCE_ROOT}/cmake/pch_std.h" ${ARGN})
endfunction()

# One GoogleTest executable per layer folder of tests/, linked with the given libraries (the layer's own
# library and a test support library).
function(velto_add_test_layer name dir)
  # LOCALE: the locale the tests run under (default: the caller's); TIMEOUT: seconds one test may take
  # (default: the one ctest is given).
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "LOCALE;TIMEOUT" "")
  velto_glob_sources(srcs "${dir}")
  if(WIN32)
    list(TRANSFORM VELTO_TESTS_NOT_ON_WINDOWS PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE left_out)
    list(REMOVE_ITEM srcs ${left_out})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${layer_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock velto_warnings)
  # The test bodies themselves at -O1: the code under test keeps its libraries' optimisation, and the heavy
  # GoogleTest templates compile about a third faster (two builds of them, Linux and Windows, in every CI run).
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O1>)
  velto_use_std_pch(${name})
  set(locale_change "")
  if(layer_LOCALE)
    set(locale_change "LC_ALL=set:${layer_LOCALE}")
  endif()
  set(timeout "")
  if(layer_TIMEOUT)
    set(timeout TIMEOUT ${layer_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "VELTO_SOURCE_ROOT=${VELTO_SOURCE_ROOT}"
                                  ENVIRONMENT_MODIFICATION "${locale_change}" ${timeout})
endfunction()
