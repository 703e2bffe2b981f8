# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling with Debian's cross compilers and multiarch libraries:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake -DSERIOVE_CROSS_TRIPLET=aarch64-linux-gnu ...
# Libraries and their pkg-config files come from /usr/lib/<triplet>
# (libgmp-dev:arm64 and the like); programs built for the tests run under
# qemu-user, which finds the foreign dynamic loader that libc6:<arch> installs.
if(NOT SERIOVE_CROSS_TRIPLET)
  set(SERIOVE_CROSS_TRIPLET "$ENV{SERIOVE_CROSS_TRIPLET}")
endif()
if(NOT SERIOVE_CROSS_TRIPLET)
  message(FATAL_ERROR "Set SERIOVE_CROSS_TRIPLET, for example aarch64-linux-gnu")
endif()
# Try-compiles see the cache only through this list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SERIOVE_CROSS_TRIPLET SERIOVE_CROSS_QEMU)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${SERIOVE_CROSS_TRIPLET}")
set(CMAKE_C_COMPILER ${SERIOVE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SERIOVE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SERIOVE_CROSS_TRIPLET})

# Only this machine's libraries, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${SERIOVE_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

if(SERIOVE_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SERIOVE_CROSS_QEMU})
endif()
