# Writes a header with one number that changes whenever the code that draws the pictures
# and makes the sounds could have changed (the front end's sources, the compiler and its
# flags), so a cached picture is never one an older build drew. Run by the build:
#   cmake -DSRC_DIR=<src/frontend> -DOUT=<header> -DBUILD_INFO=<text> -P media_version.cmake
file(GLOB sources "${SRC_DIR}/*.cpp" "${SRC_DIR}/*.h")
list(SORT sources)
set(text "${BUILD_INFO}")
foreach(f IN LISTS sources)
  file(SHA256 "${f}" h)
  get_filename_component(n "${f}" NAME)
  string(APPEND text "${n}=${h};")
endforeach()
string(SHA256 all "${text}")
string(SUBSTRING "${all}" 0 16 version)
set(header "#pragma once\n// Made by the build (cmake/media_version.cmake); do not edit.\n#include <cstdint>\nnamespace fe {\ninline constexpr std::uint64_t kMediaVersion = 0x${version}ull;\n}\n")
# Rewritten only when it changes, so an unrelated build does not recompile its users.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL header)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${header}")
