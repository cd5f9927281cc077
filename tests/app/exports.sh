#!/usr/bin/env bash
# exports.sh VIEWER
# The viewer's dynamic symbol table serves the plug-ins that look lib3ds_fileio_init up in the
# executable. Every other symbol it defines there must be one that a library it loads also
# names: the C++ one-definition symbols (type info, vtables, inline functions) and the data
# the libraries' own code reaches in the executable, which the linker has to share. A symbol
# of the program's own beyond that list fails.
set -euo pipefail
viewer="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

nm -D --defined-only "$viewer" >"$work/defined"
awk '{ sub(/@.*/, "", $3); print $3 }' "$work/defined" | sort -u >"$work/ours"

# Names in the dynamic tables of the libraries the program loads.
ldd "$viewer" | awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' | sort -u >"$work/libs"
while read -r lib; do
  nm -D "$lib" 2>/dev/null | awk '{ sub(/@.*/, "", $NF); print $NF }'
done <"$work/libs" | sort -u >"$work/shared"

comm -23 "$work/ours" "$work/shared" >"$work/exported"
status=0
if ! printf 'lib3ds_fileio_init\n' | cmp -s - "$work/exported"; then
  echo "exports: the program exports $(wc -l <"$work/exported") symbols of its own; only lib3ds_fileio_init belongs there:"
  head -n 20 "$work/exported"
  status=1
fi
# The plug-in entry is a function of the program's text.
if ! awk '$3 == "lib3ds_fileio_init" && $2 == "T" { found = 1 } END { exit !found }' "$work/defined"; then
  echo "exports: lib3ds_fileio_init is not a function in the dynamic symbol table"
  status=1
fi
[ "$status" -eq 0 ] && echo "exports: lib3ds_fileio_init alone, $(wc -l <"$work/defined") symbols shared with the libraries"
exit "$status"
