#!/usr/bin/env bash
# command_line.sh TESSLIN SCENARIO — the executable's own arguments: help, and every wrong argument
# ending with status 2 and a message that names it, before anything runs.
set -uo pipefail
tesslin=$1 scenario=$2
failures=0
expect() {  # expect STATUS TEXT ARGS…
  local status=$1 text=$2; shift 2
  local out rc
  out=$("$tesslin" "$@" 2>&1); rc=$?
  if [ "$rc" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: tesslin $* gave status $rc (wanted $status) and printed:"; echo "$out" | head -5
    failures=$((failures + 1))
  fi
}
expect 0 "Scenes in this build:" --help
expect 0 "1  Gameplay" -h
expect 0 "2  AdTest" --help
expect 2 "--bogus" --bogus
expect 2 "extra" --scenario "$scenario" extra
expect 2 "--seed" --scenario "$scenario" --seed
expect 2 "whole number" --scenario "$scenario" --seed ""
expect 2 "not -1" --scenario "$scenario" --seed -1
expect 2 "not 12abc" --scenario "$scenario" --seed 12abc
expect 2 "not 10x" --scenario "$scenario" --window 10x
expect 2 "not 9x9" --scenario "$scenario" --window 9x9
expect 2 "below 2^64" --scenario "$scenario" --seed 18446744073709551616
expect 2 "--screenshot takes a path" --screenshot "" --window 540x960
expect 2 "--faults is for --autoplay" --scenario "$scenario" --faults x.json
expect 2 "cannot read" --scenario /nonexistent/script.scn
profiles="$(dirname "$scenario")/../driver/profiles"
expect 2 '"consent.region": expected "eea" or "other"' --scenario "$scenario" --sim-profile "$profiles/broken.json"
expect 2 "cannot be read" --scenario "$scenario" --sim-profile /nonexistent/profile.json
expect 0 "passed, 0 failed" --scenario "$scenario" --sim-profile "$profiles/small-offline-device.json"
expect 0 "passed, 0 failed" --scenario "$scenario" --seed 7
[ "$failures" -eq 0 ] && echo "command line: every case as expected"
exit $((failures > 0))
