# Cross-compiles for 64-bit Windows with clang and Debian's mingw-w64. The project and its third-party libraries
# (scripts/setup windows) are both built with this file.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER llvm-windres-19)
set(CMAKE_RC_FLAGS_INIT "--target=${triple} -I/usr/${triple}/include")

# This libstdc++ was built by GCC, whose thread-local variables are emulated: std::call_once links no other way.
set(flags -femulated-tls)
# Both clang and these mingw headers define __cpuidex; this keeps clang's.
string(APPEND flags " -D__INTRINSIC_DEFINED___cpuidex")
set(CMAKE_C_FLAGS_INIT "${flags}")
set(CMAKE_CXX_FLAGS_INIT "${flags}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -pthread")
endforeach()

set(TARVIK_WINDOWS_PREFIX "$ENV{HOME}/.cache/tarvikvpn/windows")
list(APPEND CMAKE_FIND_ROOT_PATH "${TARVIK_WINDOWS_PREFIX}" "${TARVIK_WINDOWS_PREFIX}/qt" /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${TARVIK_WINDOWS_PREFIX}/lib/pkgconfig")
set(PKG_CONFIG_ARGN --static)
