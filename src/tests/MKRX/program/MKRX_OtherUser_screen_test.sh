#!/usr/bin/env bash
# The Mac program on the display of the run (tools/screen-run --no-wine), shown by the user who
# runs the test, with the first sample sheet; another user (nobody) then starts it on the same
# display. While the server refuses that user (it lets in only the first), the start fails at once with the server's reason.
# Once the server lets that user in, the start does not hand its files to the first user's copy:
# it runs as a copy of its own, beside it. Needs root, to start as another user; skipped (77)
# without it.
#
#   MKRX_OtherUser_screen_test.sh PROGRAM SAMPLE_JOB_WRITER
set -uo pipefail
program=$1
writer=$2
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null || ! command -v xhost >/dev/null; then
  echo "SKIP: starting the program as another user needs root, setpriv and xhost"
  exit 77
fi
other=65534
pid=""
second=""
reaped=(second pid)
source "$(dirname "$0")/MKRX_ScreenTestShell.sh"
chmod 755 "$scratch"
mkdir -p "$scratch/home" "$scratch/other-home"
chown "$other:$other" "$scratch/other-home"
write_samples "$writer" "$scratch/samples"
chmod -R a+rX "$scratch/samples"

as_other() {
  HOME="$scratch/other-home" setpriv --reuid="$other" --regid="$other" --clear-groups "$@"
}

HOME="$scratch/home" "$program" "${first_sheet[@]}" >/dev/null 2>&1 &
pid=$!
wait_for xdotool search --name '^Navigation$' >/dev/null 2>&1 ||
  { fail "the first user's copy never showed its palettes"; exit 1; }

# Refused by the server, which lets in only the first user: the start fails at once, with the
# server's reason.
xhost +si:localuser:"$(id -nu)" >/dev/null
xhost -local: >/dev/null
started=$(date +%s%N)
as_other "$program" "${second_sheet[@]}" >/dev/null 2>"$scratch/refused-said" &
second=$!
wait_for eval '! kill -0 "$second" 2>/dev/null' ||
  { fail "the refused start did not end: $(cat "$scratch/refused-said")"; exit 1; }
took=$((($(date +%s%N) - started) / 1000000))
wait "$second"
status=$?
second=""
[ "$status" = 1 ] || fail "the refused start ended with $status"
grep -q 'the X server refused the connection: Authorization required' "$scratch/refused-said" ||
  fail "the refused start did not give the server's reason: $(cat "$scratch/refused-said")"
# Well below the patience with a server that resets (5 s for each of the start's connections).
[ "$took" -lt 3000 ] || fail "the refused start took $took ms to fail"

# Let in, the other user's start runs a copy of its own beside the first user's.
xhost +si:localuser:"$(id -nu "$other")" >/dev/null
as_other "$program" "${second_sheet[@]}" >/dev/null 2>"$scratch/other-said" &
second=$!
wait_for eval '[ "$(xdotool search --name "^Menu bar$" 2>/dev/null | wc -l)" = 2 ] ||
  ! kill -0 "$second" 2>/dev/null'
if ! kill -0 "$second" 2>/dev/null; then
  wait "$second"
  fail "the other user's start ended ($?) instead of running a copy of its own: $(cat "$scratch/other-said")"
  second=""
fi
bars=$(xdotool search --name '^Menu bar$' 2>/dev/null | wc -l)
[ "$bars" = 2 ] || fail "$bars menu bars on the display, not one for each user"
kill -0 "$pid" 2>/dev/null || fail "the first user's copy ended"
[ "$failed" = 0 ] && echo "PASS: refused in $took ms: $(cat "$scratch/refused-said")"
exit "$failed"
