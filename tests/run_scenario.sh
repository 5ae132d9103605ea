#!/usr/bin/env bash
# run_scenario.sh TESSLIN FILE — runs one scenario through the driver and checks the outcome the
# file declares in its header ("# expect-exit: N", default 0; "# expect-output: TEXT", any number;
# "# sim-profile: NAME", the simulator profile it runs with).
set -uo pipefail
exe=$1
file=$2
expected_exit=$(sed -n -E 's/^# expect-exit: *([0-9]+).*/\1/p' "$file" | head -n 1)
expected_exit=${expected_exit:-0}

# "# sim-profile: NAME" runs the file with that simulator profile (a path beside the file).
profile=$(sed -n -E 's/^# sim-profile: *(.*)$/\1/p' "$file" | head -n 1)
args=(--scenario "$file")
[ -n "$profile" ] && args+=(--sim-profile "$(dirname "$file")/$profile")

output=$("$exe" "${args[@]}" 2>&1)
rc=$?
echo "$output"
ok=1
if [ "$rc" -ne "$expected_exit" ]; then
  echo "run_scenario: exit status $rc, expected $expected_exit"
  ok=0
fi
while IFS= read -r want; do
  [ -n "$want" ] || continue
  want=${want//@FILE@/$file}
  if ! grep -qF -- "$want" <<<"$output"; then
    echo "run_scenario: output lacks: $want"
    ok=0
  fi
done < <(sed -n -E 's/^# expect-output: (.*)$/\1/p' "$file")
[ "$ok" -eq 1 ]
