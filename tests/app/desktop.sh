#!/usr/bin/env bash
# The program started as on a desktop, each case on an X server of its own:
#   wm        under openbox, the frame shows the sample kitchen (its view differs from
#             the empty viewer's);
#   nogl      on a display without GLX, message 21974 goes to stderr and to a dialog,
#             and the program ends with status 1;
#   badpath   under openbox, a missing file, a folder and an unreadable file named on
#             the command line: a dialog comes up centred over the frame (the window
#             manager places the frame only after it is shown), the program waits idle
#             under it, and after it is closed the frame remains;
#   drag      under openbox, a quick right drag on the sample (its first motion 20 px
#             from the press) turns the view;
#   measure   under openbox, Ctrl+T on the sample opens the distance dialog in the
#             view's bottom-right corner, clear of the kitchen in the middle, and the
#             input area shows its prompt; no toolkit assertion on stderr;
#   print     under openbox on the sample: the plot view's Print, the program's own
#             page, then the toolkit's print dialog with "Print to File": the file
#             passes qpdf, holds the parts list's texts and a QR code that decodes,
#             and stderr has no assertion line;
#   zoom      under openbox, the plot view's "Zoom": a click at one corner and a drag to
#             the other, and the view then shows the drawn part of the sheet (the
#             before picture's part, scaled, is nearer the after picture than the
#             whole before picture is);
#   band      the same with one press, drag and release: while the button is held the
#             view shows the rectangle along its top edge, and the release zooms;
#   names     under openbox, the sample copied to "küche.omo" and to a name of the bytes
#             FF FE (no UTF-8) in a fresh folder, each named on the command line of a
#             program in the C locale: each opens (the frame is titled with its name, no
#             message comes up);
#   fifo      under openbox, a FIFO named as the project: the message "File cannot be
#             read:" with the path comes up at once, and the empty frame remains;
#   zoom3d    under openbox, the 3-D view's "Zoom" header button and a drag across the
#             kitchen: the view then shows the drawn part, as in the plot view's case;
#   exclusive under openbox, "Make exclusively visible" from the view's context menu
#             with nothing under the cursor: the input area prompts for the parts and
#             the kitchen stays as it was;
#   objinfo   under openbox, a double click on a part of the kitchen: the object
#             information names the part apart from its group (read with tesseract);
#   recent    under openbox, the sample and then "k\u00fcche.omo" opened through the
#             file dialog: the File menu's second entry opens the sample again and then
#             the second entry is "k\u00fcche", which opens in its turn (the frame's title
#             names each);
#   banding   under openbox, "Show processing" (the Info menu's third item) on the three
#             regression projects whose materials' banding thickness is a text that runs
#             to the script limit (the third's makes work for the collector, a chain of weak
#             keys): the program is quiet again within 11 s of CPU time (and twice that of
#             one plain view change), and each later change between the views XY and Axo,
#             which builds the banding labels anew, takes at most twice the CPU time of the
#             same change before the labels were shown and half a second (a frame under
#             the sanitizers takes far longer than the labels' 100 ms, which the projfile
#             tests bound; each label evaluating the text again took minutes);
#   dropfiles under openbox, files dragged from a small source window over the sample's
#             frame: one project file gets the copy cursor, two files or a file of a
#             kind the viewer does not open get "no drop";
#   oneframe  under openbox, a start on the sample renders its view once (one "frame
#             prepare" on the timeline) and then falls idle; the pointer moved into
#             the view and out of it again repaints the whole view once more.
#   opened    the build installed into a scratch root with its MIME types and desktop
#             entry, and a copy of the sample opened as a file manager opens it (gio open):
#             the installed program comes up on it, titled with the installed metainfo's
#             version, and its window's class is the entry's StartupWMClass, which docks
#             and window lists match it by.
#   latewm    under openbox stopped for six seconds while the program starts (a loaded
#             machine's manager answers late): the frame comes up, three times, with
#             no toolkit critical on stderr.
#   material  under openbox, the header bar's "Material" on the sample: the parts show
#             the oak and the white lacquer of the material library shipped beside it;
#   decline   under openbox without the terms marker: the terms come up over the frame
#             and its drawn view; declining them ends the program within 30 s with
#             status 4, with no sanitizer report (the views outlive the hidden GL frame
#             there).
#   hidpi     under openbox at GDK_SCALE=2 on the sample: the 3-D view's picture fills
#             its window (each corner of the GL window is drawn, none left black), its
#             "Zoom" drag shows the dragged part (as zoom3d), and the plot view's picture
#             fills its window too; back in the 3-D view, Ctrl+T: the input area's prompt
#             lies inside the panel's frame.
#   dclickmenu under openbox, a double click (80 ms, then 200 ms between the clicks) on
#             the empty background of the sample's view, then a click on the File menu:
#             the menu opens (the view gives the pointer back when the button goes up);
#   hoverlabel under openbox, Ctrl+T on the sample and the pointer over a corner of a
#             part: the label beside the cursor reads "Point" and the corner's number on
#             its first line and the part's name on a line of its own (tesseract);
#   quadkinds under openbox, "4views" from the header bar and, after "Axo", "4views"
#             from the view's context menu: both show the front view top left, the side
#             view top right, the plan view bottom left and the axonometry bottom right
#             (the view names read with tesseract), and the two pictures agree.
#   cellclip  under openbox, a copy of the sample whose door name runs past its parts-list
#             column: on the plot view's sheet and on the same sheet printed to a file and
#             rasterised at the screen's scale, the name's start is drawn and its row's cell
#             of the next column holds no more ink than the same text alone in the other
#             rows (the name is cut at its column's edge on screen as on paper); the file
#             holds the whole name as one run that ends before the column's edge.
#   texture  under openbox, the header bar's "Material" on the sample: inside the oak
#             faces (away from their edges) the picture's growth rings vary the shade from
#             pixel to pixel, where a face drawn without its texture is one flat colour;
#   dimension under openbox, the sample's plot view: the plan printed to a file holds the
#             width dimension's value "600" (pdftotext), and where the paper has it the
#             screen's sheet has ink (the value lies skewed in the floor of the view, too
#             small for tesseract);
#             Both keep their pictures in $DESKTOP_SHOTS when it names a folder.
#   headerhot under openbox, the plot header's "Change" clicked and a sheet chosen from its menu,
#             then "Page" clicked, the pointer each time gone off the frame: "Change" looks as
#             it did before (not drawn as under the pointer, which the menu's grab took away
#             from it without a word).
# Every case fails on an assertion line, a toolkit warning or a loader error on the
# program's stderr.
# Usage: desktop.sh <case> <viewer> <sample> [<samplegen>]
set -Eeuo pipefail
# A step that fails says which, in a function too (functions inherit the trap with -E).
# Subshells inherit it as well; only the case's own shell reports, where set -e ends the
# case at that step.
trap 'if [ "$BASHPID" = "$$" ]; then echo "FAIL: line $LINENO${FUNCNAME:+ in ${FUNCNAME[*]}}: $BASH_COMMAND" >&2; fi' ERR
# A case ended by a signal says so: it otherwise ends without a word.
trap 'echo "FAIL: the case was sent SIGTERM" >&2; exit 143' TERM
case_name="$1"
viewer="$2"
sample="$3"
# The sample writer (tools/samplegen), for the cases that write a variant of the sample.
samplegen="${4:-}"

for tool in Xvfb openbox xwininfo xprop xdotool import compare tesseract; do
  command -v "$tool" >/dev/null || { echo "desktop: $tool is missing (scripts/install-deps)"; exit 1; }
done

work="$(mktemp -d)"
pids=()
wm_pid=""
. "$(dirname "$0")/../support/xserver.sh"
# A process this shell started that has not ended: a pid recorded earlier whose process
# has ended and been reaped may by now name another program's process (pids wrap within
# minutes on a busy machine, and other cases run beside this one), so only children of
# this shell are ever signalled.
running_child() {
  local line state ppid
  [ -n "$1" ] && line="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  # The fields after the command's name, which is in parentheses: state, parent, ...
  read -r state ppid _ <<<"${line##*) }"
  [ "$ppid" = "$$" ] && [ "$state" != Z ]
}
cleanup() {
  local status=$?
  # A case that failed says whether its desktop was still there.
  [ "$status" -ne 0 ] && [ -n "${wm_pid:-}" ] && { desktop_alive || echo "(the desktop was gone)"; }
  for p in "${pids[@]}"; do running_child "$p" && kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  chmod -R u+rwx "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"

# Settings and the terms marker in the case's own folders: the terms count as accepted.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$TMPDIR"
marker="$XDG_CONFIG_HOME/ormix-viewer/ORMIX26.0/TERMS_AND_CONDITIONS_ACCEPTED.txt"
mkdir -p "$(dirname "$marker")"
printf '2026-01-01T00:00:00.000Z' >"$marker"
chmod -R a+rwX "$work"
export NO_AT_BRIDGE=1
# The file dialog keeps its settings in memory: a case has no session bus for dconf.
export GSETTINGS_BACKEND=memory

# Starts an X server (extra arguments go to it) and sets DISPLAY once the server answers.
server_start() {
  if ! x_server_start "$work" "$@"; then
    echo "FAIL: the X server did not start"
    exit 1
  fi
  pids+=($X_SERVER_PID)
}

# The exit status of a child of this shell that has ended (it is reaped here).
ended_status() {
  local status=0
  wait "$1" 2>/dev/null || status=$?
  echo "$status"
}

# Succeeds while the window manager and the X server run; otherwise says which is gone,
# with its exit status (and the manager's own output), and fails.
desktop_alive() {
  local gone=0
  if ! running_child "$X_SERVER_PID" || ! xwininfo -root >/dev/null 2>&1; then
    running_child "$X_SERVER_PID" || echo "the X server ended with status $(ended_status "$X_SERVER_PID")"
    running_child "$X_SERVER_PID" && echo "the X server runs but does not answer"
    gone=1
  fi
  if ! running_child "$wm_pid"; then
    echo "the window manager ended with status $(ended_status "$wm_pid"); its output:"
    cat "$work/openbox.log"
    gone=1
  fi
  return "$gone"
}

# Starts openbox on the X server; 0 once it manages the screen (it has put its check
# window on the root window, _NET_SUPPORTING_WM_CHECK, which a loaded machine can take
# seconds to reach), 1 when it ended first, 2 when it did not within 60 s.
wm_start() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  pids+=($wm_pid)
  for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      # It announces itself before its start is done: a program started at once was seen
      # to miss a case's clicks (hidpi, three runs in three), and a second later never.
      sleep 1
      return 0
    fi
    running_child "$wm_pid" || return 1
    sleep 0.1
  done
  return 2
}

# An X server (extra arguments go to it) with openbox managing it. On a loaded machine
# with many servers starting and ending at once, openbox was seen to find no display on a
# server that had just answered; such a start is made again on a new server, three times
# at most, saying so.
desktop_start() {
  local attempt rc
  for attempt in 1 2 3; do
    server_start "$@"
    rc=0
    wm_start || rc=$?
    [ "$rc" -eq 0 ] && return 0
    [ "$rc" -eq 2 ] && { echo "FAIL: the window manager did not take the screen within 60 s"; cat "$work/openbox.log"; exit 1; }
    echo "the window manager ended at its start (attempt $attempt, display $DISPLAY):"
    desktop_alive || true
    kill "$X_SERVER_PID" 2>/dev/null || true
    wait "$X_SERVER_PID" 2>/dev/null || true
  done
  echo "FAIL: the window manager did not start on three X servers"
  exit 1
}

# The words of a window as OCR reads them (twice its size, where small type reads best).
window_words() {
  import -window "$1" "$work/words.png"
  convert "$work/words.png" -resize 200% "$work/words.png"
  tesseract "$work/words.png" - 2>/dev/null | tr '\n' ' '
}

# Succeeds with an empty answer when there is none (callers poll it under set -e).
window_named() {
  xwininfo -root -tree 2>/dev/null | awk -v name="\"$1" 'index($0, name) && !found { print $1; found = 1 }'
}

# Waits up to $2 seconds for a window whose name begins with $1; prints its id.
window_wait() {
  local id=""
  for _ in $(seq $(($2 * 10))); do
    id="$(window_named "$1")"
    [ -n "$id" ] && xwininfo -id "$id" | grep -q IsViewable && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# The centre of a window on the screen as "x y".
window_centre() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /Width:/ {w = $2} /Height:/ {h = $2} END {print int(x + w / 2), int(y + h / 2)}'
}

# The number of pixels that differ between two pictures.
differ() { local d; d="$(compare -metric AE -fuzz 5% "$1" "$2" null: 2>&1 || true)"; echo "${d%%.*}"; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# Succeeds when a thread of process $1 is runnable: running, or waiting for a core.
any_thread_runnable() {
  local t line state
  for t in /proc/"$1"/task/*/stat; do
    { read -r line <"$t"; } 2>/dev/null || continue
    read -r state _ <<<"${line##*) }"
    [ "$state" = R ] && return 0
  done
  return 1
}

# Succeeds when process $1 was idle for $2 tenths of a second: it used fewer than $3
# clock ticks, and at most one look in ten found a thread of it runnable. A program that a
# loaded machine starves uses little CPU while it still has work to do, but then its
# threads wait for a core (runnable), where an idle one's sleep.
idle_for() {
  local before runnable=0
  before="$(cpu_ticks "$1")"
  for _ in $(seq "$2"); do
    sleep 0.1
    any_thread_runnable "$1" && runnable=$((runnable + 1))
  done
  [ $(($(cpu_ticks "$1") - before)) -lt "$3" ] && [ $((runnable * 10)) -le "$2" ]
}

# Waits (up to about 180 s) until the program falls idle (a tenth of a core for two
# seconds): the first frame and each view's first paint take seconds under the sanitizers.
settle() {
  local hz
  hz="$(getconf CLK_TCK)"
  for _ in $(seq 90); do
    idle_for "$viewer_pid" 20 $((hz / 5)) && return 0
  done
  echo "FAIL: the program did not fall idle"; exit 1
}

# A failed toolkit assertion is a fault whatever the case shows: the program reports each
# one on stderr (and GTK its own "assertion ... failed" criticals). So is a warning of the
# toolkit (a control laid out smaller than its theme allows) and an error line of the
# OpenXR loader.
no_assertion() {
  if grep -i "assert" "$work/stderr"; then
    echo "FAIL: an assertion on the program's stderr"
    exit 1
  fi
  if grep -E "Gtk-WARNING|Gtk-CRITICAL|OpenXR-Loader" "$work/stderr"; then
    echo "FAIL: a toolkit warning or a loader error on the program's stderr"
    exit 1
  fi
  return 0
}

# An X server under openbox and the program on the files named (the sample when none
# is), its stderr kept.
viewer_start() {
  desktop_start
  [ $# -gt 0 ] || set -- "$sample"
  "$viewer" "$@" 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
}

# Clicks at a place of a window given relative to its top left corner.
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The same from its bottom right corner.
click_from_corner() {
  local w h
  w="$(xwininfo -id "$1" | awk '/Width:/ {print $2}')"
  h="$(xwininfo -id "$1" | awk '/Height:/ {print $2}')"
  click_in "$1" $((w - $2)) $((h - $3))
}

# The plot view's sheet of frame $1 printed to the file $2 that the toolkit's file printer
# writes (the program runs in its folder): the plot header's Print button, the program's
# own page, then the toolkit's print dialog with "Print to File". Returns once the file
# passes qpdf and holds its size (or after five minutes).
plot_print_to_file() {
  local frame="$1" pdf="$2" page dialog size
  click_in "$frame" 353 87
  page="$(window_wait "Print" 30)" || { echo "FAIL: no print dialog"; cat "$work/stderr"; exit 1; }
  sleep 1
  # Its OK button sits in the bottom right corner.
  click_from_corner "$page" 50 24
  # The toolkit's dialog follows the program's page under the same name.
  dialog=""
  for _ in $(seq 300); do
    dialog="$(window_named "Print")"
    [ -n "$dialog" ] && [ "$dialog" != "$page" ] && xwininfo -id "$dialog" | grep -q IsViewable && break
    dialog=""
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "FAIL: the toolkit's print dialog did not open"; cat "$work/stderr"; exit 1; }
  # The printer list is filled while the dialog is up: the file printer's row, then
  # the Print button, placed by the toolkit's own layout of its dialog.
  sleep 2
  click_in "$dialog" 88 86
  sleep 1
  click_from_corner "$dialog" 60 30
  size=-1
  for _ in $(seq 600); do
    if [ -s "$pdf" ] && qpdf --check "$pdf" >/dev/null 2>&1; then
      [ "$(stat -c %s "$pdf")" = "$size" ] && break
      size="$(stat -c %s "$pdf")"
    fi
    sleep 0.5
  done
}

# The middle of the frame's client area as a picture.
view_shot() {
  local id="$1" out="$2"
  local w h
  w="$(xwininfo -id "$id" | awk '/Width:/ {print $2}')"
  h="$(xwininfo -id "$id" | awk '/Height:/ {print $2}')"
  import -window "$id" -crop "$((w / 2))x$((h / 2))+$((w / 4))+$((h / 4))" "$out"
}

# The after picture shows the drawn rectangle of the before picture: the rectangle
# (ax, ay)-(bx, by) in window coordinates, widened to the view's aspect about its centre,
# cut from the before picture of the view area (w x view_h from view_top) and scaled, is
# nearer the after picture than the whole before picture is.
zoom_shows_rectangle() {
  local before="$1" after="$2" ax="$3" ay="$4" bx="$5" by="$6"
  local cx=$(((ax + bx) / 2)) cy=$(((ay + by) / 2 - view_top)) dw=$((bx - ax)) dh=$((by - ay)) cw ch
  if [ $((dw * view_h)) -lt $((dh * w)) ]; then cw=$((dh * w / view_h)); ch=$dh; else cw=$dw; ch=$((dw * view_h / w)); fi
  convert "$before" -crop "${cw}x${ch}+$((cx - cw / 2))+$((cy - ch / 2))" +repage -resize "${w}x${view_h}!" \
    "$work/expected.png"
  rmse() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/ .*//' | cut -d. -f1 || true; }
  local zoomed plain
  zoomed="$(rmse "$work/expected.png" "$after")"
  plain="$(rmse "$before" "$after")"
  echo "distance of the after picture: $zoomed from the drawn part, $plain from the whole before picture"
  [ "$zoomed" -lt "$plain" ]
}

# The view area of the screen (w x view_h from view_top of the window at ox, oy), once two
# pictures a second apart agree.
view_still() {
  local previous="$work/still.png" d
  for _ in $(seq 60); do
    sleep 1
    import -window root -crop "${w}x${view_h}+${ox}+$((oy + view_top))" +repage "$1"
    if [ -f "$previous" ]; then
      d="$(compare -metric AE -fuzz 2% "$1" "$previous" null: 2>&1 || true)"
      [ "${d%%.*}" -lt 50 ] && { rm -f "$previous"; return 0; }
    fi
    cp "$1" "$previous"
  done
  rm -f "$previous"
}

# The model header's "Zoom", the ninth of its buttons, from the frame's left edge: inside it
# whether the bar of a frame w wide holds all fourteen or thirteen and its overflow button.
zoom_button_x() { echo $((w * 63 / 100)); }

# Clicks at (x, y) of the window at ox, oy and waits until the program has done what the
# click asked (it falls idle): a loaded machine may take seconds to start a command, and a
# drag begun before would go to the view instead.
click_settled() { xdotool mousemove $((ox + $1)) $((oy + $2)) click 1; settle; }

# The model header's "Zoom" clicked at (x, y) of the frame at ox, oy, then the rectangle
# (ax, ay)-(bx, by) dragged: the view, once still, must show its part of the before picture.
# A try that does not show it is made once more, from the view as it then is: on a loaded
# machine one try in a few was seen to leave the view as it was, or all but (its cause not
# found: the click or the drag went unseen). A zoom that never works fails both.
zoom_drag_shows_rectangle() {
  local attempt
  for attempt in 1 2; do
    click_settled "$1" "$2"
    press_and_drag
    xdotool mouseup 1
    view_still "$work/after.png"
    zoom_shows_rectangle "$work/before.png" "$work/after.png" "$ax" "$ay" "$bx" "$by" && return 0
    echo "the view does not show the drawn rectangle (attempt $attempt)"
    xdotool key Escape
    settle
    view_still "$work/before.png"
  done
  echo "FAIL: the view does not show the drawn rectangle"; exit 1
}

# Presses the left button at (ax, ay) of the window at ox, oy and moves to (bx, by) in
# six steps, as a hand drags a rectangle.
press_and_drag() {
  xdotool mousemove $((ox + ax)) $((oy + ay)) mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((ox + ax + (bx - ax) * step / 6)) $((oy + ay + (by - ay) * step / 6)); sleep 0.2
  done
}

# Releases the dragged rectangle; the view, once still, must show its part of the before
# picture.
release_shows_rectangle() {
  xdotool mouseup 1
  view_still "$work/after.png"
  zoom_shows_rectangle "$work/before.png" "$work/after.png" "$ax" "$ay" "$bx" "$by" ||
    { echo "FAIL: the view does not show the drawn rectangle"; exit 1; }
}

# The program on the sample under openbox, with the frame's id and client geometry in
# id, ox, oy, w, h, once its view holds still.
sample_started() {
  viewer_start "$@"
  id="$(window_wait "$(basename "$sample" .omo)" 60)" || { echo "FAIL: no frame"; cat "$work/stderr"; exit 1; }
  ox="$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print $4}')"
  oy="$(xwininfo -id "$id" | awk '/Absolute upper-left Y:/ {print $4}')"
  w="$(xwininfo -id "$id" | awk '/Width:/ {print $2}')"
  h="$(xwininfo -id "$id" | awk '/Height:/ {print $2}')"
  view_top=100
  view_h=$((h - view_top - 5))
  for _ in $(seq 30); do
    view_still "$work/before.png"
    [ "$(convert "$work/before.png" -format '%k' info:)" -gt 20 ] && break
  done
}

# The light pixels of the input area at the view's top-left corner: its prompt.
prompt_light() {
  import -window "$id" -crop "$((w / 3))x$((h / 12))+0+$((h / 6))" "$work/corner.png"
  convert "$work/corner.png" -colorspace gray -threshold 60% -format "%[fx:round(mean*w*h)]" info:
}

# The frame's title, as the window manager shows it.
frame_title() { LC_ALL=C.UTF-8 xdotool getwindowname "$id" 2>/dev/null || true; }

# The share of a picture's pixels in the box w x h at (x, y) that are not black, 0..1.
drawn_share() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -threshold 3% -format "%[fx:mean]" info:
}

# The largest child of a window: the GL window of the frame's view.
largest_child() {
  xwininfo -children -id "$1" | awk '/^ +0x/ { split($0, a, ")  "); split(a[2], g, "[x+]");
    if (g[1] * g[2] > best) { best = g[1] * g[2]; id = $1 } } END { print id }'
}

# Each corner of the GL window view (its picture in $work/view.png) is drawn, none left
# black: a viewport in logical units leaves the top and the right of the window.
view_fills_window() {
  local view="$1" what="$2" vw vh bw bh corner share
  import -window "$view" "$work/view.png"
  vw="$(identify -format %w "$work/view.png")"
  vh="$(identify -format %h "$work/view.png")"
  bw=$((vw / 10)) bh=$((vh / 10))
  for corner in "$((vw / 50)) $((vh / 50))" "$((vw - vw / 50 - bw)) $((vh / 50))" \
                "$((vw / 50)) $((vh - vh / 50 - bh))" "$((vw - vw / 50 - bw)) $((vh - vh / 50 - bh))"; do
    share="$(drawn_share "$work/view.png" $corner "$bw" "$bh")"
    echo "$what ${vw}x${vh}, box at $corner: drawn $share"
    awk -v s="$share" 'BEGIN { exit !(s >= 0.9) }' ||
      { echo "FAIL: the $what's picture leaves a corner of its window black"; exit 1; }
  done
}

case_hidpi() {
  desktop_start -screen 0 2560x2048x24
  GDK_SCALE=2 "$viewer" "$sample" 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
  id="$(window_wait "$(basename "$sample" .omo)" 60)" || { echo "FAIL: no frame"; cat "$work/stderr"; exit 1; }
  settle
  local view
  view="$(largest_child "$id")"
  [ -n "$view" ] || { echo "FAIL: the frame has no view window"; exit 1; }
  view_fills_window "$view" "3-D view"
  cp "$work/view.png" "$work/view3d.png"
  # The model header's "Zoom" and a drag across the kitchen, as in zoom3d at twice the
  # size: the mouse's logical positions pick in the view's pixels.
  ox="$(xwininfo -id "$id" | awk '/Absolute upper-left X:/ {print $4}')"
  oy="$(xwininfo -id "$id" | awk '/Absolute upper-left Y:/ {print $4}')"
  w="$(xwininfo -id "$id" | awk '/Width:/ {print $2}')"
  h="$(xwininfo -id "$id" | awk '/Height:/ {print $2}')"
  view_top=$(($(xwininfo -id "$view" | awk '/Absolute upper-left Y:/ {print $4}') - oy))
  view_h="$(xwininfo -id "$view" | awk '/Height:/ {print $2}')"
  view_still "$work/before.png"
  ax=$((w * 3 / 8)); ay=$((view_top + view_h * 3 / 8)); bx=$((w * 5 / 8)); by=$((view_top + view_h * 5 / 8))
  zoom_drag_shows_rectangle "$(zoom_button_x)" $((view_top - 26))
  # The tool bar's third tool: the plot view.
  xdotool mousemove $((ox + 246)) $((oy + 100)) click 1
  sleep 2
  settle
  view="$(largest_child "$id")"
  view_fills_window "$view" "plot view"
  local changed
  changed="$({ compare -metric AE -fuzz 5% "$work/view3d.png" "$work/view.png" null: 2>&1 || true; } | awk '{printf "%d", $1}')"
  echo "pixels that differ from the 3-D view: $changed"
  [ "$changed" -gt 100000 ] || { echo "FAIL: no plot view"; exit 1; }
  # Back in the 3-D view (the tool bar's second tool), Ctrl+T: the input area's prompt lies
  # inside the panel's frame.
  xdotool mousemove $((ox + 157)) $((oy + 100)) click 1
  settle
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
  xdotool key ctrl+t
  window_wait "Distance" 30 >/dev/null || { echo "FAIL: no distance dialog"; cat "$work/stderr"; exit 1; }
  settle
  prompt_inside_frame
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
}

# The input area at the view's top left holds its prompt inside its frame: light on the
# dark view (the frame line a mid grey, the text lighter), the leftmost light columns are
# the frame's left edge, taller than the letters beside them, not the start of a letter. (A
# frame in the pixels of the DPI drawn on the logical pixels of a scaled desktop lay inside
# the panel by twice its shadow, and the prompt began left of it.) Only the panel's first
# 40 logical rows are looked at: the kitchen below is zoomed large by then.
prompt_inside_frame() {
  local corner="$work/prompt.png"
  import -window "$id" -crop "$((w / 4))x80+4+$view_top" +repage "$corner"
  # The share of light pixels in each column, 0..255.
  convert "$corner" -colorspace gray -threshold 45% -scale "$(identify -format %w "$corner")x1!" -depth 8 gray:- |
    od -An -tu1 -v | tr -s ' \n' '\n' | awk 'NF { v[n++] = $1 }
      END {
        for (left = 0; left < n && v[left] == 0; ++left) {}
        if (left == n) { print "FAIL: no input area at the view'"'"'s top left"; exit 1 }
        # The edge: the line (two logical pixels at most) where it meets the corners.
        edge = 0; tallest = 0
        for (x = left; x < n && x < left + 5; ++x) if (v[x] > edge) edge = v[x]
        for (; x < n && x < left + 60; ++x) if (v[x] > tallest) tallest = v[x]
        printf "input area: light from column %d, %d of 255 there; the letters beside it up to %d\n", left, edge, tallest
        if (edge * 5 < tallest * 4) { print "FAIL: the prompt runs out of the input area'"'"'s frame to the left"; exit 1 }
      }'
}

# The pixels of picture $1 whose colour the fx expression $2 accepts.
pixels_where() { convert "$1" -fx "($2) ? 1 : 0" -format "%[fx:round(mean*w*h)]" info:; }

# The header bar's "Material" on the sample: its parts take the colours of the library
# shipped beside it, the oak of the carcasses and the white lacquer of the fronts (each
# over 2000 pixels), where a library that is not found leaves every part white.
case_material() {
  sample_started "$sample"
  local oak white
  material_on
  view_still "$work/after.png"
  oak="$(oak_pixels "$work/after.png")"
  white="$(pixels_where "$work/after.png" "r > 0.55 && abs(r - b) < 0.06 && abs(r - g) < 0.06")"
  echo "oak pixels: $oak, white lacquer pixels: $white"
  [ "$oak" -gt 2000 ] || { echo "FAIL: no part in the oak of the library"; exit 1; }
  [ "$white" -gt 2000 ] || { echo "FAIL: no part in the white lacquer of the library"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
}

# The ink (pixels darker than light grey) of picture $1 in the box of points $2..$4 across
# and $3..$5 down on a sheet drawn $6 pixels a point from ($7, $8).
sheet_ink() {
  local box
  box="$(awk -v x0="$2" -v y0="$3" -v x1="$4" -v y1="$5" -v s="$6" -v ox="$7" -v oy="$8" \
    'BEGIN { printf "%dx%d+%d+%d", (x1 - x0) * s + 0.5, (y1 - y0) * s + 0.5, ox + x0 * s + 0.5, oy + y0 * s + 0.5 }')"
  convert "$1" -crop "$box" +repage -colorspace Gray -threshold 75% -negate -format "%[fx:round(mean*w*h)]" info:
}

# The program on sample $1 in the folder $work/out, where the toolkit's file printer
# writes (no print server is asked), switched to the plot view by the tool bar's button,
# the pointer then off the frame (its tool tip would cover the sheet); the sheet drawn,
# once the view holds still, in picture $2.
plot_view_started() {
  export CUPS_SERVER="$work/no-server.sock"
  cd "$work/out"
  sample_started "$1"
  settle
  click_in "$id" 123 50
  xdotool mousemove 0 0
  settle
  for _ in $(seq 30); do
    view_still "$2"
    [ "$(convert "$2" -format '%k' info:)" -gt 20 ] && break
  done
}

# Picture $1 ($2 names it) of the long-cell sample's plan, the sheet drawn $3 pixels a
# point from ($4, $5), the table's cells in points in $work/cells (the left of the next
# column's header, then each row of that column: top, bottom and the right of its text
# "White lacquer"): the long name's row is the one whose name reaches its column's edge;
# its start is drawn, and its cell of the next column holds no more ink than that of the
# other rows, which hold the same text alone.
cell_cut_at_column() {
  local picture="$1" what="$2" s="$3" ox="$4" oy="$5" edge top bottom right edge_ink cell_ink
  local long_edge=0 long_top="" long_bottom="" long_cell="" others=0 count=0 start
  read -r edge <"$work/cells"
  while read -r top bottom right; do
    # The last two characters' width of the name's column and the next column's cell.
    edge_ink="$(sheet_ink "$picture" "$(awk -v e="$edge" -v t="$top" -v b="$bottom" 'BEGIN { print e - (b - t) * 1.2 }')" \
      "$top" "$edge" "$bottom" "$s" "$ox" "$oy")"
    cell_ink="$(sheet_ink "$picture" "$edge" "$top" "$(awk -v r="$right" -v t="$top" -v b="$bottom" \
      'BEGIN { print r + (b - t) }')" "$bottom" "$s" "$ox" "$oy")"
    if [ "$edge_ink" -gt "$long_edge" ]; then
      [ -n "$long_cell" ] && { others=$((others + long_cell)); count=$((count + 1)); }
      long_edge="$edge_ink" long_top="$top" long_bottom="$bottom" long_cell="$cell_ink"
    else
      others=$((others + cell_ink)); count=$((count + 1))
    fi
  done < <(tail -n +2 "$work/cells")
  [ -n "$long_top" ] && [ "$count" -gt 0 ] || { echo "FAIL: no rows of the table on the $what"; exit 1; }
  # A few characters from the start of the name's column.
  start="$(sheet_ink "$picture" "$(awk -v e="$edge" 'BEGIN { print e - 150 }')" "$long_top" \
    "$(awk -v e="$edge" 'BEGIN { print e - 120 }')" "$long_bottom" "$s" "$ox" "$oy")"
  echo "$what: the long name's row at $long_top pt: ink $start at its start, $long_edge before the column's" \
       "edge, $long_cell in the next column's cell, $((others / count)) there in the other rows"
  [ "$start" -gt 0 ] || { echo "FAIL: the $what does not show the start of the long name"; exit 1; }
  [ "$long_cell" -le $((others / count * 6 / 5 + 4)) ] ||
    { echo "FAIL: on the $what the long name runs past its column into the next one"; exit 1; }
}

# The sample with one door named past its parts-list column ("Larder door with a handle
# bar along its top edge"), under openbox: the plot view's sheet on screen and the same
# sheet printed to a file and rasterised at the screen's scale both cut the name at the
# column's edge, and both show its start.
case_cellclip() {
  for tool in qpdf pdftotext pdftoppm pdfinfo; do
    command -v "$tool" >/dev/null || { echo "desktop: $tool is missing (scripts/install-deps)"; exit 1; }
  done
  [ -x "$samplegen" ] || { echo "desktop: cellclip needs the sample writer as its fourth argument"; exit 1; }
  viewer="$(readlink -f "$viewer")"
  sample="$work/project/long-cell.omo"
  mkdir -p "$work/project" "$work/out"
  ASAN_OPTIONS=detect_leaks=0 "$samplegen" --long-cell "$sample" || { echo "FAIL: no long-cell sample"; exit 1; }
  plot_view_started "$sample" "$work/screen.png"
  local pdf="$work/out/output.pdf" page_w page_h turned sheet sw sx sy scale dpi
  plot_print_to_file "$id" "$pdf"
  qpdf --check "$pdf" >/dev/null || { echo "FAIL: no printed file that passes qpdf"; cat "$work/stderr"; exit 1; }
  # The landscape sheet fills its page; on a portrait page it is turned a quarter
  # clockwise, and a word's box on the sheet runs from the page's height less its bottom
  # across and from its left down. The cells in the sheet's points, as cell_cut_at_column
  # reads them.
  read -r page_w page_h < <(pdfinfo "$pdf" | awk '/^Page size:/ { print $3, $5 }')
  turned="$(awk -v w="$page_w" -v h="$page_h" 'BEGIN { print (h > w) ? 1 : 0 }')"
  pdftotext -bbox "$pdf" - | awk -F'"' -v h="$page_h" -v turned="$turned" '
    /<word / { if (turned) { x0 = h - $8; x1 = h - $4; y0 = $2; y1 = $6 } else { x0 = $2; x1 = $6; y0 = $4; y1 = $8 } }
    />Material</ && !m { print x0 - 0.3; m = 1 }
    />White lacquer</ { print y0, y1, x1 }' >"$work/cells"
  [ "$(wc -l <"$work/cells")" -ge 3 ] || { echo "FAIL: the printed file has no parts list"; exit 1; }
  # The file keeps the whole name as one run, placed before the column's edge: a reader
  # drops a run whose hidden part reaches past the paper's edge (the turned page's top).
  local long="Larder door with a handle bar along its top edge" name_end edge
  pdftotext "$pdf" - | grep -qF "$long" || { echo "FAIL: the printed file lacks the whole long name"; exit 1; }
  name_end="$(pdftotext -bbox "$pdf" - | awk -F'"' -v h="$page_h" -v turned="$turned" -v name=">$long<" '
    /<word / && index($0, name) { print turned ? h - $4 : $6; exit }')"
  read -r edge <"$work/cells"
  echo "the long name's run ends at $name_end pt, the column at $edge pt"
  awk -v n="$name_end" -v e="$edge" 'BEGIN { exit !(n != "" && n <= e + 0.3) }' ||
    { echo "FAIL: the printed long name's run reaches past its column"; exit 1; }
  # The white sheet on the screen gives its place and scale.
  sheet="$(convert "$work/screen.png" -fill black +opaque white -format %@ info:)"
  read -r sw sx sy < <(awk -F'[x+]' '{ print $1, $3, $4 }' <<<"$sheet")
  scale="$(awk -v w="$sw" -v a="$page_w" -v b="$page_h" 'BEGIN { printf "%.4f", w / (a > b ? a : b) }')"
  dpi="$(awk -v s="$scale" 'BEGIN { printf "%.2f", 72 * s }')"
  echo "the sheet on screen: $sheet, $scale pixels a point ($dpi dpi)"
  cell_cut_at_column "$work/screen.png" "screen" "$scale" "$sx" "$sy"
  pdftoppm -r "$dpi" -png -singlefile -f 1 -l 1 "$pdf" "$work/paper"
  [ "$turned" = 0 ] || convert "$work/paper.png" -rotate 90 "$work/paper.png"
  cell_cut_at_column "$work/paper.png" "printed page" "$scale" 0 0
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
}

# Keeps picture $1 as $2 in the folder DESKTOP_SHOTS names, when it names one.
shot_keep() { [ -n "${DESKTOP_SHOTS:-}" ] && [ -d "$DESKTOP_SHOTS" ] && cp "$1" "$DESKTOP_SHOTS/$2" || true; }

# The mean of the shade's spread over 5 x 5 pixels inside the oak faces of picture $1,
# their edges (4 pixels) left out, in 0..1; "none" when no oak is shown.
oak_spread() {
  local mask="$work/oak-mask.png" spread="$work/oak-spread.png" share
  convert "$1" -fx "(r > g + 0.06 && g > b + 0.06 && r > 0.3 && r < 0.95) ? 1 : 0" -morphology Erode Disk:4 "$mask"
  share="$(convert "$mask" -format "%[fx:mean]" info:)"
  awk -v s="$share" 'BEGIN { exit !(s > 0.002) }' || { echo none; return 0; }
  convert "$1" -colorspace Gray -statistic StandardDeviation 5x5 "$spread"
  convert "$spread" "$mask" -compose Multiply -composite -format "%[fx:mean / $share]" info:
}

# The header bar's "Material" on the frame at ox, oy: the default frame's bar has room for
# thirteen buttons, and "Material", the last of the fourteen, is offered by the menu of the
# button at the bar's right end.
material_on() {
  local attempt
  for attempt in 1 2 3; do
    xdotool mousemove $((ox + w - 8)) $((oy + 87)) click 1
    settle
    xdotool key Down Return
    settle
    view_still "$work/material.png"
    # A loaded machine's toolkit can open the menu after the keys were typed: the parts
    # then show no oak, and the menu is asked again.
    [ "$(oak_pixels "$work/material.png")" -gt 2000 ] && return 0
    echo "no oak on the screen after attempt $attempt at the Material item"
    xdotool key Escape
    settle
  done
}

# The pixels of a picture in the oak's colours.
oak_pixels() { pixels_where "$1" "r > g + 0.06 && g > b + 0.06 && r > 0.3 && r < 0.9"; }

case_texture() {
  sample_started "$sample"
  settle
  material_on
  xdotool mousemove 0 0
  settle
  view_still "$work/after.png"
  shot_keep "$work/after.png" texture.png
  local spread
  spread="$(oak_spread "$work/after.png")"
  echo "the oak's shade varies by $spread over 5 x 5 pixels inside its faces"
  [ "$spread" != none ] || { echo "FAIL: no oak on the screen"; exit 1; }
  awk -v s="$spread" 'BEGIN { exit !(s > 0.01) }' || { echo "FAIL: the oak faces are one flat colour"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
}

case_dimension() {
  for tool in qpdf pdftotext pdfinfo; do
    command -v "$tool" >/dev/null || { echo "desktop: $tool is missing (scripts/install-deps)"; exit 1; }
  done
  viewer="$(readlink -f "$viewer")"
  sample="$(readlink -f "$sample")"
  mkdir -p "$work/out"
  plot_view_started "$sample" "$work/plan.png"
  shot_keep "$work/plan.png" plan.png
  local pdf="$work/out/output.pdf" page_w page_h turned box sheet sw sx sy scale screen_ink paper_ink
  plot_print_to_file "$id" "$pdf"
  qpdf --check "$pdf" >/dev/null || { echo "FAIL: no printed file that passes qpdf"; cat "$work/stderr"; exit 1; }
  pdftotext "$pdf" - | grep -q "600" || { echo "FAIL: the printed plan holds no dimension 600"; exit 1; }
  # The value lies skewed in the floor of the axonometry, too small for tesseract on the
  # screen: about its box on the paper (a skewed word's box is only near it) the screen's
  # sheet holds more than half the ink of the paper rasterised at the screen's scale (the
  # screen's lines are thinner), where a plan drawn without its dimension keeps only the
  # cabinet's edges there (82 pixels against 161 with it, 213 on the paper).
  read -r page_w page_h < <(pdfinfo "$pdf" | awk '/^Page size:/ { print $3, $5 }')
  turned="$(awk -v w="$page_w" -v h="$page_h" 'BEGIN { print (h > w) ? 1 : 0 }')"
  box="$(pdftotext -bbox "$pdf" - | awk -F'"' -v h="$page_h" -v turned="$turned" '
    /<word / && />[^<]*600[^<]*</ && !done {
      if (turned) { x0 = h - $8; x1 = h - $4; y0 = $2; y1 = $6 } else { x0 = $2; x1 = $6; y0 = $4; y1 = $8 }
      print x0 - 30, y0 - 15, x1 + 30, y1 + 15; done = 1 }')"
  [ -n "$box" ] || { echo "FAIL: no box of the value on the paper"; exit 1; }
  sheet="$(convert "$work/plan.png" -fill black +opaque white -format %@ info:)"
  read -r sw sx sy < <(awk -F'[x+]' '{ print $1, $3, $4 }' <<<"$sheet")
  scale="$(awk -v w="$sw" -v a="$page_w" -v b="$page_h" 'BEGIN { printf "%.4f", w / (a > b ? a : b) }')"
  pdftoppm -r "$(awk -v s="$scale" 'BEGIN { printf "%.2f", 72 * s }')" -png -singlefile -f 1 -l 1 "$pdf" "$work/paper"
  [ "$turned" = 0 ] || convert "$work/paper.png" -rotate 90 "$work/paper.png"
  # shellcheck disable=SC2086
  screen_ink="$(sheet_ink "$work/plan.png" $box "$scale" "$sx" "$sy")"
  # shellcheck disable=SC2086
  paper_ink="$(sheet_ink "$work/paper.png" $box "$scale" 0 0)"
  echo "about the value ($box pt): $screen_ink pixels of ink on the screen, $paper_ink on the paper"
  [ "$paper_ink" -gt 20 ] || { echo "FAIL: the printed plan has no dimension drawn"; exit 1; }
  [ "$screen_ink" -gt $((paper_ink / 2)) ] || { echo "FAIL: the plan on the screen shows no dimension"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
}

# The plot header's button at (x, 87) of the frame at ox, oy as a picture, the pointer off
# the frame.
header_button_shot() {
  xdotool mousemove 0 0
  settle
  import -window root -crop "84x26+$((ox + $1 - 42))+$((oy + 74))" +repage "$2"
}

case_headerhot() {
  mkdir -p "$work/out"
  plot_view_started "$sample" "$work/plan.png"
  local changed
  header_button_shot 430 "$work/before.png"
  click_in "$id" 430 87
  sleep 2
  settle
  # The menu hangs below the button: its second item, "Plan", reached in one move.
  xdotool mousemove $((ox + 435)) $((oy + 141)) click 1
  settle
  # "Page" takes the focus, which "Change" kept from its click.
  click_in "$id" 40 87
  header_button_shot 430 "$work/after.png"
  shot_keep "$work/after.png" headerhot.png
  changed="$(differ "$work/before.png" "$work/after.png")"
  echo "\"Change\" after its menu: $changed pixels differ from before the click"
  [ "$changed" -le 4 ] || { echo "FAIL: \"Change\" stays drawn as under the pointer"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
}

case "$case_name" in
headerhot) case_headerhot ;;
texture) case_texture ;;
dimension) case_dimension ;;
cellclip) case_cellclip ;;
material) case_material ;;
wm)
  desktop_start
  # Pictures are polled, not taken after a fixed wait: a loaded machine may take seconds
  # to draw the first frame.
  empty="$work/empty.png"
  differing=0
  for file in "" "$sample"; do
    "$viewer" ${file:+"$file"} 2>"$work/stderr" &
    viewer_pid=$!
    pids+=($viewer_pid)
    title="NEW - "
    [ -n "$file" ] && title="$(basename "$file" .omo)"
    id="$(window_wait "$title" 30)" || { echo "FAIL: no frame \"$title\" under openbox"; cat "$work/stderr"; exit 1; }
    shot="$work/shot.png"
    previous="$work/previous.png"
    for _ in $(seq 60); do
      sleep 0.5
      kill -0 "$viewer_pid" || { echo "FAIL: the program ended"; exit 1; }
      view_shot "$id" "$shot"
      if [ -z "$file" ]; then
        # The empty view once it holds still.
        [ -f "$previous" ] && [ "$(differ "$shot" "$previous")" -eq 0 ] && break
        cp "$shot" "$previous"
      else
        differing="$(differ "$empty" "$shot")"
        [ "$differing" -gt 2000 ] && break
      fi
    done
    [ -z "$file" ] && cp "$shot" "$empty"
    kill "$viewer_pid"
    wait "$viewer_pid" 2>/dev/null || true
    no_assertion
  done
  echo "pixels that differ from the empty view: $differing"
  [ "$differing" -gt 2000 ] || { echo "FAIL: the kitchen is not drawn"; exit 1; }
  ;;
nogl)
  server_start -extension GLX
  "$viewer" "$sample" 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
  # Start-up under the sanitizers on a loaded machine is slow; what must be quick is
  # the end once the message is answered (a program left running would hang here).
  id="$(window_wait "ORMIX\"" 30)" || { echo "FAIL: no message dialog"; cat "$work/stderr"; exit 1; }
  grep -q "The windows for drawing with OpenGL could not be created" "$work/stderr" ||
    { echo "FAIL: message 21974 not on stderr"; cat "$work/stderr"; exit 1; }
  xdotool windowfocus --sync "$id" key Return
  start="$(date +%s)"
  status=0
  wait "$viewer_pid" || status=$?
  [ "$status" -eq 1 ] || { echo "FAIL: the program ended with status $status, not 1"; exit 1; }
  [ $(($(date +%s) - start)) -le 10 ] || { echo "FAIL: the program took longer than 10 s to end"; exit 1; }
  no_assertion
  ;;
badpath)
  desktop_start
  mkdir -p "$work/folder.omo"
  printf 'x' >"$work/unreadable.omo"
  chmod 000 "$work/unreadable.omo"
  # root reads every file: the program then runs as an ordinary user.
  as_user=()
  # The terms marker counts only for the user who owns it.
  if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    chown -R nobody:nogroup "$XDG_CONFIG_HOME"
  fi
  hz="$(getconf CLK_TCK)"
  for path in "$work/no/such.omo" "$work/folder.omo" "$work/unreadable.omo"; do
    "${as_user[@]}" "$viewer" "$path" 2>"$work/stderr" &
    viewer_pid=$!
    pids+=($viewer_pid)
    id="$(window_wait "ORMIX\"" 30)" || { echo "FAIL: no dialog for $path"; cat "$work/stderr"; exit 1; }
    frame="$(window_wait "NEW - " 30)" || { echo "FAIL: no frame under the dialog ($path)"; exit 1; }
    # Centred over the frame (within 40 px: the frame's title bar is outside its window),
    # once the window manager has put both where they go.
    off=""
    for _ in $(seq 50); do
      read -r dx dy <<<"$(window_centre "$id")"
      read -r fx fy <<<"$(window_centre "$frame")"
      off=$(((dx - fx) * (dx - fx) + (dy - fy) * (dy - fy)))
      [ "$off" -le 1600 ] && break
      sleep 0.1
    done
    echo "$path: the dialog's centre $dx,$dy, the frame's $fx,$fy"
    [ "$off" -le 1600 ] || { echo "FAIL: the dialog is not centred over the frame ($path)"; exit 1; }
    # The view's first paint (shaders, on a loaded machine too) may run under the dialog:
    # the program must fall idle within 120 s, where a loop under the dialog never does (a
    # test run beside seven others gives it a fraction of a core for its shaders).
    idle=0
    for window in $(seq 24); do
      if idle_for "$viewer_pid" 50 $((hz / 2)); then idle=1; break; fi
      echo "$path: busy under the dialog for 5 s"
    done
    [ "$idle" -eq 1 ] || { echo "FAIL: the program is busy under the dialog ($path)"; exit 1; }
    xdotool windowactivate --sync "$id" key Return 2>/dev/null || xdotool windowfocus --sync "$id" key Return
    sleep 1
    [ -z "$(window_named "ORMIX\"")" ] || { echo "FAIL: the dialog stayed ($path)"; exit 1; }
    window_wait "NEW - " 30 >/dev/null || { echo "FAIL: no empty frame after the dialog ($path)"; exit 1; }
    kill -0 "$viewer_pid" || { echo "FAIL: the program ended ($path)"; exit 1; }
    kill "$viewer_pid"
    wait "$viewer_pid" 2>/dev/null || true
    no_assertion
  done
  ;;
print)
  for tool in qpdf pdftotext pdftoppm zbarimg; do
    command -v "$tool" >/dev/null || { echo "desktop: $tool is missing (scripts/install-deps)"; exit 1; }
  done
  desktop_start
  # The toolkit's file printer writes into the working folder unless told otherwise; no
  # print server is asked (a system one would add its queues to the dialog).
  out="$work/out"
  mkdir -p "$out"
  export CUPS_SERVER="$work/no-server.sock"
  viewer="$(readlink -f "$viewer")" sample="$(readlink -f "$sample")"
  (cd "$out" && exec "$viewer" "$sample") 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
  frame="$(window_wait "$(basename "$sample" .omo)" 60)" || { echo "FAIL: no frame"; cat "$work/stderr"; exit 1; }
  # The tool bar's plot view button, then the plot header's Print to the file printer.
  settle
  click_in "$frame" 123 50
  settle
  pdf="$out/output.pdf"
  plot_print_to_file "$frame" "$pdf"
  [ -s "$pdf" ] || { echo "FAIL: no file printed"; cat "$work/stderr"; exit 1; }
  qpdf --check "$pdf" || { echo "FAIL: qpdf finds faults in the printed file"; exit 1; }
  text="$(pdftotext "$pdf" -)"
  for part in "Fronts and worktop" "Base 45 door" "Wall 105 door" "White lacquer" "Worktop" "Kitchen plan"; do
    grep -qF "$part" <<<"$text" || { echo "FAIL: \"$part\" is not in the printed text"; echo "$text"; exit 1; }
  done
  pdftoppm -r 150 -png -f 1 -l 1 "$pdf" "$work/page"
  code="$(zbarimg -q --raw "$work"/page*.png 2>/dev/null || true)"
  # The sample plan's QR code carries its order number.
  [ "$code" = "ORDER-4711" ] || { echo "FAIL: the printed QR code reads \"$code\", not \"ORDER-4711\""; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  if grep -i "assert" "$work/stderr"; then echo "FAIL: an assertion on stderr"; exit 1; fi
  ;;
drag | measure)
  desktop_start
  "$viewer" "$sample" 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
  title="$(basename "$sample" .omo)"
  id="$(window_wait "$title" 30)" || { echo "FAIL: no frame \"$title\""; cat "$work/stderr"; exit 1; }
  # The kitchen once it holds still (a loaded machine may take seconds to draw it).
  settle
  shot="$work/shot.png"
  before="$work/before.png"
  for _ in $(seq 120); do
    sleep 0.5
    kill -0 "$viewer_pid" || { echo "FAIL: the program ended"; exit 1; }
    view_shot "$id" "$shot"
    [ -f "$before" ] && [ "$(differ "$shot" "$before")" -eq 0 ] && break
    cp "$shot" "$before"
  done
  eval "$(xdotool getwindowgeometry --shell "$id")"
  if [ "$case_name" = drag ]; then
    # The press and a single motion at once, then the release: nothing in between.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    sleep 0.3
    xdotool mousedown 3 mousemove_relative -- 20 0 sleep 0.3 mouseup 3
    turned=0
    for _ in $(seq 40); do
      sleep 0.5
      view_shot "$id" "$shot"
      turned="$(differ "$before" "$shot")"
      [ "$turned" -gt 2000 ] && break
    done
    echo "pixels that differ after the drag: $turned"
    [ "$turned" -gt 2000 ] || { echo "FAIL: the quick right drag did not turn the view"; exit 1; }
  else
    # The input area lies at the view's top-left corner, below the bars: its light text on
    # the dark view is the prompt.
    light() {
      import -window "$id" -crop "$((WIDTH / 3))x$((HEIGHT / 12))+0+$((HEIGHT / 6))" "$work/corner.png"
      convert "$work/corner.png" -colorspace gray -threshold 60% -format "%[fx:round(mean*w*h)]" info:
    }
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key ctrl+t
    dialog="$(window_wait "Distance" 30)" || { echo "FAIL: no distance dialog"; cat "$work/stderr"; exit 1; }
    # The dialog stays open while the user clicks in the view: it lies in the view's
    # bottom-right corner, clear of the kitchen in the middle.
    beside=0
    for _ in $(seq 20); do
      eval "$(xdotool getwindowgeometry --shell "$dialog" | sed 's/^/D_/')"
      [ "$D_X" -gt $((X + WIDTH / 2)) ] && [ "$D_Y" -gt $((Y + HEIGHT / 2)) ] && [ $((D_X + D_WIDTH)) -le $((X + WIDTH)) ] &&
        [ $((D_Y + D_HEIGHT)) -le $((Y + HEIGHT)) ] && { beside=1; break; }
      sleep 0.25
    done
    echo "distance dialog at ${D_X},${D_Y} ${D_WIDTH}x${D_HEIGHT} in the frame at ${X},${Y} ${WIDTH}x${HEIGHT}"
    [ "$beside" -eq 1 ] || { echo "FAIL: the distance dialog covers the middle of the view"; exit 1; }
    prompt=0
    for _ in $(seq 20); do
      sleep 0.5
      prompt="$(light)"
      [ "$prompt" -gt 200 ] && break
    done
    echo "light pixels in the view's corner: $prompt"
    [ "$prompt" -gt 200 ] || { echo "FAIL: no prompt in the input area"; exit 1; }
  fi
  kill -0 "$viewer_pid" || { echo "FAIL: the program ended"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
zoom | band)
  sample_started "$sample"
  # Client positions: the tool bar's third tool is the plot view, the plot header's
  # third of thirteen buttons is "Zoom", the view lies below the header.
  click_settled 123 50
  # The sheet drawn: a picture of more than one colour that holds still.
  for _ in $(seq 30); do
    view_still "$work/before.png"
    [ "$(convert "$work/before.png" -format '%k' info:)" -gt 20 ] && break
  done
  click_settled $((w * 5 / 26)) 87
  ax=$((w / 4)); ay=$((view_top + view_h / 3)); bx=$((w / 2)); by=$((view_top + view_h * 2 / 3))
  [ "$case_name" = zoom ] && click_settled "$ax" "$ay"
  press_and_drag
  if [ "$case_name" = band ]; then
    # The rubber band while the button is held: its top edge changes the pixels of the
    # row it runs along over most of its length.
    sleep 1
    import -window root -crop "${w}x${view_h}+${ox}+$((oy + view_top))" +repage "$work/held.png"
    strip() { convert "$1" -crop "$((bx - ax - 8))x3+$((ax + 4))+$((ay - view_top - 1))" +repage "$2"; }
    strip "$work/before.png" "$work/edge-before.png"
    strip "$work/held.png" "$work/edge-held.png"
    changed="$(compare -metric AE -fuzz 10% "$work/edge-before.png" "$work/edge-held.png" null: 2>&1 || true)"
    echo "pixels of the band's top edge that changed: ${changed%%.*} of $((3 * (bx - ax - 8)))"
    [ "${changed%%.*}" -gt $(((bx - ax) / 2)) ] || { echo "FAIL: no rectangle while dragging"; exit 1; }
  fi
  release_shows_rectangle
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
zoom3d)
  sample_started "$sample"
  ax=$((w * 3 / 8)); ay=$((view_top + view_h * 3 / 8)); bx=$((w * 5 / 8)); by=$((view_top + view_h * 5 / 8))
  zoom_drag_shows_rectangle "$(zoom_button_x)" 87
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
exclusive)
  sample_started "$sample"
  # A right click on the view's empty top-left corner, then the menu's first item.
  xdotool mousemove $((ox + 40)) $((oy + h - 40)) click 3
  sleep 1
  xdotool key Down Return
  prompt=0
  for _ in $(seq 20); do
    sleep 0.5
    prompt="$(prompt_light)"
    [ "$prompt" -gt 200 ] && break
  done
  echo "light pixels in the view's corner: $prompt"
  [ "$prompt" -gt 200 ] || { echo "FAIL: no prompt for the parts"; exit 1; }
  view_still "$work/after.png"
  # The prompt sits in the corner; the kitchen in the middle stays as it was.
  convert "$work/before.png" -gravity center -crop 50%x50%+0+0 +repage "$work/before-mid.png"
  convert "$work/after.png" -gravity center -crop 50%x50%+0+0 +repage "$work/after-mid.png"
  changed="$(compare -metric AE -fuzz 5% "$work/before-mid.png" "$work/after-mid.png" null: 2>&1 || true)"
  echo "pixels of the kitchen that changed: ${changed%%.*}"
  [ "${changed%%.*}" -lt 500 ] || { echo "FAIL: parts were hidden without a pick"; exit 1; }
  xdotool key Escape
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
objinfo)
  sample_started "$sample"
  # A part in the middle of the kitchen.
  xdotool mousemove $((ox + w / 2)) $((oy + view_top + view_h / 2)) click --repeat 2 --delay 80 1
  dialog="$(window_wait "ORMIX\"" 30)" || { echo "FAIL: no object information"; cat "$work/stderr"; exit 1; }
  # The dialog as the screen shows it, once it is drawn: read until a "Name" line shows.
  read -r dx dy dw dh <<<"$(xwininfo -id "$dialog" | awk '/Absolute upper-left X:/ {x = $4}
    /Absolute upper-left Y:/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')"
  for _ in $(seq 20); do
    sleep 1
    import -window root -crop "${dw}x${dh}+${dx}+${dy}" +repage "$work/info.png"
    convert "$work/info.png" -resize 300% -colorspace gray "$work/info-big.png"
    tesseract "$work/info-big.png" "$work/info" >/dev/null 2>&1 || true
    grep -q "^Name" "$work/info.txt" && break
  done
  cat "$work/info.txt"
  name="$(sed -n 's/^Name[:;.,]* *//p' "$work/info.txt" | head -1)"
  group="$(sed -n 's/^Group Name[:;.,]* *//p' "$work/info.txt" | head -1)"
  [ -n "$name" ] || { echo "FAIL: no \"Name\" line read"; exit 1; }
  if [ -n "$group" ] && [ "$name" = "$group" ]; then
    echo "FAIL: the part is named as its group (\"$name\")"
    exit 1
  fi
  xdotool windowactivate --sync "$dialog" key Return 2>/dev/null || xdotool windowfocus --sync "$dialog" key Return
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
recent)
  other="$work/k\xc3\xbcche.omo"
  other="$(printf "$other")"
  cp "$sample" "$other"
  sample_started "$sample"
  sample_name="$(basename "$sample" .omo)"
  # Opens the File menu and types keys in it.
  file_menu() {
    xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
    xdotool key alt+f
    sleep 1
    xdotool key "$@"
  }
  # Succeeds once the frame's title begins with $1, within $2 seconds.
  title_is() {
    for _ in $(seq $(($2 * 2))); do
      case "$(frame_title)" in "$1"*) return 0 ;; esac
      sleep 0.5
    done
    return 1
  }
  # Runs the step $2... until the frame's title begins with $1, three times at most: a
  # loaded machine's toolkit can open a menu or a dialog's field after the keys meant for
  # it were typed, which then went elsewhere; what is left open is closed before a retry.
  step_until_title() {
    local want="$1" attempt
    shift
    for attempt in 1 2 3; do
      "$@"
      title_is "$want" 40 && return 0
      echo "the title is \"$(frame_title)\" after attempt $attempt, not \"$want\""
      for dialog in $(window_named "Open"); do
        xdotool windowactivate --sync "$dialog" key Escape 2>/dev/null || true
      done
      xdotool key Escape Escape
      settle
    done
    echo "FAIL: the frame's title is \"$(frame_title)\", not \"$want\""; exit 1
  }
  # "Open", then the file dialog's location field.
  open_other() {
    file_menu o
    chooser="$(window_wait "Open" 30)" || { echo "FAIL: no file dialog"; cat "$work/stderr"; exit 1; }
    sleep 1
    xdotool windowactivate --sync "$chooser" 2>/dev/null || xdotool windowfocus --sync "$chooser"
    xdotool key ctrl+l
    # A loaded machine's toolkit shows the location field late: keys typed before it go to
    # the file list's search instead.
    sleep 2
    LC_ALL=C.UTF-8 xdotool type --delay 40 "$other"
    xdotool key Return
  }
  step_until_title "k$(printf '\xc3\xbc')che" open_other
  # The list holds both, newest first: the second entry is the sample.
  step_until_title "$sample_name" file_menu 2
  step_until_title "k$(printf '\xc3\xbc')che" file_menu 2
  echo "the recent list opened $sample_name and k$(printf '\xc3\xbc')che in turn"
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
names)
  desktop_start
  mkdir "$work/names"
  # The window names are read as UTF-8; the program runs in the C locale, where the
  # toolkit's copy of its arguments loses every letter beyond ASCII.
  export LC_ALL=C.UTF-8
  for name in "küche" $'\xff\xfe'; do
    cp "$sample" "$work/names/$name.omo"
    LC_ALL=C "$viewer" "$work/names/$name.omo" 2>"$work/stderr" &
    viewer_pid=$!
    pids+=($viewer_pid)
    # A byte that is no UTF-8 is shown as U+FFFD.
    title="$name"
    [ "$name" = "küche" ] || title=$'\xef\xbf\xbd\xef\xbf\xbd'
    window_wait "$title - " 60 >/dev/null || {
      echo "FAIL: no frame titled with the name ($(printf '%q' "$name"))"
      xwininfo -root -tree | grep -i "ormix\|new" || true
      cat "$work/stderr"
      exit 1
    }
    sleep 1
    [ -z "$(window_named "ORMIX\"")" ] || { echo "FAIL: a message came up"; cat "$work/stderr"; exit 1; }
    kill -0 "$viewer_pid" || { echo "FAIL: the program ended"; exit 1; }
    kill "$viewer_pid"
    wait "$viewer_pid" 2>/dev/null || true
    no_assertion
    echo "$(printf '%q' "$name").omo: opened"
  done
  ;;
fifo)
  desktop_start
  mkfifo "$work/pipe.omo"
  "$viewer" "$work/pipe.omo" 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
  id="$(window_wait "ORMIX\"" 60)" || { echo "FAIL: no message for the FIFO"; cat "$work/stderr"; exit 1; }
  # Read until it says what it should: a loaded machine may take seconds to paint it.
  words=""
  for _ in $(seq 30); do
    sleep 1
    words="$(window_words "$id")"
    case "$words" in *"File cannot be read:"*pipe.omo*) break ;; esac
  done
  echo "the message reads: $words"
  case "$words" in
  *"File cannot be read:"*pipe.omo*) ;;
  *) echo "FAIL: the message is not \"File cannot be read:\" with the path"; exit 1 ;;
  esac
  xdotool windowactivate --sync "$id" key Return 2>/dev/null || xdotool windowfocus --sync "$id" key Return
  window_wait "NEW - " 30 >/dev/null || { echo "FAIL: no empty frame after the message"; exit 1; }
  kill -0 "$viewer_pid" || { echo "FAIL: the program ended"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
banding)
  desktop_start
  folder="$(cd "$(dirname "$0")/../projfile/fuzz-crashers" && pwd)"
  hz="$(getconf CLK_TCK)"
  now() { date +%s.%N; }
  # Seconds since $1, less $2.
  since() { awk -v a="$(now)" -v b="$1" -v c="$2" 'BEGIN { printf "%.2f", a - b - c }'; }
  at_most() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a <= b) }'; }
  # Waits until the program is idle (a twentieth of a core) for half a second and
  # prints the seconds from $1 until that quiet half second began; fails after $2 seconds.
  quiet_after() {
    while :; do
      idle_for "$viewer_pid" 5 $((hz / 20)) && break
      if ! at_most "$(since "$1" 0)" "$2"; then
        echo "FAIL: the program was not quiet within $2 s" >&2
        return 1
      fi
    done
    since "$1" 0.5
  }
  # One click at a client position of the frame: "seconds until quiet, CPU milliseconds".
  click_cost() {
    local ticks start wall
    ticks="$(cpu_ticks "$viewer_pid")"
    start="$(now)"
    xdotool mousemove --window "$frame" "$1" "$2" click 1
    wall="$(quiet_after "$start" 120)" || exit 1
    echo "$wall $((($(cpu_ticks "$viewer_pid") - ticks) * 1000 / hz))"
  }
  xy="37 87" axo="475 87"
  for name in banding-label-expression-loop.omo banding-label-expression-10s.omo \
    banding-ephemeron-gc-attached.omo; do
    "$viewer" "$folder/$name" 2>"$work/stderr" &
    viewer_pid=$!
    pids+=($viewer_pid)
    frame="$(window_wait "${name%.omo}" 60)" || { echo "FAIL: no frame for $name"; cat "$work/stderr"; exit 1; }
    quiet_after "$(now)" 180 >/dev/null || exit 1
    # The plain changes of view, before the labels are shown.
    read -r plain_xy plain_xy_cpu <<<"$(click_cost $xy)"
    read -r plain_axo plain_axo_cpu <<<"$(click_cost $axo)"
    view_shot "$frame" "$work/plain.png"
    # The Info menu, then its third item, "Show processing".
    xdotool mousemove --window "$frame" 132 11 click 1
    sleep 1
    start="$(now)"
    ticks="$(cpu_ticks "$viewer_pid")"
    xdotool mousemove --window "$frame" 197 87 click 1
    # The clock bound only catches a program that never falls quiet; what it costs is
    # bounded below in CPU time, which a loaded machine stretches far less.
    shown="$(quiet_after "$start" 180)" || exit 1
    shown_cpu=$((($(cpu_ticks "$viewer_pid") - ticks) * 1000 / hz))
    echo "$name: Show processing quiet after $shown s and $shown_cpu ms of CPU time (before it, XY" \
      "quiet after $plain_xy s and $plain_xy_cpu ms, Axo after $plain_axo s and $plain_axo_cpu ms)"
    view_shot "$frame" "$work/shown.png"
    [ "$(differ "$work/plain.png" "$work/shown.png")" -gt 100 ] || { echo "FAIL: nothing shown ($name)"; exit 1; }
    # The text runs to the script limit (10 s of the clock) once, not once a label: the
    # time it takes beyond one plain view change is bounded in CPU time, which a loaded
    # machine stretches far less than the clock.
    at_most "$shown_cpu" "$(awk -v c="$plain_axo_cpu" 'BEGIN { print 11000 + 2 * c }')" ||
      { echo "FAIL: Show processing took $shown s and $shown_cpu ms of CPU time ($name)"; exit 1; }
    for view in xy axo xy axo; do
      read -r wall cpu <<<"$(click_cost ${!view})"
      plain="plain_${view}_cpu"
      echo "$name: view $view quiet after $wall s, $cpu ms of CPU time"
      at_most "$cpu" "$(awk -v c="${!plain}" 'BEGIN { print 2 * c + 500 }')" ||
        { echo "FAIL: the view change $view took $wall s and $cpu ms of CPU time ($name)"; exit 1; }
    done
    kill "$viewer_pid"
    wait "$viewer_pid" 2>/dev/null || true
    no_assertion
  done
  ;;
dropfiles)
  viewer_start
  title="$(basename "$sample" .omo)"
  frame="$(window_wait "$title" 60)" || { echo "FAIL: no frame \"$title\""; cat "$work/stderr"; exit 1; }
  read -r fx fy <<<"$(window_centre "$frame")"
  cp "$sample" "$work/second.omo"
  printf '%%PDF-1.4\n' >"$work/manual.pdf"
  # The first frame and its paint take seconds under the sanitizers on a loaded machine:
  # the drags start once the program is idle.
  settle
  # Drags the files over the frame and keeps moving there until the frame answered copy
  # or $1 seconds passed; the answers the source saw ("copy", "none", ...) in $answers.
  drag_over_frame() {
    local out="$work/drag.out" source wait_s="$1"
    shift
    : >"$out"
    /usr/bin/python3 "$(dirname "$0")/dragsource.py" "$@" >"$out" 2>"$work/source.err" &
    source=$!
    pids+=($source)
    for _ in $(seq 100); do grep -q ready "$out" && break; sleep 0.1; done
    sid="$(window_wait "drag source" 30)" || { echo "FAIL: no drag source"; cat "$work/source.err"; exit 1; }
    read -r sx sy <<<"$(window_centre "$sid")"
    xdotool mousemove "$sx" "$sy" sleep 0.3 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
      xdotool mousemove $((sx + (fx - sx) * step / 8)) $((sy + (fy - sy) * step / 8)); sleep 0.2
    done
    for _ in $(seq $((wait_s * 2))); do
      xdotool mousemove_relative -- 2 0; sleep 0.25; xdotool mousemove_relative -- -2 0; sleep 0.25
      grep -q "^action copy" "$out" && break
    done
    answers="$(awk '/^action/ {print $2}' "$out" | sort -u | tr '\n' ' ')"
    # Cancelled, not dropped: the program stays free to answer the next drag.
    xdotool key Escape mouseup 1
    for _ in $(seq 50); do grep -q end "$out" && break; sleep 0.1; done
    kill "$source" 2>/dev/null || true
    wait "$source" 2>/dev/null || true
  }
  drag_over_frame 20 "$sample"
  echo "one project file: $answers"
  [[ " $answers" == *" copy "* ]] || { echo "FAIL: one project file does not get the copy cursor"; exit 1; }
  for files in "$sample $work/second.omo" "$work/manual.pdf"; do
    # shellcheck disable=SC2086
    drag_over_frame 4 $files
    echo "$files: $answers"
    [[ " $answers" != *" copy "* ]] || { echo "FAIL: the copy cursor for $files"; exit 1; }
  done
  sleep 2
  kill -0 "$viewer_pid" || { echo "FAIL: the program ended"; cat "$work/stderr"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
oneframe)
  desktop_start
  ORMIX_TIMELINE=1 "$viewer" "$sample" 2>"$work/stderr" &
  viewer_pid=$!
  pids+=($viewer_pid)
  id="$(window_wait "$(basename "$sample" .omo)" 60)" || { echo "FAIL: no frame"; cat "$work/stderr"; exit 1; }
  frames() { grep -c " frame prepare$" "$work/stderr" || true; }
  settle
  grep " paint" "$work/stderr" || true
  [ "$(frames)" -eq 1 ] || { echo "FAIL: $(frames) full frames after a start with nothing changed"; exit 1; }
  read -r cx cy <<<"$(window_centre "$id")"
  oy="$(xwininfo -id "$id" | awk '/Absolute upper-left Y:/ {print $4}')"
  xdotool mousemove "$cx" "$cy"
  sleep 0.5
  xdotool mousemove "$cx" $((oy + 10))
  settle
  [ "$(frames)" -eq 2 ] || { echo "FAIL: $(frames) full frames after the pointer left the view, not 2"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
latewm)
  desktop_start
  # The window manager held still while the program starts, as a loaded machine makes it
  # answer late: the frame and its tool bar wait for their size instead of laying out in
  # none. Three starts: the moment the manager stops is not the same each time.
  for run in 1 2 3; do
    "$viewer" "$sample" 2>"$work/stderr" &
    viewer_pid=$!
    pids+=($viewer_pid)
    sleep 0.5
    desktop_alive || { echo "FAIL: the desktop is gone (start $run)"; exit 1; }
    kill -STOP "$wm_pid"
    sleep 6
    kill -CONT "$wm_pid" 2>/dev/null || true
    desktop_alive || { echo "FAIL: the desktop is gone (start $run)"; exit 1; }
    window_wait "$(basename "$sample" .omo)" 60 >/dev/null || { echo "FAIL: no frame (start $run)"; cat "$work/stderr"; exit 1; }
    sleep 2
    kill -0 "$viewer_pid" || { echo "FAIL: the program ended (start $run)"; exit 1; }
    kill "$viewer_pid"
    wait "$viewer_pid" 2>/dev/null || true
    no_assertion
  done
  ;;
decline)
  rm -f "$marker"
  viewer_start
  id="$(window_wait "Terms and Conditions" 60)" || { echo "FAIL: no terms"; cat "$work/stderr"; exit 1; }
  frame="$(window_wait "NEW - " 30)" || { echo "FAIL: no frame under the terms"; exit 1; }
  # The view behind the terms draws first: its GL objects are what the end must free.
  settle
  xdotool windowactivate --sync "$id" key Escape
  for _ in $(seq 300); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$viewer_pid" 2>/dev/null || { echo "FAIL: the program still runs after the terms were declined"; exit 1; }
  status=0
  wait "$viewer_pid" 2>/dev/null || status=$?
  [ "$status" -eq 4 ] || { echo "FAIL: status $status after the terms were declined, not 4"; exit 1; }
  if grep -E "Sanitizer|runtime error" "$work/stderr"; then echo "FAIL: a sanitizer report at the end"; exit 1; fi
  no_assertion
  ;;
opened)
  # The build folder holds the sample (samples/kitchen.omo).
  build="$(cd "$(dirname "$sample")/.." && pwd)"
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
  share="$work/root/usr/share"
  [ -f "$share/applications/ormix-viewer.desktop" ] || { echo "FAIL: no desktop entry installed"; exit 1; }
  update-mime-database "$share/mime" >/dev/null 2>&1
  update-desktop-database "$share/applications"
  version="$(xmllint --xpath 'string(//releases/release[1]/@version)' "$share/metainfo/org.ormix.viewer.metainfo.xml")"
  wmclass="$(sed -n 's/^StartupWMClass=//p' "$share/applications/ormix-viewer.desktop")"
  cp "$sample" "$work/project.omo"
  desktop_start
  # The program gio starts keeps gio's standard error.
  GIO_USE_VFS=local XDG_DATA_DIRS="$share:/usr/share" PATH="$work/root/usr/bin:$PATH" \
    gio open "$work/project.omo" 2>"$work/stderr" || { echo "FAIL: gio open fails"; cat "$work/stderr"; exit 1; }
  id="$(window_wait "project" 60)" || { echo "FAIL: no frame on the project"; cat "$work/stderr"; exit 1; }
  viewer_pid="$(xdotool getwindowpid "$id")"
  pids+=($viewer_pid)
  title="$(frame_title)"
  echo "title: $title; class: $(xprop -id "$id" WM_CLASS)"
  [ "$(readlink -f "/proc/$viewer_pid/exe")" = "$work/root/usr/bin/ormix-viewer" ] ||
    { echo "FAIL: the program that came up is not the installed one"; exit 1; }
  [ "$title" = "project - ORMIX Viewer $version" ] || { echo "FAIL: the title does not carry version $version"; exit 1; }
  xprop -id "$id" WM_CLASS | grep -q "= \"$wmclass\"," ||
    { echo "FAIL: the window's class is not the entry's StartupWMClass \"$wmclass\""; exit 1; }
  kill "$viewer_pid"
  for _ in $(seq 100); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
  no_assertion
  ;;
dclickmenu)
  sample_started "$sample"
  # The windows shown on the screen: a menu the toolkit pops up is one more.
  shown_windows() {
    xwininfo -root -children | awk '/^ +0x/ {print $1}' | while read -r win; do
      xwininfo -id "$win" 2>/dev/null | grep -q IsViewable && echo "$win"
    done | sort
  }
  for delay in 80 200; do
    # Above the kitchen, left of the axes: nothing to pick there.
    xdotool mousemove $((ox + 40)) $((oy + view_top + 40)) click --repeat 2 --delay "$delay" 1
    settle
    shown_windows >"$work/shown-before"
    xdotool mousemove $((ox + 19)) $((oy + 11)) click 1
    opened=""
    for _ in $(seq 20); do
      sleep 0.5
      opened="$(shown_windows | comm -13 "$work/shown-before" -)"
      [ -n "$opened" ] && break
    done
    [ -n "$opened" ] || { echo "FAIL: the File menu did not open after a double click ($delay ms) on the background"; exit 1; }
    echo "double click $delay ms apart: the File menu opened"
    xdotool key Escape
    sleep 1
  done
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
hoverlabel)
  sample_started "$sample"
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
  xdotool key ctrl+t
  window_wait "Distance" 30 >/dev/null || { echo "FAIL: no distance dialog"; cat "$work/stderr"; exit 1; }
  settle
  # The label beside the pointer at ($1, $2) of the frame: its pen (orange) black on
  # white, three times its size, the lines tesseract reads in it.
  label_lines() {
    import -window "$id" -crop "360x140+$(($1 - 10))+$(($2 - 40))" +repage "$work/label.png"
    convert "$work/label.png" -fuzz 30% -fill white +opaque '#FF7F00' -fill black -opaque '#FF7F00' -resize 300% \
      "$work/label-big.png"
    tesseract "$work/label-big.png" - 2>/dev/null | sed 's/[[:space:]]*$//; /^$/d'
  }
  # The worktop's left front corner first (in hundredths of the frame), then other places
  # left and right of the dialog, until the pointer snaps to a point.
  lines=""
  for at in "35 69" "30 69" "40 78" "25 60" "65 75" "70 55" "30 45" "68 40"; do
    read -r fx fy <<<"$at"
    px=$((w * fx / 100)) py=$((h * fy / 100))
    xdotool mousemove $((ox + px)) $((oy + py))
    sleep 0.3
    xdotool mousemove $((ox + px + 1)) $((oy + py))
    sleep 2
    lines="$(label_lines "$px" "$py")"
    echo "at $px,$py the label reads: $(echo "$lines" | tr '\n' '|')"
    case "$lines" in Point*) break ;; esac
  done
  first="$(echo "$lines" | sed -n 1p)"
  second="$(echo "$lines" | sed -n 2p)"
  [[ "$first" =~ ^Point\ [0-9]+$ ]] || { echo "FAIL: the label's first line is not \"Point\" and a number alone"; exit 1; }
  [ -n "$second" ] || { echo "FAIL: the part's name is not on a line of its own"; exit 1; }
  xdotool key Escape
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
quadkinds)
  sample_started "$sample"
  # The kind of each quad view, top left, top right, bottom left, bottom right, by the
  # name at its top-right corner (light letters in a dark halo).
  quad_kinds() {
    local x y name
    for corner in "$((w / 2 - 175)) $((view_top + 3))" "$((w - 175)) $((view_top + 3))" \
      "$((w / 2 - 175)) $((view_top + view_h / 2 + 5))" "$((w - 175)) $((view_top + view_h / 2 + 5))"; do
      read -r x y <<<"$corner"
      import -window "$id" -crop "175x30+$x+$y" +repage "$work/name.png"
      convert "$work/name.png" -colorspace gray -threshold 40% -negate -resize 300% "$work/name-big.png"
      name="$(tesseract "$work/name-big.png" - --psm 7 2>/dev/null | tr -d '\n')"
      case "$name" in Fr*) echo -n "front " ;; Si*) echo -n "side " ;; To*) echo -n "plan " ;; Ax*) echo -n "axo " ;;
        *) echo -n "?($name) " ;; esac
    done
  }
  header_click() { xdotool mousemove $((ox + w * $1 / 28)) $((oy + 87)) click 1; }
  # "4views" is the header's sixth of fourteen buttons, "Axo" its seventh.
  header_click 11
  settle
  view_still "$work/header.png"
  from_header="$(quad_kinds)"
  echo "4views from the header bar: $from_header"
  header_click 13
  settle
  # The context menu on the empty background of the axonometric view: "4views" is the
  # third item from its end (before "4views Perspective" and "Reset Axo").
  xdotool mousemove $((ox + 40)) $((oy + view_top + 40)) click 3
  sleep 1
  xdotool key Up Up Up Return
  settle
  view_still "$work/menu.png"
  from_menu="$(quad_kinds)"
  echo "4views from the context menu: $from_menu"
  [ "$from_header" = "front side plan axo " ] ||
    { echo "FAIL: the header's four views are not front, side, plan, axonometry"; exit 1; }
  [ "$from_menu" = "$from_header" ] || { echo "FAIL: the context menu's four views differ from the header's"; exit 1; }
  apart="$(differ "$work/header.png" "$work/menu.png")"
  echo "pixels that differ between the two: $apart"
  [ "$apart" -lt $((w * view_h / 100)) ] || { echo "FAIL: the two quad layouts look different"; exit 1; }
  kill "$viewer_pid"
  wait "$viewer_pid" 2>/dev/null || true
  no_assertion
  ;;
hidpi) case_hidpi ;;
*)
  echo "desktop: unknown case $case_name"
  exit 2
  ;;
esac
echo "desktop $case_name: ok"
