#!/usr/bin/env bash
# The tree configured as scripts/run and the README configure a viewer build: Release, the
# suites off. Everything that build still adds (the sample's writer and the test-side
# project writer it links) must find what it needs itself.
# Usage: configure.sh <source folder>
set -uo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if ! cmake -S "$source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORMIX_TESTS=OFF >"$work/log" 2>&1; then
  echo "FAIL the Release build with the suites off does not configure:"
  cat "$work/log"
  exit 1
fi
echo "ok   the Release build with the suites off configures"
