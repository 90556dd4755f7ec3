# How one third-party library is cross-built for Windows and remembered.

WINDOWS=$CACHE/windows
TRIPLE=x86_64-w64-mingw32

# Runs the function recipe_NAME in an empty directory, with $source at the unpacked source and $prefix as the caller
# set it. The source is a Debian source package, or a tarball (NAME-VERSION.tar.xz) from the folder $TARVIK_SOURCES.
# A stamp holds a digest of the recipe and the helpers it calls, of its patches (scripts/setup.d/windows/NAME-*.patch),
# of the tarball and of the stamps of the builds named in $built_on, so that a change to any of them builds this anew.
cross_build() {
  local name=$1 source=$CACHE/src/${2:-} work=$WINDOWS/building/$1 stamp=$WINDOWS/stamps/$1 log=$WINDOWS/logs/$1.log
  local wanted started=$SECONDS patches=("$ROOT/scripts/setup.d/windows/$1"-*.patch) base
  [[ -e ${patches[0]} ]] || patches=()
  [[ ${2:-} != *.tar.* ]] || source=$CACHE/src/${2%.tar.*}
  wanted=$({
    recipe_text "$name"
    cat "${patches[@]}" /dev/null
    [[ ${2:-} != *.tar.* ]] || sum_of_tarball "$2"
    for base in ${built_on:-}; do cat "$WINDOWS/stamps/$base"; done
  } | sha256sum) || exit 1
  [[ -f $stamp && $(<"$stamp") == "$wanted" ]] && return 0
  if [[ ${2:-} == *.tar.* ]]; then
    { flock 7 && unpack_tarball "$2"; } 7>"$CACHE/fetch.lock"
  elif [[ -n ${2:-} ]]; then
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

# The text of recipe_NAME and of every function that it calls, itself or through another, from its own file or
# this one. A word that merely shares a helper's name, as in an option, adds that helper's text as well, which does
# no harm: it is the same text each time.
recipe_text() {
  local todo=("recipe_$1") seen=" " function word file
  shopt -s extdebug
  file=$(declare -F "recipe_$1")
  file=${file#* * }
  while ((${#todo[@]})); do
    function=${todo[0]}
    todo=("${todo[@]:1}")
    [[ $seen != *" $function "* ]] || continue
    seen+="$function "
    declare -f "$function"
    for word in $(declare -f "$function" | grep -oE '[A-Za-z_][A-Za-z0-9_]*' | sort -u); do
      case $(declare -F "$word") in
        *" $file" | *" "*setup.d/windows/recipe.sh) todo+=("$word") ;;
      esac
    done
  done
  shopt -u extdebug
}

# The line of $TARVIK_SOURCES/SHA256SUMS that pins a tarball.
sum_of_tarball() {
  [[ -n ${TARVIK_SOURCES:-} ]] || die "TARVIK_SOURCES is not set: it names the folder that holds $1 and SHA256SUMS"
  [[ -f $TARVIK_SOURCES/SHA256SUMS ]] || die "$TARVIK_SOURCES/SHA256SUMS is missing"
  local line
  line=$(awk -v file="$1" '$2 == file || $2 == "*" file' "$TARVIK_SOURCES/SHA256SUMS")
  [[ -n $line ]] || die "$TARVIK_SOURCES/SHA256SUMS does not name $1"
  echo "$line"
}

# Unpacks a tarball of $TARVIK_SOURCES into $CACHE/src, once it matches its sum; a copy that is there already is kept
# only if it was unpacked from a tarball with the same sum.
unpack_tarball() {
  local file=$TARVIK_SOURCES/$1 into=$CACHE/src/${1%.tar.*} sum work
  sum=$(sum_of_tarball "$1") || exit 1
  [[ -f $into/.sha256 && $(<"$into/.sha256") == "$sum" ]] && return 0
  [[ -f $file ]] || die "$file is missing"
  (cd "$TARVIK_SOURCES" && sha256sum --check --quiet --strict <<<"$sum" >/dev/null 2>&1) ||
    die "$file does not match its sum in $TARVIK_SOURCES/SHA256SUMS"
  say "unpacking $1"
  mkdir -p "$CACHE/src"
  work=$(mktemp -d "$CACHE/src/.unpack.XXXXXX")
  tar -xf "$file" -C "$work" || die "$file does not unpack"
  rm -rf "$into"
  mv "$work"/*/ "$into"
  rm -rf "$work"
  echo "$sum" >"$into/.sha256"
}

# Applies the patches of the build at hand to its source, which is copied first so that the unpacked one stays as it
# came.
apply_patches() {
  local patch
  cp -a "$source" source
  source=$PWD/source
  for patch in "$ROOT/scripts/setup.d/windows/$name"-*.patch; do
    patch -d "$source" -p1 --quiet --forward <"$patch" || die "$patch does not apply"
  done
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
