#!/usr/bin/env bash
# Builds and tests the whole product: a format check, then the suite built
# five ways (GCC; GCC with AddressSanitizer and UndefinedBehaviorSanitizer;
# aarch64 cross build under qemu; clang++ with libc++; the device, aarch64 with
# musl and libc++, under qemu), the multi-threaded tests under
# ThreadSanitizer, the runtime alone on musl (natively and aarch64 under qemu)
# with its C tests, short runs of every fuzz target, then clang-tidy.
# Each build is a preset of CMakePresets.json; arguments name a subset of them, the default is
# all of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/tools/setup.sh" "$@"

jobs=${JOBS:-$(nproc)}
# A build's configure, build and test presets share its name and hold its options, its tests'
# selection and its sanitizer settings; its tree is build/NAME. The builds are the configure
# presets of CMakePresets.json alone, listed from a copy of it: a CMakeUserPresets.json beside it
# holds a developer's own, which are no builds of this command.
listing=$(mktemp -d)
cp CMakePresets.json "$listing"
mapfile -t presets < <(cmake -S "$listing" --list-presets=configure | sed -nE 's/^  "([^"]+)".*/\1/p')
rm -rf "$listing"
[[ ${#presets[@]} -gt 0 ]] || { echo "no configure presets in CMakePresets.json" >&2; exit 2; }
builds=("$@")
[[ ${#builds[@]} -eq 0 ]] && builds=("${presets[@]}")
for name in "${builds[@]}"; do
  printf '%s\n' "${presets[@]}" | grep -qxF -- "$name" || {
    echo "unknown build: $name (the builds: ${presets[*]})" >&2
    exit 2
  }
done

sources() { git ls-files -- camera bounded platform tools tests bench fuzz | grep -E '\.(c|cpp|h)$'; }

echo "== format check"
sources | xargs clang-format --dry-run -Werror

passed=0
failed=0
summary=()
for name in "${builds[@]}"; do
  dir="build/$name"
  mkdir -p build
  start=$SECONDS
  echo "== build $name"
  fresh=()
  # A tree configured from another source folder (the musl trees once were), or with a toolchain
  # file or compiler that is gone (the device build's once was another), starts afresh.
  if [[ -f $dir/CMakeCache.txt ]]; then
    # The toolchain file the tree was first configured with is the one CMakeSystem.cmake includes.
    toolchain=$(sed -nE 's/^include\("(.*)"\)$/\1/p' "$dir"/CMakeFiles/*/CMakeSystem.cmake 2>/dev/null | head -n 1)
    # So is the compiler it found (a device toolchain built anew lives in another folder).
    compiler=$(sed -nE 's/^set\(CMAKE_C_COMPILER "(.*)"\)$/\1/p' "$dir"/CMakeFiles/*/CMakeCCompiler.cmake 2>/dev/null |
      head -n 1)
    if ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$(pwd -P)" "$dir/CMakeCache.txt" ||
      [[ -n $toolchain && ! -f $toolchain ]] || [[ -n $compiler && ! -x $compiler ]]; then
      fresh=(--fresh)
    fi
  fi
  cmake --preset "$name" "${fresh[@]}" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  cmake --build --preset "$name" -j "$jobs"
  log="$dir.ctest.log"
  status=0
  ctest --preset "$name" -j "$jobs" >"$log" 2>&1 || status=1
  grep -E -v '^ *(Start +[0-9]+|[0-9]+/[0-9]+ Test +#)' "$log" || true
  # The last such line is ctest's own: a failing test's output may hold those of a nested run.
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  if [[ -n "$line" ]]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  else
    status=1
  fi
  summary+=("$name: ${line:-no test summary} ($((SECONDS - start)) s)")
  if [[ $status -ne 0 ]]; then
    printf '%s\n' "${summary[@]}"
    echo "build $name failed"
    exit 1
  fi
done

if [[ $# -eq 0 ]]; then
  echo "== fuzz (short runs)"
  start=$SECONDS
  "$root/tools/fuzz.sh" --short
  summary+=("fuzz: every target ran clean ($((SECONDS - start)) s)")
fi

if [[ -d build/gcc ]]; then
  echo "== clang-tidy"
  log=build/clang-tidy.log
  status=0
  git ls-files -- camera bounded platform tools | grep -E '\.(c|cpp)$' \
    | xargs -P "$jobs" -n 4 clang-tidy -p build/gcc --quiet --warnings-as-errors='*' \
      >"$log" 2>&1 || status=1
  # Everything but the per-file counts, which say nothing on their own.
  grep -E -v '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? (generated|treated as errors)\.$' "$log" || true
  if [[ $status -ne 0 ]]; then
    printf '%s\n' "${summary[@]}"
    echo "clang-tidy failed"
    exit 1
  fi
  summary+=("clang-tidy: no warnings")
fi

printf '%s\n' "${summary[@]}"
echo "total: $passed passed, $failed failed"
