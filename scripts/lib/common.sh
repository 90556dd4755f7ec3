# Shared by the scripts in this folder. Source it; it leaves the shell at the top of the checkout.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
CACHE=$HOME/.cache/tarvikvpn
JOBS=${JOBS:-$(nproc)}
cd "$ROOT"

say() { printf '==> %s\n' "$*"; }

die() {
  printf 'error: %s\n' "$*" >&2
  exit 1
}

as_root() { if ((EUID == 0)); then "$@"; else sudo "$@"; fi; }

# Installs the Debian packages that a list file names, unless all of them are there.
install_packages() {
  local package missing=()
  for package in $(sed 's/#.*//' "$1"); do
    [[ $(dpkg-query -Wf '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  say "installing ${missing[*]}"
  as_root apt-get update -qq
  # Runlevel 1 keeps the packages from starting their services: tests start their own.
  as_root env DEBIAN_FRONTEND=noninteractive RUNLEVEL=1 \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Unpacks a Debian source package into $CACHE/src/NAME, once. The argument is NAME or NAME=VERSION.
# The list of source archives is a private copy, so the system's own apt settings stay as they are.
fetch_source() {
  local name=${1%%=*} apt=$CACHE/apt work
  [[ -d $CACHE/src/$name ]] && return 0
  say "fetching the source of $name"
  local options=(-qq -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt/parts"
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)")
  if [[ -z ${source_lists_ready:-} ]]; then
    mkdir -p "$apt"/{parts,lists/partial,cache} "$CACHE/src"
    { cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } |
      sed -n 's/^deb /deb-src /p' >"$apt/sources.list"
    for list in /etc/apt/sources.list.d/*.sources; do
      [[ ! -e $list ]] || sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt/parts/${list##*/}"
    done
    apt-get "${options[@]}" update
    source_lists_ready=1
  fi
  work=$(mktemp -d "$CACHE/src/.unpack.XXXXXX")
  # The newest source of a package with security updates is sometimes missing from the archive.
  if ! (cd "$work" && { apt-get "${options[@]}" source "$1" || apt-get "${options[@]}" source "$name/bookworm"; }) >/dev/null
  then
    rm -rf "$work"
    die "the source package $name is not to be had"
  fi
  mv "$work"/*/ "$CACHE/src/$name"
  rm -rf "$work"
}

# Runs a Python module against the release build, in namespaces of its own: it may make adapters and routes
# but sees nothing of the host's network, and whatever it has started ends with it.
run_isolated() {
  local isolate=(unshare --net --mount-proc --pid --kill-child)
  ((EUID == 0)) || isolate+=(--map-root-user)
  "${isolate[@]}" true || die "this user may not make namespaces here; try again as root"
  [[ -r /dev/net/tun && -w /dev/net/tun ]] || die "this user may not open /dev/net/tun; try again as root"
  PATH=$PATH:/usr/sbin:/sbin PYTHONPATH=$ROOT/tools TARVIK_BIN=$ROOT/build/release/bin \
    setpriv --pdeathsig KILL "${isolate[@]}" /usr/bin/python3 -u -m "$@"
}

# Configures a preset and builds the named targets, or all of them.
build() {
  local preset=$1
  shift
  say "building $preset"
  cmake --preset "$preset" --log-level=WARNING >/dev/null
  ninja -C "build/$preset" -j "$JOBS" --quiet "$@"
}
