# The compiler, its flags and its cache.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR "Clang 19 or later is required: g++ 12 destroys temporaries inside co_await twice. "
                      "Configure with a preset, for example: cmake --preset release")
endif()

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")

add_compile_options(-ffunction-sections -fdata-sections -fstack-protector-strong)
add_link_options(-fuse-ld=lld LINKER:--gc-sections)

if(WIN32)
  # Windows 10 and later, with as little of <windows.h> as will do.
  add_compile_definitions(_WIN32_WINNT=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX NOGDI)
  add_link_options(-fstack-protector-strong)
  link_libraries(ws2_32 mswsock bcrypt crypt32 iphlpapi)
endif()
if(WIN32 AND DEFINED TARVIK_WINDOWS_PREFIX)
  # Cross-built, a program is one file that needs nothing but the system's own libraries; a build on Windows
  # itself links its distribution's libraries as they come.
  add_link_options(-static)
  # The mended libstdc++ that scripts/setup leaves there comes before the toolchain's.
  link_directories("${TARVIK_WINDOWS_PREFIX}/lib")
endif()

# For our own code only. Designated initialisers may leave out members, and CO_TRY is a statement expression.
set(TARVIK_WARNINGS -Wall -Wextra -Werror -Wimplicit-fallthrough -Wnon-virtual-dtor
                    -Wno-missing-designated-field-initializers -Wno-missing-field-initializers)

find_program(CCACHE ccache)
if(CCACHE)
  # With a base directory, every checkout of the project hits the same cache entries.
  set(launcher env CCACHE_DIR=${TARVIK_CACHE}/ccache CCACHE_MAXSIZE=20G CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
               CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime ${CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
