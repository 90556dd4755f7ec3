# The libraries of cmake/Dependencies.cmake as static Windows libraries in $WINDOWS, each cut down to what we use.

# Debian strips generated files from some sources; they are made again in a copy.
copy_source() {
  cp -a "$source" source
  source=$PWD/source
}

regenerate_configure() {
  copy_source
  autoreconf -fi "$source"
}

# Headers are the same on every system, and the host's are of the same version as every source built here.
link_host_headers() {
  mkdir -p "$prefix/include"
  ln -sfn "/usr/include/$1" "$prefix/include/$1"
}

# C++23 defines type_info::operator== inline, and this libstdc++ holds a compiled one that collides with it in a
# static link. Our copy of the library has the inline one in its place.
recipe_libstdcxx() {
  local library=$prefix/lib/libstdc++.a
  install -D -m 644 "$($TRIPLE-g++-posix -print-file-name=libstdc++.a)" "$library"
  $TRIPLE-ar x "$library" tinfo.o
  $TRIPLE-objcopy --redefine-sym _ZNKSt9type_infoeqERKS_=compiled_type_info_equals tinfo.o
  printf '%s\n' '#include <typeinfo>' 'auto inline_type_info_equals = &std::type_info::operator==;' |
    clang++-19 --target=$TRIPLE -std=c++23 -O2 -c -x c++ - -o tinfo_equals.o
  $TRIPLE-ar rs "$library" tinfo.o tinfo_equals.o
}

# Each of the two compiled Boost libraries is a single file, so Boost's own build system is not needed.
recipe_boost() {
  link_host_headers boost
  source=$ROOT/scripts/setup.d/windows/boost cmake_install
}

recipe_tomlplusplus() {
  link_host_headers toml++
  mkdir -p "$prefix/lib/pkgconfig"
  printf '%s\n' "Name: tomlplusplus" "Description: toml++, header-only" "Version: 3" "Cflags: -I$prefix/include" \
    >"$prefix/lib/pkgconfig/tomlplusplus.pc"
}

recipe_fmt() { cmake_install -DFMT_DOC=OFF -DFMT_TEST=OFF; }

recipe_googletest() { cmake_install; }

recipe_openssl() {
  "$source/Configure" mingw64 --prefix="$prefix" --libdir=lib --openssldir='C:/Program Files/TarvikVPN/ssl' \
    --cross-compile-prefix=$TRIPLE- CC=gcc-posix -O2 -ffunction-sections \
    no-{shared,tests,module,dso,engine,autoload-config,legacy,comp,cms,cmp,ct,ts,srp,srtp,ui-console} \
    no-{aria,bf,camellia,cast,idea,mdc2,rc2,seed,sm2,sm3,sm4,whirlpool,ec2m}
  make -j "$JOBS" build_libs
  make install_dev
}

recipe_protobuf() {
  cmake_install -Dprotobuf_{BUILD_TESTS,BUILD_PROTOC_BINARIES,WITH_ZLIB}=OFF
}

recipe_libsodium() {
  regenerate_configure
  configure_static --disable-ssp
  make -j "$JOBS" -C src install
  make install-pkgconfigDATA
}

recipe_nghttp2() {
  cmake_install -DENABLE_{LIB_ONLY,STATIC_LIB}=ON -DENABLE_{SHARED_LIB,DOC}=OFF -DHAVE_CLOCK_GETTIME=OFF
  echo "Cflags.private: -DNGHTTP2_STATICLIB" >>"$prefix/lib/pkgconfig/libnghttp2.pc"
}

recipe_re2() {
  copy_source
  PATH=/usr/bin:$PATH make -C "$source" REBUILD_TABLES=1 re2/{perl_groups,unicode_casefold,unicode_groups}.cc
  cmake_install -DRE2_BUILD_TESTING=OFF
  printf '%s\n' "Name: re2" "Description: RE2" "Version: 0" "Cflags: -I$prefix/include" "Libs: -L$prefix/lib -lre2" \
    >"$prefix/lib/pkgconfig/re2.pc"
}

recipe_yaml_cpp() {
  cmake_install -DYAML_CPP_BUILD_{TESTS,TOOLS,CONTRIB}=OFF -DCMAKE_INSTALL_DATADIR=lib
}

recipe_gmp() {
  regenerate_configure
  configure_static --disable-assembly CC_FOR_BUILD=gcc
  make -j "$JOBS" install
}

recipe_nettle() {
  configure_static --disable-{documentation,openssl}
  make -j "$JOBS" install-static install-headers install-pkgconfig
}

recipe_gnutls() {
  # Debian's security patches add files to the makefiles. Translations and manuals are not built.
  AUTOPOINT=true GTKDOCIZE=true regenerate_configure
  configure_static --with-included-{libtasn1,unistring} --without-{p11-kit,idn,tpm,tpm2,zlib,brotli,zstd} \
    --disable-{doc,tests,tools,cxx,nls,guile,libdane,gost,srp-authentication,anon-authentication,heartbeat-support}
  make -j "$JOBS" -C gl
  make -j "$JOBS" -C lib install
}

recipe_ngtcp2() {
  regenerate_configure
  configure_static --enable-lib-only --with-gnutls --without-openssl PKG_CONFIG="pkg-config --static"
  make -j "$JOBS" install
  echo "Cflags.private: -DNGTCP2_STATICLIB" >>"$prefix/lib/pkgconfig/libngtcp2.pc"
}

prefix=$WINDOWS

# Configure scripts use one core for minutes, so the libraries that have one are built beside the others.
(
  cross_build gmp gmp
  built_on=gmp cross_build nettle nettle
  built_on="gmp nettle" cross_build gnutls gnutls28
  built_on=gnutls cross_build ngtcp2 ngtcp2
) &
quic_libraries=$!

cross_build libstdcxx
cross_build boost
cross_build tomlplusplus
cross_build fmt fmtlib
cross_build googletest googletest
cross_build openssl openssl
cross_build protobuf protobuf
cross_build libsodium libsodium
cross_build nghttp2 nghttp2
cross_build re2 re2
cross_build yaml_cpp yaml-cpp
wait $quic_libraries
