#!/usr/bin/env bash
# configure.sh SOURCE
# The build scripts/run makes for a user (Release, ORMIX_TESTS off) configures from a fresh
# folder: the sample writer it builds links the tests' helpers, and what of those stands
# on GoogleTest is left out there.
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORMIX_TESTS=OFF >"$work/log" 2>&1; then
  echo "configure: a build without the suites does not configure:"
  grep -A8 "CMake Error" "$work/log" | head -40
  exit 1
fi
