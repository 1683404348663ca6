# The outside libraries of the x86-64 Windows build (MinGW-w64, tools/mingw-w64-x86_64.cmake): the static
# libraries tools/build-windows-libs.sh builds into $VELTO_WINDOWS_PREFIX, and the header-only ones from this
# machine's /usr/include. Every target the Linux branch makes is made here under the same name.
set(VELTO_WINDOWS_PREFIX "$ENV{VELTO_WINDOWS_PREFIX}" CACHE PATH "Folder of the Windows libraries (tools/build-windows-libs.sh)")
if(NOT IS_DIRECTORY "${VELTO_WINDOWS_PREFIX}/lib")
  message(FATAL_ERROR "VELTO_WINDOWS_PREFIX (${VELTO_WINDOWS_PREFIX}) holds no built Windows libraries: "
                      "run tools/build-windows.sh")
endif()
list(APPEND CMAKE_PREFIX_PATH "${VELTO_WINDOWS_PREFIX}")

# Header-only libraries: a folder of links to just their header folders, never /usr/include itself (its C
# headers would shadow MinGW's).
set(_velto_headers "${CMAKE_BINARY_DIR}/windows-headers")
file(MAKE_DIRECTORY "${_velto_headers}")
foreach(_link IN ITEMS nlohmann eigen3/Eigen eigen3/unsupported boost)
  get_filename_component(_name "${_link}" NAME)
  if(NOT EXISTS "/usr/include/${_link}")
    message(FATAL_ERROR "/usr/include/${_link} is missing: run tools/setup.sh")
  endif()
  file(REMOVE "${_velto_headers}/${_name}")
  file(CREATE_LINK "/usr/include/${_link}" "${_velto_headers}/${_name}" SYMBOLIC)
endforeach()
# Debian's httplib.h declares only (its code is in Debian's shared library); the test servers take the
# whole header from Debian's source package (tools/build-windows.sh unpacks it). A header that includes it
# by its path, not a link: a changed choice then changes what the compiler cache sees.
set(VELTO_HTTPLIB_HEADER "/usr/include/httplib.h" CACHE FILEPATH "httplib.h with its code, from Debian's cpp-httplib source")
if(IS_SYMLINK "${_velto_headers}/httplib.h")
  file(REMOVE "${_velto_headers}/httplib.h")
endif()
file(CONFIGURE OUTPUT "${_velto_headers}/httplib.h" CONTENT "#include \"${VELTO_HTTPLIB_HEADER}\"\n")

# Seen by every target, as /usr/include is on Linux (the layers' headers include nlohmann's).
include_directories(SYSTEM "${_velto_headers}")

function(velto_header_only_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE "${_velto_headers}")
  target_compile_definitions(${name} INTERFACE ${ARGN})
endfunction()
velto_header_only_target(nlohmann_json::nlohmann_json)
velto_header_only_target(Eigen3::Eigen)
velto_header_only_target(Boost::boost)
# The local test servers speak plain HTTP here: httplib's TLS needs OpenSSL, which the Windows build has not.
velto_header_only_target(PkgConfig::HTTPLIB)

# Built libraries that install a CMake package.
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(yaml-cpp REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(pugixml REQUIRED)
find_package(GEOS CONFIG REQUIRED)
find_package(PROJ CONFIG REQUIRED)
find_package(libzip CONFIG REQUIRED)
find_package(qpdf CONFIG REQUIRED)
find_package(libjpeg-turbo CONFIG REQUIRED)
# PROJ's and qpdf's packages name their dependencies by the paths and bare names of their own build.
set_property(TARGET PROJ::proj PROPERTY INTERFACE_LINK_LIBRARIES SQLite::SQLite3)
set_property(TARGET qpdf::libqpdf PROPERTY INTERFACE_LINK_LIBRARIES libjpeg-turbo::jpeg-static ZLIB::ZLIB)

# Under the names the Linux branch gets from pkg-config.
function(velto_windows_target name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;DEFINE;INCLUDE")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE ${arg_LINK})
  target_compile_definitions(${name} INTERFACE ${arg_DEFINE})
  foreach(_dir IN LISTS arg_INCLUDE)
    if(IS_DIRECTORY "${_dir}")
      target_include_directories(${name} SYSTEM INTERFACE "${_dir}")
    endif()
  endforeach()
endfunction()

# A library that is missing leaves its users uncompiled, with a warning here.
function(velto_find_static out name)
  find_library(${out} NAMES lib${name}.a ${name})
  if(NOT ${out})
    message(WARNING "The Windows library ${name} is missing from ${VELTO_WINDOWS_PREFIX}: run tools/build-windows.sh")
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

velto_find_static(VELTO_PCRE2_LIBRARY pcre2-8)
velto_windows_target(PkgConfig::PCRE2 LINK "${VELTO_PCRE2_LIBRARY}" DEFINE PCRE2_STATIC)
velto_windows_target(PkgConfig::LIBZIP LINK libzip::zip DEFINE ZIP_STATIC)
velto_windows_target(PkgConfig::QPDF LINK qpdf::libqpdf)
velto_find_static(VELTO_DXFLIB_LIBRARY dxflib)
velto_windows_target(PkgConfig::DXFLIB LINK "${VELTO_DXFLIB_LIBRARY}" INCLUDE "${VELTO_WINDOWS_PREFIX}/include" "${VELTO_WINDOWS_PREFIX}/include/dxflib")

# Map tiles and the charts: PNG, JPEG and WebP, and cairo over them.
velto_find_static(VELTO_PNG_LIBRARY png16)
velto_find_static(VELTO_WEBP_LIBRARY webp)
# Newer libwebp keeps its colour conversion in a library of its own.
find_library(VELTO_SHARPYUV_LIBRARY NAMES libsharpyuv.a sharpyuv)
velto_windows_target(PkgConfig::RASTER
  LINK ${VELTO_PNG_LIBRARY} libjpeg-turbo::jpeg-static ${VELTO_WEBP_LIBRARY}
       $<$<BOOL:${VELTO_SHARPYUV_LIBRARY}>:${VELTO_SHARPYUV_LIBRARY}> ZLIB::ZLIB
  INCLUDE "${VELTO_WINDOWS_PREFIX}/include/libpng16")
velto_find_static(VELTO_CAIRO_LIBRARY cairo)
velto_find_static(VELTO_PIXMAN_LIBRARY pixman-1)
velto_windows_target(PkgConfig::CAIRO
  LINK ${VELTO_CAIRO_LIBRARY} ${VELTO_PIXMAN_LIBRARY} PkgConfig::RASTER gdi32 msimg32
  DEFINE CAIRO_WIN32_STATIC_BUILD
  INCLUDE "${VELTO_WINDOWS_PREFIX}/include/cairo" "${VELTO_WINDOWS_PREFIX}/include/pixman-1")

# HTTPS through Windows' own TLS (Schannel).
velto_find_static(VELTO_CURL_LIBRARY curl)
velto_windows_target(CURL::libcurl LINK ${VELTO_CURL_LIBRARY} ZLIB::ZLIB ws2_32 crypt32 secur32 bcrypt wldap32 normaliz
                     DEFINE CURL_STATICLIB)

# ICU and OpenSSL stay out: text, names and digests have Windows branches on the system's own services.
foreach(_empty IN ITEMS ICU::uc ICU::i18n OpenSSL::SSL OpenSSL::Crypto)
  add_library(${_empty} INTERFACE IMPORTED GLOBAL)
endforeach()

find_path(KLU_INCLUDE_DIR klu.h PATH_SUFFIXES suitesparse REQUIRED)
set(_velto_klu_libraries)
foreach(_name IN ITEMS klu amd colamd btf suitesparseconfig)
  velto_find_static(VELTO_${_name}_LIBRARY ${_name})
  list(APPEND _velto_klu_libraries "${VELTO_${_name}_LIBRARY}")
endforeach()
add_library(velto_klu INTERFACE)
target_include_directories(velto_klu SYSTEM INTERFACE ${KLU_INCLUDE_DIR})
target_link_libraries(velto_klu INTERFACE ${_velto_klu_libraries})

# wxMSW, static, from its own wx-config; without it the libraries below the windows are built alone.
set(VELTO_WX_CONFIG "${VELTO_WINDOWS_PREFIX}/bin/wx-config")
if(EXISTS "${VELTO_WX_CONFIG}")
  execute_process(COMMAND "${VELTO_WX_CONFIG}" --static=yes --unicode=yes --cxxflags core,base
                  OUTPUT_VARIABLE _wx_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${VELTO_WX_CONFIG}" --static=yes --unicode=yes --libs core,base
                  OUTPUT_VARIABLE _wx_libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(_wx_cxxflags UNIX_COMMAND "${_wx_cxxflags}")
  separate_arguments(_wx_libs UNIX_COMMAND "${_wx_libs}")
  # The window subsystem is the program's own choice (WIN32_EXECUTABLE); the GUI tests keep their console.
  list(FILTER _wx_libs EXCLUDE REGEX "^(-mwindows|-Wl,--subsystem,windows)$")
  set(_wx_includes)
  set(_wx_defines)
  set(_wx_options)
  foreach(_flag IN LISTS _wx_cxxflags)
    if(_flag MATCHES "^-I(.+)")
      list(APPEND _wx_includes "${CMAKE_MATCH_1}")
    elseif(_flag MATCHES "^-D(.+)")
      list(APPEND _wx_defines "${CMAKE_MATCH_1}")
    else()
      list(APPEND _wx_options "${_flag}")
    endif()
  endforeach()
  add_library(velto_wx INTERFACE)
  target_include_directories(velto_wx SYSTEM INTERFACE ${_wx_includes})
  target_compile_definitions(velto_wx INTERFACE ${_wx_defines})
  target_compile_options(velto_wx INTERFACE ${_wx_options})
  target_link_libraries(velto_wx INTERFACE ${_wx_libs})
else()
  message(STATUS "No wxMSW in ${VELTO_WINDOWS_PREFIX}: the GUI library and the program are not built")
endif()

if(VELTO_BUILD_TESTS)
  # GoogleTest from Debian's sources, built with the program's compiler.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
  # The tests are listed when ctest runs, through Wine, not at build time.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  find_program(VELTO_WINE wine)
  if(VELTO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${VELTO_WINE}")
  endif()
endif()

# Windows' own libraries every program here links: COM, the cryptography API, sockets, the debugger engine
# (stack traces) and the shell.
string(APPEND CMAKE_CXX_STANDARD_LIBRARIES
       " -lole32 -loleaut32 -luuid -lbcrypt -lcrypt32 -lws2_32 -ldbgeng -lshlwapi -lpsapi -ldwmapi -lshell32 -lversion -luserenv")
