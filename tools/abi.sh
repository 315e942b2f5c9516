#!/usr/bin/env bash
# The binary interface baselines in abi/: the plug-in's, read with the camera headers shared with
# the host, and the runtime's, read with its public headers.
#   tools/abi.sh update [BUILD_DIR]   writes the baselines from BUILD_DIR's libraries
#   tools/abi.sh check [BUILD_DIR]    compares BUILD_DIR's libraries with the baselines (abidiff)
# BUILD_DIR defaults to build/gcc. check exits 0 when nothing changed, else with abidiff's status
# after its report.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-}
build=${2:-$root/build/gcc}
[[ $mode == update || $mode == check ]] || { echo "usage: tools/abi.sh update|check [BUILD_DIR]" >&2; exit 2; }

# Library in the build tree, its public headers, its baseline.
libraries=(
  "camera/cam.VXN.r264kvn.so camera/include/camera abi/cam.VXN.r264kvn.abi"
  "bounded/libbounded.so.1 bounded/include/bounded abi/libbounded.so.1.abi"
)
# Only what the headers declare, with no paths of the machine or tree that built it, and type ids
# that do not renumber when a type is added.
dump_options=(--drop-private-types --drop-undefined-syms --no-corpus-path --no-comp-dir-path --short-locs
  --type-id-style hash)

status=0
for entry in "${libraries[@]}"; do
  read -r library headers baseline <<<"$entry"
  if [[ $mode == update ]]; then
    abidw "${dump_options[@]}" --headers-dir "$root/$headers" --out-file "$root/$baseline" "$build/$library"
    echo "abi: wrote $baseline from $build/$library"
  else
    rc=0
    # No header filter here: the baseline names files without their folders, so a filter by
    # folder would take all of its types for private and hide their changes.
    abidiff "$root/$baseline" "$build/$library" || rc=$?
    # A virtual operation whose parameter type changed in its slot counts as harmless, yet breaks
    # a host built against the old one: so the harmless changes are compared too.
    if [[ $rc -eq 0 ]]; then
      abidiff --harmless "$root/$baseline" "$build/$library" || rc=$?
    fi
    if [[ $rc -ne 0 ]]; then
      echo "abi: $build/$library differs from $baseline (abidiff status $rc)" >&2
      status=$rc
    fi
  fi
done
exit $status
