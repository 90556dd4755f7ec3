# One folder, one target. A target is named after its folder (duvu/common/buf is duvu_common_buf), takes every
# source file in it, and names what it links: other folders by path, libraries by target.
#
#   folder_records([LINKS ...])       the folder's .proto files, as FOLDER/records; its library links them
#   folder_library([LINKS ...] [PRIVATE_LINKS ...])
#   folder_program(name [LINKS ...])
#   folder_test([LINKS ...])          a GoogleTest program, registered with CTest
#   folder_fuzzers([LINKS ...])       one libFuzzer program for each source file, all of them part of `fuzzers`
#
# Files ending in _linux.cpp or _windows.cpp are built for that system only. Each function leaves the target's
# name in TARGET.

# Adds every folder at or below the given roots that has a CMakeLists.txt.
function(add_folders)
  foreach(root IN LISTS ARGN)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${root}/CMakeLists.txt")
    foreach(list IN LISTS lists)
      cmake_path(GET list PARENT_PATH folder)
      add_subdirectory("${folder}")
    endforeach()
  endforeach()
endfunction()

function(_folder_target_name out)
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(_folder_sources out)
  file(GLOB sources CONFIGURE_DEPENDS *.cpp *.h)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_linux(_test)?\\.(cpp|h)$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows(_test)?\\.(cpp|h)$")
  endif()
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

function(_folder_link target scope)
  list(TRANSFORM ARGN REPLACE "/" "_" OUTPUT_VARIABLE libraries)
  target_link_libraries(${target} ${scope} ${libraries})
endfunction()

function(folder_records)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  _folder_target_name(target)
  string(APPEND target _records)
  add_library(${target} STATIC)
  target_include_directories(${target} SYSTEM PUBLIC "${CMAKE_BINARY_DIR}/generated")
  target_compile_options(${target} PRIVATE -w -Os)
  _folder_link(${target} PUBLIC deps::protobuf ${ARG_LINKS})
  file(GLOB protos CONFIGURE_DEPENDS *.proto)
  foreach(proto IN LISTS protos)
    file(RELATIVE_PATH stem "${CMAKE_SOURCE_DIR}" "${proto}")
    string(REGEX REPLACE "\\.proto$" "" stem "${stem}")
    set(generated "${CMAKE_BINARY_DIR}/generated/${stem}.pb")
    add_custom_command(
      OUTPUT "${generated}.cc" "${generated}.h"
      COMMAND ${PROTOC} --cpp_out=${CMAKE_BINARY_DIR}/generated -I ${CMAKE_SOURCE_DIR} ${proto}
      DEPENDS "${proto}")
    target_sources(${target} PRIVATE "${generated}.cc" "${generated}.h")
  endforeach()
  set(TARGET ${target} PARENT_SCOPE)
endfunction()

function(_folder_configure target)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${TARVIK_WARNINGS})
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  # Otherwise moc overlooks a header that is added to a folder which has been built before.
  get_target_property(sources ${target} SOURCES)
  set(moc_stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  foreach(source IN LISTS sources)
    if("${source}" IS_NEWER_THAN "${moc_stamp}")
      file(REMOVE "${moc_stamp}")
    endif()
  endforeach()
endfunction()

function(folder_library)
  cmake_parse_arguments(ARG "" "" "LINKS;PRIVATE_LINKS" ${ARGN})
  _folder_target_name(target)
  _folder_sources(sources)
  add_library(${target} STATIC ${sources})
  _folder_configure(${target})
  _folder_link(${target} PUBLIC ${ARG_LINKS})
  _folder_link(${target} PRIVATE ${ARG_PRIVATE_LINKS})
  if(TARGET ${target}_records)
    target_link_libraries(${target} PUBLIC ${target}_records)
  endif()
  set(TARGET ${target} PARENT_SCOPE)
endfunction()

function(folder_program name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  _folder_sources(sources)
  add_executable(${name} ${sources})
  _folder_configure(${name})
  _folder_link(${name} PRIVATE ${ARG_LINKS})
  set(TARGET ${name} PARENT_SCOPE)
endfunction()

function(folder_test)
  _folder_target_name(target)
  folder_program(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE deps::gtest)
  # Test bodies are large and run once: optimising them costs more than it saves.
  target_compile_options(${target} PRIVATE -O0)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/tests")
  add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  set_tests_properties(${target} PROPERTIES TIMEOUT 300)
  set(TARGET ${target} PARENT_SCOPE)
endfunction()

# A fuzzer is named after its folder and file (tests/fuzz/duvu/common/mux_frame.cpp is fuzz_duvu_common_mux_frame)
# and finds its seeds in tests/fuzz/corpus/ under that name.
function(folder_fuzzers)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" prefix "${folder}")
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  _folder_sources(sources)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  foreach(source IN LISTS sources)
    cmake_path(GET source STEM stem)
    set(target ${prefix}_${stem})
    add_executable(${target} "${source}")
    _folder_configure(${target})
    _folder_link(${target} PRIVATE ${ARG_LINKS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/fuzz")
    add_dependencies(fuzzers ${target})
  endforeach()
endfunction()

file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/generated")
