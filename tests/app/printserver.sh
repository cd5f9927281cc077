#!/usr/bin/env bash
# A private print server for the printing tests: its own configuration, spool and socket
# under DIR, a queue "pdf" on the PDF-writing backend, and a session bus for the toolkit's
# print operation. Never touches the system's server.
#   printserver.sh start DIR [OWNER]  prints the socket path, then the bus address (empty
#                                     without a bus); exit 77 when no server can run here.
#                                     Everything is stopped when the process OWNER ends,
#                                     however it ends.
#   printserver.sh stop DIR
set -u
cmd=${1:-}; dir=${2:-}; owner=${3:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: printserver.sh start|stop DIR [OWNER]" >&2; exit 2; }

# Succeeds while pid $1 is a process of this server: its command line names DIR. A pid
# whose process has ended may by now name another program's process (pids wrap within
# minutes on a busy machine, and other tests run beside this one): that one is never
# signalled.
ours() {
  [ -n "$1" ] && tr '\0' ' ' <"/proc/$1/cmdline" 2>/dev/null | grep -qF -- "$dir"
}

# Ends the process named in a pid file, with a bounded wait.
end() {
  [ -f "$1" ] || return 0
  local pid
  pid=$(cat "$1")
  ours "$pid" && kill "$pid" 2>/dev/null
  for _ in $(seq 50); do ours "$pid" || break; sleep 0.1; done
  ours "$pid" && kill -9 "$pid" 2>/dev/null
  rm -f "$1"
}

if [ "$cmd" = stop ]; then
  end "$dir/cupsd.pid"
  end "$dir/bus.pid"
  # The guard last: it may be the one running this stop.
  if [ "${ORMIX_PRINTSERVER_GUARD:-}" = 1 ]; then rm -f "$dir/guard.pid"; else end "$dir/guard.pid"; fi
  exit 0
fi

for tool in cupsd lpadmin lpstat; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "printserver: $tool is not installed" >&2; exit 77; }
done
backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -x "$backend" ] && [ -f "$ppd" ] || { echo "printserver: the PDF backend is not installed" >&2; exit 77; }
[ "$(id -u)" = 0 ] || { echo "printserver: the PDF backend needs a server run as root" >&2; exit 77; }

mkdir -p "$dir"/{spool,tmp,state,cache,log}
chmod 755 "$dir"
# The filters run as the server's own user and write their temporary files here.
chmod 1777 "$dir/tmp"
sock="$dir/cups.sock"
cat >"$dir/cupsd.conf" <<CONF
Listen $sock
LogLevel warn
PreserveJobFiles Yes
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/tmp
StateDir $dir/state
CacheDir $dir/cache
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
Sandboxing Relaxed
CONF
cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
"$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"
export CUPS_SERVER="$sock"
for _ in $(seq 100); do
  [ -S "$sock" ] && lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
if ! lpstat -r >/dev/null 2>&1; then
  echo "printserver: the server did not start:" >&2
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null
  "$0" stop "$dir"
  exit 77
fi
# The guard stops the server when the owner ends: a test that fails, hangs or is killed
# leaves nothing running.
if [ -n "$owner" ]; then
  ORMIX_PRINTSERVER_GUARD=1 setsid bash -c '
    while kill -0 "$1" 2>/dev/null; do sleep 0.5; done
    exec bash "$2" stop "$3"' guard "$owner" "$0" "$dir" </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/guard.pid"
fi
lpadmin=$(command -v lpadmin || echo /usr/sbin/lpadmin)
if ! timeout 30 "$lpadmin" -p pdf -v cups-pdf:/ -P "$ppd" -E >"$dir/log/lpadmin.out" 2>&1; then
  echo "printserver: the PDF queue could not be added:" >&2
  cat "$dir/log/lpadmin.out" >&2
  "$0" stop "$dir"
  exit 77
fi
bus=""
if command -v dbus-daemon >/dev/null; then
  # The daemon forks; its pid and address come back on its first two lines.
  # Its socket in DIR names the daemon as this server's (see ours).
  if out=$(timeout 10 dbus-daemon --session --fork --address="unix:path=$dir/bus.sock" \
             --print-address=1 --print-pid=1 2>/dev/null); then
    bus=$(sed -n 1p <<<"$out")
    sed -n 2p <<<"$out" >"$dir/bus.pid"
  fi
fi
echo "$sock"
echo "$bus"
