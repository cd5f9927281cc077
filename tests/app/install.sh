#!/usr/bin/env bash
# install.sh BUILD VERSION SAMPLE
# Installs the build into a scratch root as a package build does (DESTDIR, prefix /usr) and
# checks what a desktop finds there: every file in its place, each accepted by its validator,
# the version of the project on the metainfo release and the manual page, and the file
# manager's path from a project file to the program: the MIME database names the project
# type of each kind of project file (by name, and by its first bytes when the name says
# nothing), and opening the file starts the desktop entry's command with its path.
set -euo pipefail
build="$1" version="$2" sample="$3"
for tool in desktop-file-validate update-desktop-database appstreamcli xmllint man update-mime-database gio od; do
  command -v "$tool" >/dev/null || { echo "install: $tool is missing (scripts/install-deps)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "install: $*"; status=1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
usr="$work/root/usr"
share="$usr/share"

desktop="$share/applications/ormix-viewer.desktop"
mime="$share/mime/packages/ormix-viewer.xml"
metainfo="$share/metainfo/org.ormix.viewer.metainfo.xml"
manpage="$share/man/man1/ormix-viewer.1"
icon_sizes=(16 22 24 32 48 64 128 256 512)
expected=("$usr/bin/ormix-viewer" "$desktop" "$mime" "$metainfo" "$manpage"
          "$share/icons/hicolor/scalable/apps/ormix-viewer.svg")
for size in "${icon_sizes[@]}"; do expected+=("$share/icons/hicolor/${size}x${size}/apps/ormix-viewer.png"); done
for f in "${expected[@]}"; do
  [ -s "$f" ] || fail "missing ${f#"$work/root"}"
done
[ "$status" -eq 0 ] || { cat "$work/install.log"; exit 1; }
[ -x "$usr/bin/ormix-viewer" ] || fail "the program is not executable"

# Desktop entry: valid, and the keys a file manager and a window list go by.
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "ormix-viewer %f" ] || fail "Exec is '$(key Exec)'"
[ "$(key StartupWMClass)" = "ormix-viewer" ] || fail "StartupWMClass is '$(key StartupWMClass)'"
[ "$(key Icon)" = "ormix-viewer" ] || fail "Icon is '$(key Icon)'"
[ "$(key Type)" = "Application" ] || fail "Type is '$(key Type)'"
[ "$(key PrefersNonDefaultGPU)" = "true" ] || fail "the entry does not ask for the discrete GPU"

# MIME package: well-formed, and every type it defines is one the desktop entry opens.
xmllint --noout "$mime" || fail "xmllint rejects the MIME package"
types="$(xmllint --xpath "//*[local-name()='mime-type']/@type" "$mime" | sed 's/ *type="\([^"]*\)"/\1\n/g' | sed '/^$/d' | sort)"
listed="$(key MimeType | tr ';' '\n' | sed '/^$/d' | sort)"
[ -n "$types" ] && [ "$types" = "$listed" ] || fail "MimeType= lists '$(echo $listed)', the MIME package defines '$(echo $types)'"

# Icons: each PNG is the size its folder names (the width and height of its header).
for size in "${icon_sizes[@]}"; do
  png="$share/icons/hicolor/${size}x${size}/apps/ormix-viewer.png"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "${size}x${size} icon is no PNG"
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "${size}x${size} icon is ${w}x${h}"
done
xmllint --noout "$share/icons/hicolor/scalable/apps/ormix-viewer.svg" || fail "the scalable icon is not well-formed"

# AppStream: valid offline, with this version as its release, launching this desktop entry.
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
release="$(xmllint --xpath 'string(//releases/release[1]/@version)' "$metainfo")"
[ "$release" = "$version" ] || fail "metainfo release is '$release', the project is $version"
[ "$(xmllint --xpath 'string(//launchable[@type="desktop-id"])' "$metainfo")" = "ormix-viewer.desktop" ] ||
  fail "metainfo launches another desktop entry"
[ "$(xmllint --xpath 'string(//provides/binary)' "$metainfo")" = "ormix-viewer" ] || fail "metainfo names another binary"

# Manual page: renders without a warning and names what a user looks for.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manpage" >"$work/man.txt" 2>"$work/man.err" || fail "man -l fails"
[ ! -s "$work/man.err" ] || { fail "man -l warns:"; cat "$work/man.err"; }
for word in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT "EXIT STATUS" "ormix-viewer $version" \
            "-sd folder" "-SettingsDirectory" "-o file" "-OpenFile" "-ProjectHeader file" "-RotMoniker" "-pt" \
            "-quit" "--help" "--version" "settings.ini" "ogl2_shader_cache" "TERMS_AND_CONDITIONS_ACCEPTED" \
            "Loggen_aktiviert"; do
  grep -qF -- "$word" "$work/man.txt" || fail "the manual page does not say '$word'"
done

# The MIME database and the desktop entries' index of the scratch root (what a package's
# install triggers make), searched before the system's, with no user data.
update-mime-database "$share/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "update-mime-database fails"; }
update-desktop-database "$share/applications" || fail "update-desktop-database fails"
export GIO_USE_VFS=local XDG_DATA_DIRS="$share:/usr/share" XDG_DATA_HOME="$work/home/share"
export XDG_CONFIG_HOME="$work/home/config" XDG_CACHE_HOME="$work/home/cache"
files="$work/files"
mkdir -p "$files" "$XDG_DATA_HOME"
# The project with another magic line: the sample's bytes after its own line.
with_magic() { { printf '%s\0' "$1"; tail -c +10 "$sample"; } >"$2"; }
[ "$(head -c 9 "$sample" | tr '\0' '|')" = "ORMIX_OB|" ] || fail "the sample does not begin with ORMIX_OB"
cases=(
  "kitchen.omo        application/x-ormix-project"
  "KITCHEN.OMO        application/x-ormix-project"
  "kitchen.omox       application/x-ormix-project-v25"
  "kitchen.omov       application/x-ormix-viewer-project"
  "sheets.omplot      application/x-ormix-plot-template"
  "parts.omlist       application/x-ormix-parts-list"
  "kitchen            application/x-ormix-project"
  "exported.bin       application/x-ormix-project OM_VIEWER"
  "newer.dat          application/x-ormix-project ORMIX_OBX26"
  "notes.txt          text/plain"
)
for row in "${cases[@]}"; do
  read -r name type magic <<<"$row"
  if [ "$name" = notes.txt ]; then echo "ORMIX_OB is not at the start here" >"$files/$name"
  elif [ -n "${magic:-}" ]; then with_magic "$magic" "$files/$name"
  else cp "$sample" "$files/$name"; fi
  got="$(gio info -a standard::content-type "$files/$name" | sed -n 's/^ *standard::content-type: //p')"
  [ "$got" = "$type" ] || fail "$name is '$got', expected $type"
done

# A double-click: gio opens a project of each kind with the desktop entry's command, which
# gets the path. A stand-in of the program on PATH records its arguments.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/opened"\n' "$work" >"$work/bin/ormix-viewer"
chmod +x "$work/bin/ormix-viewer"
for name in kitchen.omo sheets.omplot kitchen; do
  rm -f "$work/opened"
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" gio open "$files/$name" || fail "gio open $name fails"
  for _ in $(seq 50); do [ -s "$work/opened" ] && break; sleep 0.1; done
  [ "$(cat "$work/opened" 2>/dev/null)" = "$files/$name" ] || fail "opening $name ran ormix-viewer with '$(cat "$work/opened" 2>/dev/null)'"
done

[ "$status" -eq 0 ] && echo "install: ${#expected[@]} files installed and checked"
exit "$status"
