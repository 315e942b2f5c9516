#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs every target over a
# working copy of its seed corpus, so that runs never grow the repository.
#
#   tools/fuzz.sh --short           each target for FUZZ_SHORT_SECONDS (15), two at a time
#   tools/fuzz.sh --long [SECONDS]  each target for SECONDS (600), FUZZ_JOBS (6) at a time
#   tools/fuzz.sh --long 600 input  only the named targets
#
# Exits non-zero on any finding. Reproducers go to build/fuzz/findings/<target>/,
# the log of each run to build/fuzz/logs/<target>.log; the last line of each log
# (executions, coverage "cov:" and features "ft:") is printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

mode=${1:-}
case "$mode" in
--short)
  seconds=${FUZZ_SHORT_SECONDS:-15}
  jobs=${FUZZ_JOBS:-2}
  shift
  ;;
--long)
  shift
  seconds=600
  if [[ $# -gt 0 && $1 =~ ^[0-9]+$ ]]; then
    seconds=$1
    shift
  fi
  jobs=${FUZZ_JOBS:-6}
  ;;
*)
  echo "usage: $0 --short | --long [SECONDS] [TARGET...]" >&2
  exit 2
  ;;
esac

dir=build/fuzz
mkdir -p "$dir"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCAM_FUZZ=ON -DCAM_BUILD_TESTS=OFF -DCAM_WERROR=ON >"$dir.configure.log" 2>&1 || {
  cat "$dir.configure.log"
  exit 1
}
ninja -C "$dir" -j "${JOBS:-8}" fuzzers

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for seeds in fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {
  local name=$1 work="$dir/corpus/$1" found="$dir/findings/$1"
  mkdir -p "$work" "$found" "$dir/logs"
  cp -n "fuzz/corpus/$name"/* "$work"/ 2>/dev/null || true
  local rc=0
  "$dir/fuzz/fuzz_$name" "$work" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$found/" >"$dir/logs/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$dir/logs/$name.status"
}

for name in "${targets[@]}"; do
  [[ -x "$dir/fuzz/fuzz_$name" ]] || { echo "no fuzz target: $name" >&2; exit 2; }
  while [[ $(jobs -rp | wc -l) -ge $jobs ]]; do
    wait -n || true
  done
  echo "== fuzz $name (${seconds} s)"
  rm -f "$dir/logs/$name.status"
  run "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
  state=ok
  [[ $(cat "$dir/logs/$name.status" 2>/dev/null) == 0 ]] || { state=FINDING; failed=1; }
  last=$(grep -E '^#[0-9]+' "$dir/logs/$name.log" | tail -1 || true)
  printf '%-8s %-7s %s\n' "$name" "$state" "$last"
  if [[ $state != ok ]]; then
    grep -E 'ERROR|SUMMARY|differs|artifact' "$dir/logs/$name.log" | head -5 | sed 's/^/    /'
  fi
done
exit $failed
