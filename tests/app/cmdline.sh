#!/usr/bin/env bash
# The command line without a display: --help and --version answer on stdout with status 0,
# an unknown option is named on stderr with status 2, and every argument the program or
# GTK knows gets as far as the toolkit, which finds no display (status 3).
# Usage: cmdline.sh <viewer>
set -uo pipefail
viewer="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" HOME="$work"
failed=0

# run <what> <status> <stdout pattern> <stderr pattern> -- <arguments...>
run() {
  local what="$1" want="$2" out_pattern="$3" err_pattern="$4"
  shift 5
  local status=0
  timeout 60 "$viewer" "$@" >"$work/out" 2>"$work/err" || status=$?
  local problem=""
  [ "$status" -eq "$want" ] || problem="status $status, not $want"
  [ -z "$out_pattern" ] && [ -s "$work/out" ] && problem="$problem; something on stdout"
  [ -n "$out_pattern" ] && ! grep -Eq "$out_pattern" "$work/out" && problem="$problem; stdout lacks /$out_pattern/"
  [ -n "$err_pattern" ] && ! grep -Eq "$err_pattern" "$work/err" && problem="$problem; stderr lacks /$err_pattern/"
  [ "$want" -eq 0 ] && [ -s "$work/err" ] && problem="$problem; something on stderr"
  if [ -n "$problem" ]; then
    echo "FAIL $what: $problem"; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"
    failed=1
  else
    echo "ok   $what"
  fi
}

run "help" 0 '^Usage: ormix-viewer \[OPTION\]\.\.\. \[FILE\]\.\.\.$' "" -- --help
run "help, short" 0 '^Usage: ormix-viewer ' "" -- -h
run "help, short in capitals" 0 '^Usage: ormix-viewer ' "" -- -H
run "help after a file" 0 '^  --version +show the version and exit$' "" -- kitchen.omo --help
run "version" 0 '^ormix-viewer [0-9]+(\.[0-9]+)+$' "" -- --version
run "unknown option" 2 "" "^ormix-viewer: unknown option '-bogus'$" -- -bogus
run "unknown long option" 2 "" "Try 'ormix-viewer --help'" -- kitchen.omo --bogus
run "unknown option after a value" 2 "" "unknown option '-x'" -- -o a.omo -x
run "a lone dash" 2 "" "unknown option '-'" -- -
run "no display" 3 "" "" -- kitchen.omo
run "the program's options" 3 "" "" -- -SD "$work" -RotMoniker v -pt -ProjectHeader h.txt -OpenFile a.omo -o b.omo -quit
run "a value that looks like an option" 3 "" "" -- -o --help -ProjectHeader -bogus
run "files after --" 3 "" "" -- -- -bogus.omo --help
run "the toolkit's options" 3 "" "" -- --display=:9999 --class c --name n --g-fatal-warnings kitchen.omo
run "a value-taking option last" 3 "" "" -- -sd
exit "$failed"
