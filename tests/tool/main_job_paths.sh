#!/usr/bin/env bash
# tools/main-job.sh takes FILE and --plugin PATH relative to the caller's
# folder. The script runs in a copy of its tree whose setup, build tools and
# camtool are stand-ins; the camtool stand-in fails on any path that names no
# file from where it runs. The README's install and man-page commands name the
# build tree the main job leaves.
set -euo pipefail
source_dir=$1

tree=$(grep -o -- '-B "$root/build/[A-Za-z0-9_-]*"' "$source_dir/tools/main-job.sh" | grep -o 'build/[A-Za-z0-9_-]*')
for command in "cmake --install $tree " "man -l $tree/tools/camtool/camtool.1"; do
  grep -qF -- "$command" "$source_dir/README.md" || {
    echo "README.md lacks \"$command\" for the main job's tree ${tree:-(not found in tools/main-job.sh)}" >&2
    exit 1
  }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
repo=$work/repo
mkdir -p "$repo/tools" "$repo/build/main/tools/camtool" "$work/bin" "$work/caller/records"
cp "$source_dir/tools/main-job.sh" "$repo/tools/"
for stand_in in "$repo/tools/setup.sh" "$work/bin/cmake" "$work/bin/ninja"; do
  printf '#!/bin/sh\nexit 0\n' >"$stand_in"
done
cat >"$repo/build/main/tools/camtool/camtool" <<'TOOL'
#!/usr/bin/env bash
[[ $1 == inspect ]] || exit 0 # the sample main-job writes when given no FILE
shift
for arg; do
  [[ $arg == -* || -e $arg ]] || { echo "camtool stand-in: no file $arg in $PWD" >&2; exit 1; }
done
echo "inspect $*"
TOOL
chmod +x "$repo/tools/setup.sh" "$work/bin/cmake" "$work/bin/ninja" "$repo/build/main/tools/camtool/camtool"
touch "$work/caller/a.bin" "$work/caller/records/b.bin" "$work/caller/p.so"
cd "$work/caller"
out=$(PATH=$work/bin:$PATH ../repo/tools/main-job.sh --json a.bin --plugin p.so records/b.bin)
[[ $out == "inspect --log --json "*a.bin" --plugin "*p.so" "*records/b.bin ]] || {
  echo "main-job passed on: $out" >&2
  exit 1
}
