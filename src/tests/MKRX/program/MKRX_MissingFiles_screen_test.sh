#!/usr/bin/env bash
# The Mac program, started with paths of which some do not exist, on the display of the run
# (tools/screen-run --no-wine). Each start says on its own error output which paths do not exist
# and goes on with the others: the first start runs as the program on the first sheet; a second
# start none of whose paths exists hands the running copy nothing and ends with a non-zero status;
# a second start with one missing path and the second sheet's files hands those over (the second
# sheet opens) and ends with a non-zero status, as not all it was given was opened. The running
# copy is told nothing of the missing paths.
#
#   MKRX_MissingFiles_screen_test.sh PROGRAM SAMPLE_JOB_WRITER
set -uo pipefail
program=$1
writer=$2
pid=""
second=""
reaped=(second pid)
source "$(dirname "$0")/MKRX_ScreenTestShell.sh"
mkdir -p "$scratch/home"
write_samples "$writer" "$scratch/samples"

HOME="$scratch/home" "$program" "${first_sheet[@]}" "$scratch/gone/first.krx" >/dev/null \
  2>"$scratch/first-said" &
pid=$!
wait_for xdotool search --name '^Navigation$' >/dev/null 2>&1 ||
  { fail "the first start never showed its palettes: $(cat "$scratch/first-said")"; exit 1; }
grep -qF "\"$scratch/gone/first.krx\" does not exist" "$scratch/first-said" ||
  fail "the first start did not say which path does not exist: $(cat "$scratch/first-said")"

# Runs a second start on the paths given and waits until it ends; its status is in $status.
second_start() {
  local said=$1
  shift
  HOME="$scratch/home" "$program" "$@" >/dev/null 2>"$said" &
  second=$!
  wait_for eval '! kill -0 "$second" 2>/dev/null' ||
    { fail "a second start did not end: $(cat "$said")"; exit 1; }
  wait "$second"
  status=$?
  second=""
}

second_start "$scratch/none-said" "$scratch/gone/a.krx" "$scratch/gone/b.krx"
[ "$status" != 0 ] || fail "a second start none of whose paths exists ended with 0"
for name in a b; do
  grep -qF "\"$scratch/gone/$name.krx\" does not exist" "$scratch/none-said" ||
    fail "the second start did not name $name.krx: $(cat "$scratch/none-said")"
done

second_start "$scratch/some-said" "$scratch/gone/c.krx" "${second_sheet[@]}"
[ "$status" != 0 ] || fail "a second start with a path that does not exist ended with 0"
grep -qF "\"$scratch/gone/c.krx\" does not exist" "$scratch/some-said" ||
  fail "the second start did not name c.krx: $(cat "$scratch/some-said")"
wait_for xdotool search --name 'Sheet 2' >/dev/null 2>&1 ||
  fail "the second sheet, handed over with the missing path, did not open"

kill -0 "$pid" 2>/dev/null || fail "the running copy ended"
if grep "gone/" "$scratch/first-said" | grep -qv "gone/first.krx"; then
  fail "the running copy was handed paths that do not exist: $(cat "$scratch/first-said")"
fi
[ "$failed" = 0 ] && echo "PASS: $(cat "$scratch/none-said" "$scratch/some-said")"
exit "$failed"
