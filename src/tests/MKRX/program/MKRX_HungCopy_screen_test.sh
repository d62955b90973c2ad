#!/usr/bin/env bash
# The Mac program on the sample job's first sheet, on the display of the run (tools/screen-run
# --no-wine), stops answering (it is stopped) once its palettes show; a second start with the
# second sheet's files then cannot hand them over: it says so and ends with a non-zero status,
# and runs no second copy beside the first.
#
#   MKRX_HungCopy_screen_test.sh PROGRAM SAMPLE_JOB_WRITER
set -uo pipefail
program=$1
writer=$2
[ -n "${DISPLAY:-}" ] || { echo "no display: run under tools/screen-run" >&2; exit 1; }
scratch=$(mktemp -d)
pid=""
second=""
cleanup() {
  for p in $second $pid; do
    kill -CONT "$p" 2>/dev/null
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/home" "$scratch/samples"
mapfile -t files < <("$writer" "$scratch/samples")
first_sheet=()
second_sheet=()
for file in "${files[@]}"; do
  case "$file" in
    *Sheet1_Front*) first_sheet+=("$file") ;;
    *Sheet2_Front*) second_sheet+=("$file") ;;
  esac
done
HOME="$scratch/home" "$program" "${first_sheet[@]}" >/dev/null 2>&1 &
pid=$!

# The program shows its palettes; a state that never comes fails the test.
shown=0
for _ in $(seq 1200); do
  if xdotool search --name '^Navigation$' >/dev/null 2>&1; then
    shown=1
    break
  fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ "$shown" = 1 ] || { echo "FAIL: the palettes never showed" >&2; exit 1; }

kill -STOP "$pid"
HOME="$scratch/home" "$program" "${second_sheet[@]}" >/dev/null 2>"$scratch/said" &
second=$!
# The second start ends after its patience with the hung copy; one that runs on fails the test.
ended=0
for _ in $(seq 1200); do
  if ! kill -0 "$second" 2>/dev/null; then
    ended=1
    break
  fi
  sleep 0.05
done
failed=0
if [ "$ended" != 1 ]; then
  echo "FAIL: the second start did not end; it runs beside the hung copy" >&2
  failed=1
else
  wait "$second"
  status=$?
  second=""
  if [ "$status" = 0 ]; then
    echo "FAIL: the second start ended with 0 though nothing took its files" >&2
    failed=1
  fi
  if ! grep -q 'did not take the files' "$scratch/said"; then
    echo "FAIL: the second start did not say what happened: $(cat "$scratch/said")" >&2
    failed=1
  fi
fi
bars=$(xdotool search --name '^Menu bar$' 2>/dev/null | wc -l)
if [ "$bars" != 1 ]; then
  echo "FAIL: $bars menu bars on the display" >&2
  failed=1
fi
[ "$failed" = 0 ] && echo "PASS: the second start said: $(cat "$scratch/said")"
exit "$failed"
