#!/usr/bin/env bash
# Programs marked BTI run with BTI enforced: under an emulated CPU that has it, with the
# program's code guarded (bti_guard.so), the probe runs, its stray indirect branch faults
# (so the guard is real), the entry the loader jumps to is a landing pad for jumps, and
# camtool, where it is marked, prints its version.
#   branch_protection.sh PROCESSOR SYSROOT READELF OBJDUMP GUARD PROBE CAMTOOL
set -uo pipefail
processor=$1 sysroot=$2 readelf=$3 objdump=$4 guard=$5 probe=$6 camtool=$7
if [[ $processor != aarch64 ]]; then
  echo "skipped: the build is for $processor, and BTI is aarch64's"
  exit 77
fi
if [[ $sysroot == none ]]; then
  echo "skipped: not the device build, whose start files carry the mark"
  exit 77
fi
fail() {
  echo "FAIL: $*"
  exit 1
}
marked() { "$readelf" -n "$1" | grep -q 'AArch64 feature: BTI, PAC'; }
run() { qemu-aarch64 -cpu max -L "$sysroot" -E LD_PRELOAD="$guard" "$@"; }

marked "$probe" || fail "$probe is not marked BTI and PAC: $("$readelf" -n "$probe")"
entry=$("$readelf" -h "$probe" | sed -n 's/^ *Entry point address: *//p')
"$objdump" -d --start-address="$entry" --stop-address=$((entry + 4)) "$probe" | grep -qP '\tbti\tj$' ||
  fail "the entry of $probe ($entry) is no landing pad for jumps"
[[ $(run "$probe" call) == "call 0" ]] || fail "the probe's indirect call to a landing pad failed"
run "$probe" stray 2>/dev/null
status=$?
[[ $status -eq 132 ]] || fail "a stray indirect branch in the guarded probe ended with $status, not SIGILL"
if ! marked "$camtool"; then
  echo "camtool is not marked BTI and PAC (built without -mbranch-protection=standard): its run is left out"
  exit 0
fi
version=$(run "$camtool" --version) || fail "camtool --version under BTI: status $?"
echo "$version"
