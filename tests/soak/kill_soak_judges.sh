#!/usr/bin/env bash
# kill_soak_judges.sh KILL_SOAK FAKE_GAME — a launch that ends badly on its own (a status, a signal
# the harness did not send, a sanitizer report) fails the kill run, and the failure names the seed,
# the kill point, the replay and the game's last lines; a launch that plays until it is killed, or
# one that stops on a failed check of the play, passes.
set -u
kill_soak=$1
fake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# mode | exit status of kill_soak | text its output must hold (an extended regular expression)
cases=(
  "play|0|kills: 1,"
  "check-once|0|ended on their own: 1 \(1 on a failed check of the play\)"
  "status3|1|FAILED: seed [0-9]+, ran to its end, ended on its own with status 3"
  "asan|1|sanitizer: ==4242==ERROR: AddressSanitizer: heap-use-after-free"
  "ubsan|1|FAILED: seed [0-9]+, kill point [0-9]+:0 \(frame [0-9]+, 0 confirmed writes\), a sanitizer report"
  "segv|1|died of signal 11"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r mode want pattern <<<"$entry"
  # Seed 2 draws a first kill moment over 2 s away, so a launch that ends badly does so before it.
  out=$(KILL_SOAK_FAKE=$mode "$kill_soak" --tesslin "$fake" --scenario /dev/null --kills 1 --seed 2 \
        --max-acks 100000 --work "$work/$mode" 2>&1)
  got=$?
  problem=""
  [ "$got" -eq "$want" ] || problem="exit status $got, not $want"
  grep -Eq -- "$pattern" <<<"$out" || problem="$problem; no line matching: $pattern"
  if [ "$want" -eq 1 ]; then
    grep -q -- "| fake game: last words before the end" <<<"$out" || problem="$problem; no last lines of the game"
    grep -Eq -- "replay: .*kill_soak .*--replay [0-9]+:" <<<"$out" || problem="$problem; no replay command"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $mode: $problem"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $mode"
  fi
done
exit $((failures > 0))
