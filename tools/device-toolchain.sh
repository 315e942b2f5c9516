#!/usr/bin/env bash
# The device toolchain: clang for aarch64-linux-musl with a sysroot of musl
# (headers, start files, libc.a, libc.so, which is also its loader) and the
# Linux kernel headers, LLVM's compiler runtime (builtins, crtbegin/crtend) in
# place of libgcc, and libunwind, libc++abi and libc++ built for musl from
# Debian's llvm-toolchain-14 source package: one libc++.so.1 that carries the
# other two, and static archives. Wrapper compilers hold every flag, so any
# build (or a test that runs the compiler itself) compiles for the device.
#
#   device-toolchain.sh dir      print the toolchain's folder
#   device-toolchain.sh missing  print what the build needs and lacks (one per line)
#   device-toolchain.sh build    build it unless it is whole; needs no root
#
# The folder lies outside the clone and is named after what the toolchain is
# built from (package versions and this script), so a second run costs
# nothing; its stamp is written last, so a half-built toolchain is never used.
set -euo pipefail
self=$(readlink -f "$0")
start_src=$(dirname "$self")/device-start
llvm_source=llvm-toolchain-14
musl_triple=aarch64-linux-musl
cross_ld=/usr/bin/aarch64-linux-gnu-ld
# Packages whose files go into the toolchain; their versions name it.
inputs=(clang-14 musl:arm64 musl-dev:arm64 linux-libc-dev-arm64-cross binutils-aarch64-linux-gnu)

version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null; }
source_version() { dpkg-query -W -f='${source:Version}' clang-14 2>/dev/null; }

key() {
  local p
  {
    for p in "${inputs[@]}"; do echo "$p $(version "$p")"; done
    sha256sum <"$self"
    cat "$start_src"/* | sha256sum
  } | sha256sum | cut -c1-16
}

# Root's toolchain under /var/cache serves every user; a user builds one in their own cache.
base() {
  if [[ -n ${CAM_DEVICE_TOOLCHAIN_CACHE:-} ]]; then
    echo "$CAM_DEVICE_TOOLCHAIN_CACHE"
  elif [[ $(id -u) -eq 0 || -f /var/cache/cam-device-toolchain/$(key)/stamp ]]; then
    echo /var/cache/cam-device-toolchain
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/cam-device-toolchain"
  fi
}

missing() {
  local p
  for p in "${inputs[@]}" cmake ninja-build xz-utils; do
    [[ -n $(version "$p") ]] || echo "Debian package $p"
  done
  [[ -n $(source_version) ]] &&
    apt-cache showsrc --only-source "$llvm_source" 2>/dev/null | grep -qx "Version: $(source_version)" ||
    echo "the source package $llvm_source $(source_version) (a deb-src entry beside the deb entry of /etc/apt/sources.list.d/debian.sources, then apt-get update)"
}

# step NAME COMMAND...: runs one step of the build with its output in its own log.
step() {
  local name=$1
  shift
  echo "device toolchain: $name" >&2
  if ! "$@" >"$work/$name.log" 2>&1; then
    echo "setup: the device toolchain's step '$name' failed (log: $work/$name.log)" >&2
    exit 1
  fi
}

fetch_sources() (
  mkdir -p "$work/src"
  cd "$work/src"
  apt-get source --download-only -qq "$llvm_source=$(source_version)"
  # Only the runtimes and the CMake modules they use; the whole tree is ten times larger.
  tar -xJf ./*.orig.tar.xz --strip-components=1 --wildcards \
    '*/runtimes/*' '*/libcxx/*' '*/libcxxabi/*' '*/libunwind/*' '*/compiler-rt/*' '*/llvm/cmake/*' \
    '*/llvm/utils/*' '*/cmake/*'
  rm -f ./*.tar.xz ./*.dsc
)

make_sysroot() {
  local root=$tc/sysroot uapi
  mkdir -p "$root/usr/include" "$root/usr/lib" "$root/lib" "$root/etc"
  cp -a "/usr/include/$musl_triple/." "$root/usr/include/"
  # The kernel's headers: an architecture-all package, so no arm64 C library comes with it.
  for uapi in $(dpkg -L linux-libc-dev-arm64-cross | sed -nE 's|^/usr/aarch64-linux-gnu/include/([^/]+)$|\1|p'); do
    cp -a "/usr/aarch64-linux-gnu/include/$uapi" "$root/usr/include/"
  done
  cp -a "/usr/lib/$musl_triple/." "$root/usr/lib/"
  rm -f "$root/usr/lib/musl-gcc.specs"
  cp "$(readlink -f /lib/ld-musl-aarch64.so.1)" "$root/usr/lib/libc.so"
  ln -s ../usr/lib/libc.so "$root/lib/ld-musl-aarch64.so.1"
  # musl's loader reads its search path from here; under `qemu-aarch64 -L` a missing file
  # would let it read the host's, which lacks the sysroot's /usr/lib.
  printf '%s\n' /lib /usr/local/lib /usr/lib >"$root/etc/ld-musl-aarch64.path"
  # An empty GCC installation keeps clang from the GNU cross toolchain and glibc's headers.
  mkdir -p "$tc/no-gcc"
  # clang's own headers, with the compiler runtime built here beside them.
  mkdir -p "$tc/resource/lib/linux"
  ln -s "$(clang -print-resource-dir)/include" "$tc/resource/include"
}

# The C and C++ wrappers: compile flags on every command, link flags where it links.
write_wrapper() {
  local name=$1 driver=$2 compile=$3 link=$4
  cat >"$tc/bin/$name" <<EOF
#!/bin/sh
# $driver for the device ($musl_triple, musl, LLVM's runtimes), made by tools/device-toolchain.sh.
tc=\$(cd "\$(dirname "\$0")/.." && pwd)
for arg; do
  case \$arg in
  -c | -S | -E | -M | -MM | -fsyntax-only) exec $driver $compile "\$@" ;;
  esac
done
# A link, perhaps with compiling: the compile-only flags may go unused there.
exec $driver $compile $link -Wno-unused-command-line-argument "\$@"
EOF
  chmod +x "$tc/bin/$name"
}

make_wrappers() {
  mkdir -p "$tc/bin"
  local clang_dir common link
  clang_dir=$(dirname "$(readlink -f "$(command -v clang)")")
  common="--target=$musl_triple --sysroot=\"\$tc/sysroot\" --gcc-toolchain=\"\$tc/no-gcc\" -resource-dir=\"\$tc/resource\""
  # libc++.so.1 carries the unwinder, so no unwind library is linked beside it.
  link="--rtlib=compiler-rt --unwindlib=none --ld-path=$cross_ld"
  write_wrapper $musl_triple-clang "$clang_dir/clang" "$common" "$link"
  # The host's libc++ headers come first unless they are switched off.
  write_wrapper $musl_triple-clang++ "$clang_dir/clang++" \
    "$common -nostdinc++ -isystem \"\$tc/sysroot/usr/include/c++/v1\"" "$link -stdlib=libc++"
}

# musl's crti.o and crtn.o frame an empty _init and _fini, which nothing here needs (constructors
# run from .init_array, crtbegin's included) and which, lacking a GNU property note, would strip
# the branch-protection property (BTI, PAC) from every library linked with them. Their stand-ins
# hold only that note, so a library is marked exactly when all of its own objects are. musl's
# Scrt1.o, crt1.o and rcrt1.o lack the note too, and their entry has no landing pad for the
# loader's indirect jump: ours (tools/device-start) have both; rcrt1.o, for static PIE, first
# relocates the program.
make_start_files() {
  local lib=$tc/sysroot/usr/lib cc=$tc/bin/$musl_triple-clang
  local flags=(-O2 -fPIC -ffreestanding -fno-stack-protector -mbranch-protection=standard)
  "$cc" -c "$start_src/property-note.s" -o "$lib/crti.o"
  cp "$lib/crti.o" "$lib/crtn.o"
  "$cc" -c "${flags[@]}" "$start_src/start.S" -o "$work/entry.o"
  "$cc" -c "${flags[@]}" "$start_src/start.c" -o "$work/start.o"
  "$cc" -c "${flags[@]}" -DSELF_RELOCATE "$start_src/start.c" -o "$work/start-relocating.o"
  "$cc" -c "${flags[@]}" "$start_src/relocate.c" -o "$work/relocate.o"
  "$cross_ld" -r "$work/entry.o" "$work/start.o" -o "$lib/Scrt1.o"
  cp "$lib/Scrt1.o" "$lib/crt1.o"
  "$cross_ld" -r "$work/entry.o" "$work/start-relocating.o" "$work/relocate.o" -o "$lib/rcrt1.o"
}

# CMake options shared by the two builds below.
cross_options() {
  echo -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_PROCESSOR=aarch64 \
    -DCMAKE_C_COMPILER="$tc/bin/$musl_triple-clang" -DCMAKE_CXX_COMPILER="$tc/bin/$musl_triple-clang++" \
    -DCMAKE_ASM_COMPILER="$tc/bin/$musl_triple-clang" \
    -DCMAKE_C_COMPILER_TARGET=$musl_triple -DCMAKE_CXX_COMPILER_TARGET=$musl_triple \
    -DCMAKE_ASM_COMPILER_TARGET=$musl_triple \
    -DCMAKE_AR=/usr/bin/aarch64-linux-gnu-ar -DCMAKE_RANLIB=/usr/bin/aarch64-linux-gnu-ranlib \
    -DCMAKE_NM=/usr/bin/aarch64-linux-gnu-nm -DCMAKE_OBJCOPY=/usr/bin/aarch64-linux-gnu-objcopy \
    -DCMAKE_STRIP=/usr/bin/aarch64-linux-gnu-strip -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
    "-DCMAKE_C_FLAGS=-mbranch-protection=standard" "-DCMAKE_CXX_FLAGS=-mbranch-protection=standard" \
    "-DCMAKE_ASM_FLAGS=-mbranch-protection=standard"
}

configure_builtins() {
  # No compiler runtime exists yet, so CMake's checks build static libraries, not programs.
  # shellcheck disable=SC2046
  cmake -S "$work/src/compiler-rt" -B "$work/compiler-rt" $(cross_options) \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_INSTALL_PREFIX="$tc/resource" \
    -DLLVM_CMAKE_DIR=/usr/lib/llvm-14/lib/cmake/llvm -DLLVM_CONFIG_PATH= \
    -DCOMPILER_RT_DEFAULT_TARGET_ONLY=ON -DLLVM_ENABLE_PER_TARGET_RUNTIME_DIR=OFF \
    -DCOMPILER_RT_BUILD_BUILTINS=ON -DCOMPILER_RT_BUILD_CRT=ON -DCOMPILER_RT_BUILD_SANITIZERS=OFF \
    -DCOMPILER_RT_BUILD_XRAY=OFF -DCOMPILER_RT_BUILD_LIBFUZZER=OFF -DCOMPILER_RT_BUILD_PROFILE=OFF \
    -DCOMPILER_RT_BUILD_MEMPROF=OFF -DCOMPILER_RT_BUILD_ORC=OFF
}

configure_runtimes() {
  # libc++ does not exist before it is built: the compiler check links without it.
  # shellcheck disable=SC2046
  cmake -S "$work/src/runtimes" -B "$work/runtimes" $(cross_options) \
    -DCMAKE_INSTALL_PREFIX="$tc/sysroot/usr" -DCMAKE_EXE_LINKER_FLAGS=-nostdlib++ \
    -DLLVM_ENABLE_RUNTIMES="libunwind;libcxxabi;libcxx" -DLLVM_INCLUDE_TESTS=OFF \
    -DLIBCXX_INCLUDE_TESTS=OFF -DLIBCXXABI_INCLUDE_TESTS=OFF -DLIBUNWIND_INCLUDE_TESTS=OFF \
    -DLIBCXX_INCLUDE_BENCHMARKS=OFF -DLIBCXX_INCLUDE_DOCS=OFF \
    -DLIBCXX_HAS_MUSL_LIBC=ON -DLIBCXX_CXX_ABI=libcxxabi -DLIBCXX_USE_COMPILER_RT=ON \
    -DLIBCXXABI_USE_COMPILER_RT=ON -DLIBUNWIND_USE_COMPILER_RT=ON -DLIBCXXABI_USE_LLVM_UNWINDER=ON \
    -DLIBUNWIND_ENABLE_SHARED=OFF \
    -DLIBCXX_ENABLE_STATIC_ABI_LIBRARY=ON -DLIBCXX_STATICALLY_LINK_ABI_IN_SHARED_LIBRARY=ON \
    -DLIBCXX_STATICALLY_LINK_ABI_IN_STATIC_LIBRARY=ON \
    -DLIBCXXABI_ENABLE_STATIC_UNWINDER=ON -DLIBCXXABI_STATICALLY_LINK_UNWINDER_IN_STATIC_LIBRARY=ON \
    -DLIBCXXABI_STATICALLY_LINK_UNWINDER_IN_SHARED_LIBRARY=ON
}

# libc++abi's own shared library is a by-product: libc++.so.1 carries it, as on the device.
install_runtimes() {
  cmake --build "$work/runtimes" -j "$jobs" --target install
  rm -f "$tc"/sysroot/usr/lib/libc++abi.so*
}

build() {
  [[ -f $tc/stamp ]] && return 0
  local lacking
  lacking=$(missing)
  if [[ -n $lacking ]]; then
    echo "setup: the device toolchain needs: $(paste -sd';' <<<"$lacking" | sed 's/;/; /g')" >&2
    exit 1
  fi
  rm -rf "$tc" "$work"
  mkdir -p "$work" "$tc"
  local jobs=${JOBS:-$(nproc)} start=$SECONDS
  echo "device toolchain: building $tc (-j$jobs)" >&2
  step sources fetch_sources
  step sysroot make_sysroot
  step wrappers make_wrappers
  step start-files make_start_files
  step builtins-configure configure_builtins
  step builtins-build cmake --build "$work/compiler-rt" -j "$jobs" --target install
  step runtimes-configure configure_runtimes
  step runtimes-build install_runtimes
  rm -rf "$work"
  echo "$(key) built in $((SECONDS - start)) s with -j$jobs" >"$tc/stamp"
  echo "device toolchain: $(cat "$tc/stamp")" >&2
  prune_others
}

# Toolchains built from other inputs are out of date once this one is whole; a build tree that
# still names one is configured afresh by tools/test-all.sh.
prune_others() {
  local other
  for other in "$(dirname "$tc")"/*/stamp; do
    [[ -f $other && $(dirname "$other") != "$tc" ]] && rm -rf "$(dirname "$other")"
  done
  return 0
}

tc="$(base)/$(key)"
work="$tc.build"
case ${1:-} in
dir) echo "$tc" ;;
missing) missing ;;
build)
  # A whole toolchain is only read: root's serves a user who could not lock it.
  [[ -f $tc/stamp ]] && exit 0
  mkdir -p "$(dirname "$tc")"
  # Two setups at once build it once.
  exec 9>"$tc.lock"
  flock 9
  build
  ;;
*)
  echo "usage: $0 dir | missing | build" >&2
  exit 2
  ;;
esac
