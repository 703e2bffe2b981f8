# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling with Debian's cross compilers and multiarch libraries:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-cross.cmake -DSERIOVE_CROSS_TRIPLET=aarch64-linux-gnu ...
# SERIOVE_CROSS_TRIPLET names the compiler (aarch64-linux-gnu-g++),
# SERIOVE_CROSS_MULTIARCH the library folder when it differs
# (i686-linux-gnu-g++ links from /usr/lib/i386-linux-gnu). Libraries and their
# pkg-config files come from /usr/lib/<multiarch> (libgmp-dev:arm64 and the
# like), or, with SERIOVE_CROSS_SYSROOT, from the same folders under that
# root, where scripts/cross-test.sh unpacks them when the multiarch packages
# cannot be installed. SERIOVE_CROSS_QEMU runs the tests.
if(NOT SERIOVE_CROSS_TRIPLET)
  set(SERIOVE_CROSS_TRIPLET "$ENV{SERIOVE_CROSS_TRIPLET}")
endif()
if(NOT SERIOVE_CROSS_TRIPLET)
  message(FATAL_ERROR "Set SERIOVE_CROSS_TRIPLET, for example aarch64-linux-gnu")
endif()
if(NOT SERIOVE_CROSS_MULTIARCH)
  set(SERIOVE_CROSS_MULTIARCH ${SERIOVE_CROSS_TRIPLET})
endif()
# Try-compiles see the cache only through this list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES
  SERIOVE_CROSS_TRIPLET SERIOVE_CROSS_MULTIARCH SERIOVE_CROSS_SYSROOT SERIOVE_CROSS_QEMU)

set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${SERIOVE_CROSS_TRIPLET}")
set(CMAKE_C_COMPILER ${SERIOVE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SERIOVE_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SERIOVE_CROSS_MULTIARCH})

# Only this machine's libraries, never the build machine's.
set(ENV{PKG_CONFIG_PATH} "")
if(SERIOVE_CROSS_SYSROOT)
  set(root ${SERIOVE_CROSS_SYSROOT})
  set(ENV{PKG_CONFIG_LIBDIR} "${root}/usr/lib/${SERIOVE_CROSS_MULTIARCH}/pkgconfig")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${root}")
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${root}/usr/include/${SERIOVE_CROSS_MULTIARCH} -isystem ${root}/usr/include")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${root}/usr/lib/${SERIOVE_CROSS_MULTIARCH}")
  list(APPEND CMAKE_PREFIX_PATH ${root}/usr)
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${SERIOVE_CROSS_MULTIARCH}/pkgconfig:/usr/share/pkgconfig")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

if(SERIOVE_CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${SERIOVE_CROSS_QEMU})
endif()
