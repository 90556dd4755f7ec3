# How one third-party library is cross-built for Windows and remembered.

WINDOWS=$CACHE/windows
TRIPLE=x86_64-w64-mingw32

# Runs the function recipe_NAME in an empty directory, with $source at the unpacked Debian source package and $prefix
# as the caller set it. A stamp holds a digest of the recipe, so a changed recipe builds anew.
cross_build() {
  local name=$1 source=$CACHE/src/${2:-} work=$WINDOWS/building/$1 stamp=$WINDOWS/stamps/$1 log=$WINDOWS/logs/$1.log
  local wanted started=$SECONDS
  wanted=$(declare -f "recipe_$name" | sha256sum)
  [[ -f $stamp && $(<"$stamp") == "$wanted" ]] && return 0
  if [[ -n ${2:-} ]]; then
    { flock 7 && fetch_source "$2"; } 7>"$CACHE/fetch.lock"
  fi
  rm -rf "$work" "$stamp"
  mkdir -p "$work" "$WINDOWS"/{stamps,logs}
  say "building $name for Windows"
  # In the background, because a subshell on the left of || would ignore its own failures.
  (cd "$work" && "recipe_$name") >"$log" 2>&1 &
  wait $! || die "$name did not build; the end of $log:"$'\n'"$(tail -n 30 "$log")"
  echo "$wanted" >"$stamp"
  rm -rf "$work"
  say "built $name in $((SECONDS - started)) s"
}

with_ccache() { CCACHE_DIR=$CACHE/ccache CCACHE_MAXSIZE=20G "$@"; }

cmake_install() {
  cmake -S "$source" -B . -G Ninja --toolchain "$ROOT/cmake/WindowsToolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_{C,CXX}_COMPILER_LAUNCHER=ccache \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@"
  with_ccache ninja -j "$JOBS" install
}

# Libraries in plain C with a configure script are built by mingw's own GCC, which those scripts know.
configure_static() {
  PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig "$source/configure" --host=$TRIPLE --prefix="$prefix" --libdir="$prefix/lib" \
    --enable-static --disable-shared --disable-dependency-tracking \
    CC=$TRIPLE-gcc-posix CFLAGS="-O2 -ffunction-sections" CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" "$@"
}
