#!/usr/bin/env bash
# The Mac program on the sample job, on the display of the run (tools/screen-run --no-wine), whose
# X server ends under it once the palettes show, as when a session ends or the connection breaks:
# the program saves what a quit saves (the preferences file with the palettes' places, written
# only at a quit), says what happened and ends with a non-zero status.
#
#   MKRX_DisplayLost_screen_test.sh PROGRAM SAMPLE_JOB_WRITER
set -uo pipefail
program=$1
writer=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: run under tools/screen-run" >&2; exit 1; }
server=$(tr -d ' \n' <"/tmp/.X${DISPLAY#:}-lock")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/samples"
mapfile -t files < <("$writer" "$scratch/samples")
HOME="$scratch/home" "$program" "${files[@]}" >/dev/null 2>"$scratch/said" &
pid=$!

# The program shows the sheets' palettes; a state that never comes fails the test.
shown=0
for _ in $(seq 1200); do
  if xdotool search --name '^Navigation$' >/dev/null 2>&1 &&
    xdotool search --name '^Separations$' >/dev/null 2>&1; then
    shown=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ "$shown" != 1 ]; then
  echo "FAIL: the palettes never showed" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi
preferences="$scratch/home/Library/Preferences/com.nolt.krx.plist"
if [ -e "$preferences" ]; then
  echo "FAIL: the preferences were written before any quit" >&2
  kill "$pid" 2>/dev/null
  exit 1
fi

kill "$server"
wait "$pid"
status=$?
failed=0
if [ "$status" = 0 ]; then
  echo "FAIL: the program ended with 0 without its display" >&2
  failed=1
fi
if ! grep -q 'went away' "$scratch/said"; then
  echo "FAIL: the program said nothing of its display: $(cat "$scratch/said")" >&2
  failed=1
fi
for key in MKRX_NavigationWindowBounds MKRX_SeparationWindowBounds MKRX_NavigationWindowVisible; do
  if ! grep -q "<key>$key</key>" "$preferences" 2>/dev/null; then
    echo "FAIL: the preferences file does not hold $key" >&2
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "PASS: status $status, preferences saved"
exit "$failed"
