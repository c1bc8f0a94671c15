#!/bin/sh
# Runs a command on an X server of its own: a fresh Xvfb on a display number
# the server picks itself (so that tests run side by side never share one),
# the program on Qt's xcb platform. The server ends with the command, and the
# command's exit status is this script's. The screen is 1280x1024 unless
# CORVALE_SCREEN gives another size (1366x700, a laptop's).
set -u
screen="${CORVALE_SCREEN:-1280x1024}"
case "$screen" in
  *[!0-9x]* | *x*x*) screen="" ;;
  [0-9]*x[0-9]*) ;;
  *) screen="" ;;
esac
if [ -z "$screen" ]; then
  echo "CORVALE_SCREEN is not a size (width x height, 1366x700): ${CORVALE_SCREEN-}" >&2
  exit 2
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/corvale-xvfb.XXXXXX") || exit 1
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# The server writes its display number once it takes connections; a server
# that cannot start closes the pipe without a word.
number=""
read -r number <"$dir/display" || true
if [ -z "$number" ]; then
  echo "xvfb_run.sh: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
status=$?
exit "$status"
