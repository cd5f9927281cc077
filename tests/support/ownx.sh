#!/usr/bin/env bash
# Runs a test binary on an X server of its own. Tests that move the pointer, click and
# read the screen back must not meet the windows of other test binaries that share the
# suite's server (a window mapped over the frame takes the clicks and shows in the shot).
#   ownx.sh <binary> [arguments...]
set -u
work="$(mktemp -d "${TMPDIR:-/tmp}/ownx.XXXXXX")"
server=0
finish() {
  [ "$server" -ne 0 ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
# Three attempts: a loaded machine was seen to start a server that reported its display
# and then refused the client.
for attempt in 1 2 3; do
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>"$work/display" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ -s "$work/display" ]; then
    export DISPLAY=":$(head -1 "$work/display")"
    for _ in $(seq 100); do
      xwininfo -root >/dev/null 2>&1 && break 2
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
  fi
  kill "$server" 2>/dev/null; wait "$server" 2>/dev/null
  server=0
  [ "$attempt" -eq 3 ] && { echo "ownx: no X server answered" >&2; exit 1; }
done
"$@"
