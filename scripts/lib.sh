# Shared by scripts/run and scripts/test: installing what is missing, and building.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

say() { printf '%s\n' "$*" >&2; }

# as_root CMD...: runs CMD as root, through sudo when needed; fails when neither is possible.
as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then sudo "$@"
  else return 1
  fi
}

# need_packages PKG...: installs the Debian packages that are missing (a :i386 suffix adds that
# architecture first). Where it cannot install, prints the command that would and stops.
need_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local add_i386=
  for pkg in "${missing[@]}"; do
    case $pkg in *:i386) dpkg --print-foreign-architectures | grep -qx i386 || add_i386=1 ;; esac
  done
  say "Installing: ${missing[*]}"
  if ! { { [ -z "$add_i386" ] || as_root dpkg --add-architecture i386; } &&
         as_root apt-get update -qq &&
         as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null; }; then
    say "Cannot install the packages. Run this, then try again:"
    [ -n "$add_i386" ] && say "  sudo dpkg --add-architecture i386 && sudo apt-get update"
    say "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}

# build DIR CMAKE-ARGS...: configures and builds the project into DIR.
build() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)" -- --no-print-directory >/dev/null
}

base_packages=(cmake g++ make libsdl2-dev)
