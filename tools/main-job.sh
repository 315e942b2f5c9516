#!/usr/bin/env bash
# Builds the plug-in and its host tool, then runs the tool on the plug-in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/tools/setup.sh"
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAM_BUILD_TESTS=OFF >/dev/null
ninja -C build/main camtool >/dev/null
build/main/tools/camtool/camtool "$@"
