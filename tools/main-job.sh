#!/usr/bin/env bash
# Builds the plug-in and its host tool and inspects a module record with the
# plug-in's own log lines shown: the FILEs named, or else a fresh sample.
# Options are passed on to `camtool inspect` (for example --json or
# --sensor-name NAME). Standard output carries only the report; the build's
# progress and camtool's status lines go to standard error.
set -euo pipefail
# The caller's folder stays the current one, so FILE and --plugin PATH name what they name there.
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" main >&2
log=$root/build/main.log
mkdir -p "$root/build"
if ! { cmake -S "$root" -B "$root/build/main" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAM_BUILD_TESTS=OFF \
  && ninja -C "$root/build/main" camtool; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "main-job: the build failed (log: $log)" >&2
  exit 1
fi
camtool=$root/build/main/tools/camtool/camtool

# The words that are not options, nor the values of options that take one, are files.
files=0
expect_value=0
for arg in "$@"; do
  if [[ $expect_value -eq 1 ]]; then
    expect_value=0
  elif [[ "$arg" == --sensor-name || "$arg" == --plugin ]]; then
    expect_value=1
  elif [[ "$arg" != -* || "$arg" == - ]]; then
    files=$((files + 1))
  fi
done
if [[ $files -eq 0 ]]; then
  "$camtool" sample "$root/build/main/sample.bin"
  set -- "$@" "$root/build/main/sample.bin"
fi
exec "$camtool" inspect --log "$@"
