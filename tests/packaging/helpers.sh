# Sourced by the packaging tests that start programs, after
# `set -euo pipefail`, with a name for the work folder: $work, removed at
# the end with every child in $children ended first (after the commands in
# $before_cleanup, e.g. telling stand-ins to stop); fail; waits.
work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
children=()
before_cleanup=()
cleanup() {
  local pid
  ${before_cleanup[@]+"${before_cleanup[@]}"}
  for pid in ${children[@]+"${children[@]}"}; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.1
  done
}
has() { [ -f "$1" ] && grep -q -- "$2" "$1"; }
