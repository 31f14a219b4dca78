# Third-party libraries, all from Debian's packages (see scripts/setup).
if(WIN32)
  # zlib from libz-mingw-w64-dev; minizip compiled from the zlib source package's
  # contrib/minizip, which scripts/setup unpacks under LAUNCHER_DEPS_DIR.
  find_library(ZLIB_STATIC NAMES libz.a z REQUIRED)
  find_path(ZLIB_INCLUDE zlib.h REQUIRED)
  set(MINIZIP_SOURCE "${LAUNCHER_DEPS_DIR}/zlib/contrib/minizip")
  if(NOT EXISTS "${MINIZIP_SOURCE}/unzip.c")
    message(FATAL_ERROR "minizip sources missing at ${MINIZIP_SOURCE}: run scripts/setup")
  endif()
  add_library(zlib_static INTERFACE)
  target_link_libraries(zlib_static INTERFACE ${ZLIB_STATIC})
  target_include_directories(zlib_static INTERFACE ${ZLIB_INCLUDE})
  add_library(minizip STATIC ${MINIZIP_SOURCE}/unzip.c ${MINIZIP_SOURCE}/ioapi.c)
  # Headers are reached as <minizip/unzip.h>, as on Linux.
  set(MINIZIP_INCLUDE "${CMAKE_BINARY_DIR}/minizip-include")
  file(MAKE_DIRECTORY "${MINIZIP_INCLUDE}/minizip")
  foreach(header unzip.h ioapi.h)
    configure_file("${MINIZIP_SOURCE}/${header}" "${MINIZIP_INCLUDE}/minizip/${header}" COPYONLY)
  endforeach()
  target_include_directories(minizip PUBLIC "${MINIZIP_INCLUDE}" PRIVATE "${MINIZIP_SOURCE}")
  target_compile_definitions(minizip PRIVATE NOCRYPT NOUNCRYPT)
  target_compile_options(minizip PRIVATE -w)
  target_link_libraries(minizip PUBLIC zlib_static)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
  pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
  pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
  pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
  # The public-suffix list, for telling which site a page is on.
  pkg_check_modules(LIBPSL REQUIRED IMPORTED_TARGET libpsl)
  # minizip and libsodium are linked in: a player's desktop has GTK, WebKitGTK and libcurl,
  # but not these. Debian's static archives are position-independent.
  find_library(MINIZIP_STATIC NAMES libminizip.a REQUIRED)
  add_library(minizip INTERFACE)
  target_include_directories(minizip SYSTEM INTERFACE ${MINIZIP_INCLUDE_DIRS})
  target_link_libraries(minizip INTERFACE ${MINIZIP_STATIC} PkgConfig::ZLIB)
  pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
  find_library(SODIUM_STATIC NAMES libsodium.a REQUIRED)
  # Later pkg_check_modules calls find this target and leave it as it is.
  set_property(TARGET PkgConfig::SODIUM PROPERTY INTERFACE_LINK_LIBRARIES ${SODIUM_STATIC})
endif()

# SimpleIni is one header (libsimpleini-dev). The Windows builds read a copy of it, so
# that no other host header is on their include path.
set(SIMPLEINI_HEADER /usr/include/SimpleIni.h)
if(NOT EXISTS ${SIMPLEINI_HEADER})
  message(FATAL_ERROR "SimpleIni.h missing: run scripts/setup")
endif()
set(SIMPLEINI_INCLUDE "${CMAKE_BINARY_DIR}/simpleini-include")
configure_file(${SIMPLEINI_HEADER} "${SIMPLEINI_INCLUDE}/SimpleIni.h" COPYONLY)
add_library(simpleini INTERFACE)
target_include_directories(simpleini SYSTEM INTERFACE ${SIMPLEINI_INCLUDE})
# Narrow text only: names compared with ASCII case folding, bytes kept as stored. The
# template definitions come with the header (Debian keeps them behind SI_IMPLEMENTATION).
target_compile_definitions(simpleini INTERFACE SI_NO_CONVERSION SI_IMPLEMENTATION)
