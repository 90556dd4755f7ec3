# Third-party libraries, as deps::<name>. scripts/setup installs them, and cross-builds them for Windows.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

function(pkg_dependency name)
  pkg_check_modules(pkg_${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
  add_library(deps::${name} ALIAS PkgConfig::pkg_${name})
endfunction()

function(plain_dependency name)
  add_library(deps::${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(deps::${name} INTERFACE ${ARGN})
endfunction()

find_package(Boost 1.81 REQUIRED CONFIG COMPONENTS json url)
plain_dependency(boost Boost::headers)
plain_dependency(json Boost::json)
plain_dependency(url Boost::url)
plain_dependency(asio Boost::headers Threads::Threads)
pkg_dependency(fmt fmt)
pkg_dependency(openssl openssl)

if(TARVIK_TESTS)
  pkg_dependency(gtest gtest_main gmock)
endif()

if(TARVIK_ENGINE)
  find_program(PROTOC protoc REQUIRED)
  pkg_dependency(protobuf protobuf)
  pkg_dependency(sodium libsodium)
  pkg_dependency(nghttp2 libnghttp2)
  pkg_dependency(quic libngtcp2 libngtcp2_crypto_gnutls gnutls)
  pkg_dependency(re2 re2)
  pkg_dependency(yaml yaml-cpp)
  pkg_dependency(toml tomlplusplus)
endif()
