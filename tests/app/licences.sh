#!/usr/bin/env bash
# Every shared library the viewer links (the NEEDED entries of its dynamic section) is
# named, with its licence, in the acknowledgements the About box shows.
# Usage: licences.sh <ormix-viewer> <acknowledgements.txt>
set -euo pipefail
exe="$1"
text="$2"

# The name the acknowledgements give each library, by soname up to ".so".
declare -A named=(
  [libwx_baseu-3.2]=wxWidgets [libwx_gtk3u_core-3.2]=wxWidgets [libwx_gtk3u_gl-3.2]=wxWidgets [libwx_gtk3u_aui-3.2]=wxWidgets
  [libgtk-3]="GTK 3" [libgdk-3]=GDK [libgdk_pixbuf-2.0]=GdkPixbuf [libpango-1.0]=Pango
  [libpangocairo-1.0]=Pango [libatk-1.0]=ATK [libglib-2.0]=GLib [libgobject-2.0]=GLib [libgio-2.0]=GLib
  [libcairo]=cairo [libcairo-gobject]=cairo [libGLEW]=GLEW [libGLU]=GLU [libGLX]=libglvnd
  [libOpenGL]=libglvnd [libGL]=libglvnd [libX11]=libX11 [libharfbuzz]=HarfBuzz [libfreetype]=FreeType
  [libfontconfig]=Fontconfig [libxml2]=libxml2 [liblua5.3]="Lua 5.3" [libqrencode]=libqrencode
  [libZXing]=zxing-cpp [libpng16]=libpng [libjpeg]=libjpeg-turbo [libtiff]=libtiff [libz]=zlib
  [libspnav]=libspnav [libopenxr_loader]="OpenXR loader" [libjemalloc]=jemalloc [libcups]=CUPS
  [libjsoncpp]=JsonCpp [libc]="GNU C Library" [libm]="GNU C Library" [ld-linux-x86-64]="GNU C Library"
  [libstdc++]=libstdc++
  [libgcc_s]=libgcc
  [libharfbuzz-subset]=HarfBuzz
)
# The sanitizers' runtimes come only with the test build.
skip='^lib(asan|ubsan|lsan|tsan)$'

[ -x "$exe" ] || { echo "no program at $exe"; exit 1; }
needed=$(readelf -d "$exe" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "no NEEDED entries read from $exe"; exit 1; }
status=0
count=0
for soname in $needed; do
  base="${soname%%.so*}"
  [[ "$base" =~ $skip ]] && continue
  count=$((count + 1))
  name="${named[$base]:-}"
  if [ -z "$name" ]; then
    echo "linked but not known here: $soname (name it in the acknowledgements and in this table)"
    status=1
  elif ! grep -q -- "$name.* - the \|$name.* - their own" "$text"; then
    echo "linked but not acknowledged with a licence: $soname ($name)"
    status=1
  fi
done
# Named by the task besides the link line: loaded through the OpenXR loader, opened
# when printing, or the heap of the release build.
for name in JsonCpp CUPS jemalloc; do
  grep -q -- "$name.* - the " "$text" || { echo "not acknowledged: $name"; status=1; }
done
echo "$count linked libraries checked"
exit $status
