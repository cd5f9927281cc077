#!/usr/bin/env bash
# Runs a test binary on an X server of its own. Tests that move the pointer, click and
# read the screen back must not meet the windows of other test binaries that share the
# suite's server (a window mapped over the frame takes the clicks and shows in the shot).
#   ownx.sh <binary> [arguments...]
set -u
. "$(dirname "$0")/xserver.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/ownx.XXXXXX")"
X_SERVER_PID=0
finish() {
  [ "$X_SERVER_PID" -ne 0 ] && kill "$X_SERVER_PID" 2>/dev/null && wait "$X_SERVER_PID" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
x_server_start "$work" || { echo "ownx: the X server did not start" >&2; exit 1; }
"$@"
