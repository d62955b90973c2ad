#!/usr/bin/env bash
# The Mac program on the sample job, on a display that goes away while the program writes to it
# (its connection stops taking what the program sends, while the program still reads), as when a
# session ends during a drawing: the program saves what a quit saves (the preferences file with the
# palettes' places, written only at a quit), says what happened and ends with 1, not by the signal
# of a broken connection. Two writes meet the loss: the redrawing after a zoom key, and the moves
# of a palette dragged by its title bar. Run on the display of the run (tools/screen-run
# --no-wine), which the relay stands in front of.
#
#   MKRX_DisplayLostWhileWriting_screen_test.sh PROGRAM SAMPLE_JOB_WRITER
set -uo pipefail
program=$1
writer=$2
here=$(cd "$(dirname "$0")" && pwd)
relay=""
pid=""
reaped=(pid relay)
source "$(dirname "$0")/MKRX_ScreenTestShell.sh"
cleanup_more() { xdotool mouseup 1 2>/dev/null; }
write_samples "$writer" "$scratch/samples"

# The relay stops taking what the program writes, and says so.
cut_the_display() {
  kill -USR1 "$relay"
  wait_for grep -q '^cut$' "$scratch/relay-number" || fail "the relay did not cut the display"
}

palette_place() {
  xdotool search --name '^Navigation$' getwindowgeometry --shell 2>/dev/null |
    grep -E '^(X|Y)=' | tr '\n' ' '
}

for case in "zoom key" "palette drag"; do
  home="$scratch/home-${case// /-}"
  mkdir -p "$home"
  python3 "$here/MKRX_DisplayRelay.py" "${DISPLAY#:}" >"$scratch/relay-number" &
  relay=$!
  wait_for test -s "$scratch/relay-number" || { fail "the relay did not listen"; break; }
  HOME="$home" DISPLAY=":$(head -1 "$scratch/relay-number")" "$program" "${files[@]}" >/dev/null \
    2>"$scratch/said" &
  pid=$!
  if ! wait_for eval 'xdotool search --name "^Navigation$" >/dev/null 2>&1 &&
    xdotool search --name "^Separations$" >/dev/null 2>&1'; then
    fail "the palettes never showed: $(cat "$scratch/said")"
    break
  fi
  preferences="$home/Library/Preferences/com.nolt.krx.plist"
  [ ! -e "$preferences" ] || fail "the preferences were written before any quit"
  case "$case" in
    "zoom key")
      # The display goes away; the zoom then redraws the sheet into it.
      cut_the_display
      xdotool key ctrl+equal
      ;;
    "palette drag")
      # The palette follows the mouse by its title bar; the display goes away while it does.
      eval "$(palette_place | sed 's/X=/x=/; s/Y=/y=/')"
      before=$(palette_place)
      xdotool mousemove $((x + 60)) $((y + 8)) mousedown 1 mousemove $((x + 90)) $((y + 40))
      wait_for eval '[ "$(palette_place)" != "$before" ]' || fail "the palette did not follow"
      cut_the_display
      for step in 1 2 3 4 5; do
        xdotool mousemove $((x + 90 + 20 * step)) $((y + 40 + 10 * step))
      done
      ;;
  esac
  wait_for eval '! kill -0 "$pid" 2>/dev/null' || fail "the program went on without its display"
  wait "$pid"
  status=$?
  pid=""
  xdotool mouseup 1
  [ "$status" = 1 ] || fail "the program ended with status $status (141: by the broken pipe)"
  grep -q 'went away' "$scratch/said" ||
    fail "the program said nothing of its display: $(cat "$scratch/said")"
  for key in MKRX_NavigationWindowBounds MKRX_SeparationWindowBounds MKRX_NavigationWindowVisible; do
    grep -q "<key>$key</key>" "$preferences" 2>/dev/null ||
      fail "the preferences file does not hold $key"
  done
  kill "$relay" 2>/dev/null
  wait "$relay" 2>/dev/null
  relay=""
  rm -f "$scratch/relay-number"
done
[ "$failed" = 0 ] && echo "PASS: each loss met while writing ended with 1 and saved the preferences"
exit "$failed"
