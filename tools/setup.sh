#!/usr/bin/env bash
# Makes sure that what a command of the project needs is there, and nothing more:
#   tools/setup.sh main         the packages the main job builds with
#   tools/setup.sh [BUILD...]   the packages of tools/packages.txt, and the device toolchain
#                               when the builds (all of them by default) include `device`
# Only installing packages and adding the deb-src entry the device toolchain's sources come
# from need root: as root they are done, otherwise everything missing is named in one message.
# The device toolchain (tools/device-toolchain.sh) is built by whoever runs this, root or not,
# into a cache outside the clone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
main_packages=(cmake ninja-build g++ nlohmann-json3-dev)

names() { grep -E -v '^[[:space:]]*(#|$)' "$1"; }
# A name without ":arch" means the native architecture (or an "all" package),
# whatever copies of other architectures are installed beside it.
native=$(dpkg --print-architecture)
installed() {
  local arch=$native
  [[ $1 == *:* ]] && arch=${1#*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null | grep -Eqx "($arch|all) install ok installed"
}

device=0
if [[ ${1:-} == main ]]; then
  wanted=("${main_packages[@]}")
else
  mapfile -t wanted < <(names "$here/packages.txt")
  if [[ $# -eq 0 ]] || printf '%s\n' "$@" | grep -qx device; then
    device=1
  fi
fi

missing=()
for name in "${wanted[@]}"; do
  installed "$name" || missing+=("$name")
done
need_arch=0
if printf '%s\n' "${missing[@]}" | grep -q ':arm64$' && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  need_arch=1
fi
# The device toolchain's sources come from a deb-src entry beside APT's deb entry, needed only
# while the toolchain is still to be built.
src_list=/etc/apt/sources.list.d/cam-deb-src.sources
need_src=0
if [[ $device -eq 1 && ! -f $("$here/device-toolchain.sh" dir)/stamp ]] &&
  ! grep -Eqs '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/*; then
  need_src=1
fi

if [[ ${#missing[@]} -gt 0 || $need_src -eq 1 ]]; then
  if [[ $(id -u) -ne 0 ]]; then
    pieces=()
    [[ $need_arch -eq 1 ]] && pieces+=("the arm64 package architecture (dpkg --add-architecture arm64)")
    [[ ${#missing[@]} -gt 0 ]] && pieces+=("Debian packages ${missing[*]}")
    [[ $need_src -eq 1 ]] && pieces+=("a deb-src entry for the device toolchain's sources ($src_list: \
/etc/apt/sources.list.d/debian.sources with Types: deb-src, then apt-get update)")
    printf -v list '%s; ' "${pieces[@]}"
    echo "setup: missing ${list%; }. Run tools/setup.sh as root to install them." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  [[ $need_arch -eq 1 ]] && dpkg --add-architecture arm64
  if [[ $need_src -eq 1 ]]; then
    echo "setup: adding $src_list"
    sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$src_list"
  fi
  apt-get update -qq
  if [[ ${#missing[@]} -gt 0 ]]; then
    # An arm64 C library beside the cross toolchain's makes forking aarch64 programs hang under qemu.
    if apt-get install -s "${missing[@]}" | grep -q '^Inst libc6:arm64 '; then
      echo "setup: installing ${missing[*]} would bring libc6:arm64; not installing" >&2
      exit 1
    fi
    echo "setup: installing ${missing[*]}"
    if ! apt-get install -y -qq "${missing[@]}" >/dev/null; then
      echo "setup: installing ${missing[*]} failed" >&2
      exit 1
    fi
  fi
fi

[[ $device -eq 1 ]] && "$here/device-toolchain.sh" build
exit 0
