#!/usr/bin/env bash
# real_window_test.sh TESSLIN — the game in a real X window (Xvfb), played with real mouse events
# from xdotool: the tutorial's two bullets are dragged one onto the other, then the spawn button is
# clicked; the game is ended as a desktop ends it (SIGTERM, which SDL turns into a quit), and the
# saved values must show the merge, the bought bullet and the coins. Then a start in the EEA: the
# consent form's "Do not consent" is clicked, and the consent platform's saved answer must be none,
# with start-up going on to the game.
set -euo pipefail
game=$1
data=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$data"' EXIT

# Positions in the 540 x 960 window, as a tester reads them off the screen: the bottom row's first
# two cells, and the spawn button.
inner=$(cat <<'INNER'
set -euo pipefail
game=$1; data=$2
SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window 540x960 &
pid=$!
win=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tesslin$' | head -n 1)
drag() {  # drag X0 Y0 X1 Y1 in steps, held a moment at each end as a finger is
  xdotool mousemove --window "$win" "$1" "$2" mousedown 1
  sleep 0.4
  for i in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --window "$win" $(( $1 + ($3 - $1) * i / 8 )) $(( $2 + ($4 - $2) * i / 8 ))
    sleep 0.08
  done
  sleep 0.4
  xdotool mouseup 1
}
# The game's own pace decides (a sanitizer build on a busy machine is slow): each step waits for the
# saved value that shows it happened.
value() { sqlite3 "$data/prefs.db" "SELECT value FROM prefs WHERE key = '$1'" 2>/dev/null || true; }
await() {  # await KEY VALUE [TENTHS]
  for _ in $(seq 1 "${3:-600}"); do [ "$(value "$1")" = "$2" ] && return 0; sleep 0.1; done
  echo "gave up waiting for $1 = $2 (it is $(value "$1"))"
  return 1
}
# The window starts at the start-up scene; once it has opened the gameplay scene, the tutorial's
# set-up saves its two bullets: from then on the board takes the finger.
await 'BulletGridCell :(0, 0)' 1 || true
await 'BulletGridCell :(1, 0)' 1 || true
sleep 1
# A sanitizer build on a loaded machine may still be settling the board when the first drag comes
# (frames of a third of a second): a drag that did not merge is made again, twice at most.
for attempt in 1 2 3; do
  drag 103 719 186 719
  await 'BulletGridCell :(1, 0)' 2 200 && break
  echo "drag $attempt did not merge"
done
await Gold 340 || true
xdotool mousemove --window "$win" 135 895 click 1
await Gold 240 || true
kill -TERM "$pid"
wait "$pid"
INNER
)

# A start in the EEA whose simulated user never answers the consent form: only the click does. The
# form's "Do not consent" button, as a tester reads it off the 540 x 960 window, is clicked until
# the answer is saved (before the form is up, the clicks land on the splash screen).
consent=$(cat <<'INNER'
set -euo pipefail
game=$1; data=$2
echo '{"consent": {"region": "eea", "after": 600}}' > "$data/eea.json"
SDL_AUDIODRIVER=dummy "$game" --data-dir "$data" --window 540x960 --sim-profile "$data/eea.json" &
pid=$!
win=$(timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tesslin$' | head -n 1)
answer() { sqlite3 "$data/shared_prefs.db" "SELECT value FROM prefs WHERE key = 'IABTCF_PurposeConsents'" 2>/dev/null || true; }
for _ in $(seq 1 200); do
  [ -n "$(answer)" ] && break
  xdotool mousemove --window "$win" 270 720 click 1
  sleep 0.3
done
# Answered, start-up goes on and opens the game, whose tutorial saves its first bullets.
for _ in $(seq 1 600); do
  [ "$(sqlite3 "$data/prefs.db" "SELECT value FROM prefs WHERE key = 'BulletGridCell :(0, 0)'" 2>/dev/null || true)" = 1 ] && break
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
INNER
)
# A server of our own on a display number it picks itself (-displayfd), so that test runs started at
# the same moment on one machine never share a display (two `xvfb-run -a` can pick the same one).
Xvfb -displayfd 3 -screen 0 800x1100x24 -nolisten tcp 3>"$data/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 1 300); do [ -s "$data/display" ] && break; sleep 0.1; done
[ -s "$data/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
DISPLAY=:$(head -n 1 "$data/display") bash -c "$inner" inner "$game" "$data"
mkdir -p "$data/eea"
DISPLAY=:$(head -n 1 "$data/display") bash -c "$consent" consent "$game" "$data/eea"

value() { sqlite3 "$data/prefs.db" "SELECT value FROM prefs WHERE key = '$1'"; }
status=0
check() {  # check WHAT FOUND EXPECTED
  if [ "$2" != "$3" ]; then echo "FAIL: $1: $2 (expected $3)"; status=1; else echo "ok: $1"; fi
}
check "the merged bullet is level 2" "$(value 'BulletGridCell :(1, 0)')" 2
# The bought bullet goes to the first empty cell: the one the dragged bullet left.
check "the bought level-1 bullet is in the emptied cell" "$(value 'BulletGridCell :(0, 0)')" 1
check "one level-1 bullet on the board" \
  "$(sqlite3 "$data/prefs.db" "SELECT count(*) FROM prefs WHERE key LIKE 'BulletGridCell :%' AND value = 1")" 1
check "the coins: 200, the first mission's 140, less the bullet's 100" "$(value Gold)" 240
check "the consent form answered from the window: no purpose" \
  "$(sqlite3 "$data/eea/shared_prefs.db" "SELECT value FROM prefs WHERE key = 'IABTCF_PurposeConsents'")" 00000000000
check "start-up went on to the game" \
  "$(sqlite3 "$data/eea/prefs.db" "SELECT value FROM prefs WHERE key = 'BulletGridCell :(0, 0)'")" 1
exit $status
