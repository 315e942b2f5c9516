#!/usr/bin/env bash
# Builds and tests the whole product: a format check, then the suite built
# five ways (GCC; GCC with AddressSanitizer and UndefinedBehaviorSanitizer;
# aarch64 cross build under qemu; clang++ with libc++; the device's pairing,
# aarch64 with libc++, under qemu), the multi-threaded tests under
# ThreadSanitizer, the runtime alone on musl (natively and aarch64 under qemu)
# with its C tests, short runs of every fuzz target, then clang-tidy.
# Arguments name a subset of the builds; the default is all of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/tools/setup.sh"

jobs=${JOBS:-$(nproc)}
builds=("$@")
[[ ${#builds[@]} -eq 0 ]] && builds=(gcc asan aarch64 libcxx device tsan musl musl-aarch64)
gtest_src=-DCAM_GTEST_SOURCE=/usr/src/googletest
declare -A config=(
  [gcc]="-DCAM_BUILD_BENCH=ON"
  [asan]="-DCAM_SANITIZE=ON"
  [aarch64]="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/aarch64-linux-gnu.cmake $gtest_src"
  [libcxx]="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/clang-libcxx.cmake $gtest_src"
  [device]="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/aarch64-libcxx.cmake $gtest_src"
  [tsan]="-DCAM_TSAN=ON"
  [musl]="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/musl-x86_64.cmake"
  [musl-aarch64]="-DCMAKE_TOOLCHAIN_FILE=$root/cmake/toolchains/musl-aarch64.cmake"
)
# The musl runs build the runtime alone with its C tests, not the whole product.
declare -A project=([musl]=tests/bounded/libc [musl-aarch64]=tests/bounded/libc)
# The ThreadSanitizer build runs the tests that use several threads.
declare -A selection=([tsan]="-L threads")
# Sanitizer reports fail the test that triggered them.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

sources() { git ls-files -- camera bounded platform tools tests bench fuzz | grep -E '\.(c|cpp|h)$'; }

echo "== format check"
sources | xargs clang-format --dry-run -Werror

passed=0
failed=0
summary=()
for name in "${builds[@]}"; do
  [[ -n "${config[$name]+x}" ]] || { echo "unknown build: $name" >&2; exit 2; }
  dir="build/$name"
  mkdir -p "$dir"
  start=$SECONDS
  echo "== build $name"
  # shellcheck disable=SC2086
  cmake -S "${project[$name]:-.}" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAM_WERROR=ON ${config[$name]} >"$dir.configure.log" 2>&1 \
    || { cat "$dir.configure.log"; exit 1; }
  ninja -C "$dir" -j "$jobs"
  log="$dir.ctest.log"
  status=0
  (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 600 ${selection[$name]:-}) >"$log" 2>&1 || status=1
  grep -E -v '^ *(Start +[0-9]+|[0-9]+/[0-9]+ Test +#)' "$log" || true
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" || true)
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
  # Naming warnings are shown but are not errors yet: some names in the families await renaming.
  git ls-files -- camera bounded platform tools | grep -E '\.(c|cpp)$' \
    | xargs -P "$jobs" -n 4 clang-tidy -p build/gcc --quiet --warnings-as-errors='*,-readability-identifier-naming' \
      >"$log" 2>&1 || status=1
  # Everything but the per-file counts, which say nothing on their own.
  grep -E -v '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? (generated|treated as errors)\.$' "$log" || true
  naming=$(grep 'readability-identifier-naming' "$log" | sed -E 's|/[^/ ]+/\.\./|/|g' | sort -u | wc -l)
  if [[ $status -ne 0 ]]; then
    printf '%s\n' "${summary[@]}"
    echo "clang-tidy failed"
    exit 1
  fi
  summary+=("clang-tidy: no errors, $naming naming warnings")
fi

printf '%s\n' "${summary[@]}"
echo "total: $passed passed, $failed failed"
