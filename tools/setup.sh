#!/usr/bin/env bash
# Installs what the builds need: the Debian packages of tools/packages.txt, and
# the arm64 packages of tools/device-packages.txt unpacked (not installed) into
# build/device-sysroot for the device build. As root it installs whatever is
# missing; otherwise it names every missing piece in one message and stops.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sysroot=$(dirname "$here")/build/device-sysroot
# The sysroot records the packages unpacked into it; a changed list unpacks again.
stamp=$sysroot/.packages

names() { grep -E -v '^[[:space:]]*(#|$)' "$1"; }
# A name without ":arch" means the native architecture (or an "all" package),
# whatever copies of other architectures are installed beside it.
native=$(dpkg --print-architecture)
installed() {
  local arch=$native
  [[ $1 == *:* ]] && arch=${1#*:}
  dpkg-query -W -f='${Architecture} ${Status}\n' "$1" 2>/dev/null | grep -Eqx "($arch|all) install ok installed"
}

missing=()
while read -r name; do
  installed "$name" || missing+=("$name")
done < <(names "$here/packages.txt")
need_arch=0
if printf '%s\n' "${missing[@]}" | grep -q ':arm64$' && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  need_arch=1
fi
need_sysroot=0
cmp -s "$stamp" <(names "$here/device-packages.txt") || need_sysroot=1
[[ ${#missing[@]} -eq 0 && $need_sysroot -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  pieces=()
  [[ $need_arch -eq 1 ]] && pieces+=("the arm64 package architecture (dpkg --add-architecture arm64)")
  [[ ${#missing[@]} -gt 0 ]] && pieces+=("Debian packages ${missing[*]}")
  [[ $need_sysroot -eq 1 ]] && pieces+=("the device sysroot $sysroot ($(names "$here/device-packages.txt" | tr '\n' ' ')unpacked with dpkg-deb -x)")
  printf -v list '%s; ' "${pieces[@]}"
  echo "setup: missing ${list%; }. Run tools/setup.sh as root to install them." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
[[ $need_arch -eq 1 ]] && dpkg --add-architecture arm64
apt-get update -qq
if [[ ${#missing[@]} -gt 0 ]]; then
  # An arm64 C library beside the cross toolchain's makes forking aarch64 programs hang under qemu.
  if apt-get install -s "${missing[@]}" | grep -q '^Inst libc6:arm64 '; then
    echo "setup: installing ${missing[*]} would bring libc6:arm64; not installing" >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
if [[ $need_sysroot -eq 1 ]]; then
  echo "setup: unpacking the device's libc++ into $sysroot"
  debs=$(mktemp -d)
  trap 'rm -rf "$debs"' EXIT
  mapfile -t device < <(names "$here/device-packages.txt")
  (cd "$debs" && apt-get download -qq -o APT::Sandbox::User=root "${device[@]}")
  rm -rf "$sysroot"
  mkdir -p "$sysroot"
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$sysroot"; done
  names "$here/device-packages.txt" >"$stamp"
fi
