#!/usr/bin/env bash
# Builds the plug-in and its host tool, writes a fresh sample module record and
# inspects it with the plug-in's own log lines shown. Arguments are passed on to
# `camtool inspect` (for example --json or --sensor-name NAME).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/tools/setup.sh"
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAM_BUILD_TESTS=OFF >/dev/null
ninja -C build/main camtool >/dev/null
camtool=build/main/tools/camtool/camtool
"$camtool" sample build/main/sample.bin
"$camtool" inspect --log "$@" build/main/sample.bin
