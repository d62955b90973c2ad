# What the Mac program's shell screen tests share; each sources it after taking its arguments.
# Sets scratch (a folder removed at the end) and failed; the processes whose ids stand in the
# variables that reaped names (set before sourcing) are killed and reaped at the end, and a
# function cleanup_more, where the test defines one, runs then too.

[ -n "${DISPLAY:-}" ] || { echo "no display: run under tools/screen-run" >&2; exit 1; }
scratch=$(mktemp -d)
failed=0

# A stopped process takes no KILL until it is continued.
end_processes() {
  local name p
  for name in "${reaped[@]}"; do
    p=${!name:-}
    [ -n "$p" ] || continue
    kill -CONT "$p" 2>/dev/null
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  if declare -F cleanup_more >/dev/null; then cleanup_more; fi
  rm -rf "$scratch"
}
trap end_processes EXIT

fail() {
  echo "FAIL${case:+ ($case)}: $*" >&2
  failed=1
}

# Waits (for a state the program reports, within a limit) until the command succeeds.
wait_for() {
  for _ in $(seq 1200); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Writes the sample job into FOLDER and sets files, first_sheet and second_sheet (front plates).
write_samples() {
  local writer=$1 folder=$2 file
  mkdir -p "$folder"
  mapfile -t files < <("$writer" "$folder")
  first_sheet=()
  second_sheet=()
  for file in "${files[@]}"; do
    case "$file" in
      *Sheet1_Front*) first_sheet+=("$file") ;;
      *Sheet2_Front*) second_sheet+=("$file") ;;
    esac
  done
}
