# Sourced by the test scripts that need an X server of their own.
# x_server_start <folder> [Xvfb arguments...]: starts Xvfb, sets DISPLAY once the server
# answers and X_SERVER_PID to it; 1 when three attempts failed (on a loaded machine with
# several servers starting at once, one was seen to report its display and then refuse
# the client). The folder holds the display number the server reports.
x_server_start() {
  local folder="$1" attempt server
  shift
  for attempt in 1 2 3; do
    : >"$folder/display"
    exec 3>"$folder/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac "$@" >/dev/null 2>&1 &
    server=$!
    X_SERVER_PID=$server
    exec 3>&-
    # A loaded machine can take seconds to start the server.
    for _ in $(seq 300); do [ -s "$folder/display" ] && break; sleep 0.1; done
    if [ -s "$folder/display" ]; then
      export DISPLAY=":$(head -1 "$folder/display")"
      for _ in $(seq 100); do
        xwininfo -root >/dev/null 2>&1 && return 0
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
      done
    fi
    echo "X server attempt $attempt did not answer" >&2
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  done
  X_SERVER_PID=0
  return 1
}
