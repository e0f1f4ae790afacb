#!/usr/bin/env bash
# Sets everything up and runs the tool:
#   scripts/run.sh [en|zh|tc] [--dpi N] [--keep] [--no-build] [--build-dir DIR] [--prefix DIR] [--shots DIR]
#   scripts/run.sh --stop [--prefix DIR]
#
# Installs what the machine lacks, builds what the demo needs (scripts/build.sh
# --demo: the 64-bit program, its language libraries, the stand-in player and
# the icons; scripts/test.sh builds everything), lays out a demo distribution in a Wine
# prefix of its own (C:\brellin-demo: the tool, its language libraries, a stand-in
# player as mplayer.exe, icon libraries, per-format icons, SpecialConfig\ and a
# pz.ini with a few user formats) and starts the tool there. A screenshot goes to
# build/screenshots/brellin-<language>.png.
#
# With a real display ($DISPLAY answers) the tool opens in a window there and the
# script waits until it is closed. Otherwise it runs on the prefix's own virtual
# display, inside Wine's virtual desktop (which draws title bars), and is closed
# after the screenshot; --keep leaves it running (stop it with --stop).
#
# Language: en (Language=2, default), zh (1, built-in texts), tc (3); also from
# $BRELLIN_LANG. --build-dir takes the files from another configured Windows
# build tree, building only the demo's targets there (demo_files); --no-build
# builds nothing and takes what is there. --dpi sets the display scale of the
# prefix (Wine's "LogPixels": 96 is 100 %, 144 is 150 %, 192 is 200 %) and
# names the screenshot brellin-<language>-<dpi>.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() { sed -n '2,4p' "$0" | sed 's/^# *//'; }

lang=${BRELLIN_LANG:-en}
keep=0 build=all stop_only=0 dpi=""
build_dir=build/windows prefix=build/demo-prefix shots=build/screenshots
while [ $# -gt 0 ]; do
  case $1 in
    en|zh|tc|1|2|3) lang=$1 ;;
    --keep) keep=1 ;;
    --dpi) dpi=${2:?}; shift ;;
    --no-build) build=none ;;
    --build-dir) build_dir=${2:?}; [ $build = none ] || build=demo; shift ;;
    --prefix) prefix=${2:?}; shift ;;
    --shots) shots=${2:?}; shift ;;
    --stop) stop_only=1 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
  shift
done
case $lang in
  en|2) lang=en code=2 ;;
  zh|1) lang=zh code=1 ;;
  tc|3) lang=tc code=3 ;;
  *) echo "unknown language '$lang' (en, zh or tc)" >&2; exit 2 ;;
esac
prefix=$(realpath -m "$prefix")
state=$prefix.state

say() { echo "run.sh: $*"; }
warn() { echo "run.sh: warning: $*" >&2; }

# Stops this prefix's Wine and its virtual display, by the ids recorded for them.
stop_prefix() {
  if [ -d "$prefix" ]; then
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1 || true
  fi
  if [ -f "$state/xvfb.pid" ]; then
    kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid"
  fi
}

if [ $stop_only = 1 ]; then
  stop_prefix
  say "stopped the demo prefix $prefix"
  exit 0
fi

build_failed() { echo "run.sh: the build failed; --no-build runs what was built before" >&2; exit 1; }
case $build in
  all)
    bash scripts/install-prereqs.sh
    bash scripts/build.sh --demo || build_failed ;;
  demo)
    cmake --build "$build_dir" --target demo_files -j2 > "$build_dir/demo-build.log" 2>&1 \
      || { tail -n 30 "$build_dir/demo-build.log"; build_failed; } ;;
esac
build_dir=$(realpath "$build_dir")
files_list=$build_dir/demo/demo-files.txt
[ -f "$files_list" ] || warn "$files_list is missing (is $build_dir a configured Windows build?); searching the tree"

# The build's own list names every program and DLL it makes; a search of the
# tree stands in for files that no target makes.
built_file() {
  local name=$1 path=""
  if [ -f "$files_list" ]; then
    path=$(grep -m1 "/$name\$" "$files_list" || true)
  fi
  if [ -z "$path" ] || [ ! -f "$path" ]; then
    path=$(find "$build_dir" -name "$name" -type f -not -path '*/wineprefix/*' -printf '%T@ %p\n' 2>/dev/null \
             | sort -rn | head -n1 | cut -d' ' -f2-)
  fi
  [ -n "$path" ] && [ -f "$path" ] && echo "$path"
}

# --- the prefix and its display --------------------------------------------
# A tool left running by --keep holds the single-instance marker: start afresh.
stop_prefix
scripts/wine-env.sh up "$prefix"
if [ -n "${DISPLAY:-}" ] && xdpyinfo -display "$DISPLAY" >/dev/null 2>&1; then
  real_display=1
else
  real_display=0
  DISPLAY=$(cat "$state/display")
fi
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY
# The test setup makes windows unmanaged; on a real desktop the window manager
# should frame the tool's window.
wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f >/dev/null 2>&1 || true
if [ -n "$dpi" ]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
else
  wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
fi

# --- the distribution folder -----------------------------------------------
demo=$prefix/drive_c/brellin-demo
rm -rf "$demo"
mkdir -p "$demo/skin" "$demo/icons" "$demo/SpecialConfig" "$demo/tools"

place() {  # <file name in the build> <place in the demo folder> [what is missing without it]
  local from
  if from=$(built_file "$1"); then
    cp "$from" "$demo/$2"
  else
    [ -z "${3:-}" ] || warn "$1 not built: $3"
    return 1
  fi
}
place brellin.exe brellin.exe "nothing to run" || { echo "run.sh: build the tool first" >&2; exit 1; }
place tavrin2.en.dll tavrin2.en.dll || true
place tavrin2.tc.dll tavrin2.tc.dll || true
# The stand-in player also plays Media Player Classic, which enables its switch.
if place fake_mplayer/mplayer.exe mplayer.exe "Associate will ask to be run from the player's directory"; then
  cp "$demo/mplayer.exe" "$demo/tools/mplayerc.exe"
fi
place micons.dll micons.dll "no default icon library" || true
place micons2.dll skin/micons2.dll "only the default icon set" || true
for ico in "$build_dir"/demo/icons/*.ico; do
  [ -f "$ico" ] && cp "$ico" "$demo/icons/"
done
[ -n "$(ls -A "$demo/icons")" ] || warn "no per-format icons built"

crlf() { sed 's/$/\r/'; }
crlf > "$demo/SpecialConfig/avi.ini" <<'EOF'
# Player settings for .avi files, passed with -include
cache=8192
EOF
crlf > "$demo/pz.ini" <<EOF
# Settings of the MPlayer distribution (the association tool only reads them)
[Option]
Language=$code
assos_rightmenu=1
assos_rightmenu2=yes
assos_video=mkv2=Matroska video 2,xyz=Test video
assos_audio=opus=Opus audio
assos_playlist=xspf=XSPF playlist
assos_dshow=dvr-ms=DVR media
EOF
[ $lang != tc ] || [ -f "$demo/tavrin2.tc.dll" ] || warn "tavrin2.tc.dll not built: the tool shows its built-in texts"
[ $lang != en ] || [ -f "$demo/tavrin2.en.dll" ] || warn "tavrin2.en.dll not built: the tool shows its built-in texts"
say "demo folder: $demo (C:\\brellin-demo)"

# --- run, look, close ---------------------------------------------------------
mkdir -p "$shots" "$state"
shot=$(realpath -m "$shots/brellin-$lang${dpi:+-$dpi}.png")
log=$state/brellin.log

window_of() {  # <pattern in xwininfo's tree> -> the id of the largest matching window
  xwininfo -display "$DISPLAY" -root -tree 2>/dev/null | grep -E "$1" | grep -v '(has no name)' \
    | sed -nE 's/^ *(0x[0-9a-f]+) .* ([0-9]+)x([0-9]+)[+-][0-9]+[+-][0-9]+ .*/\2 \3 \1/p' \
    | awk '$1 * $2 > 1000 { print $1 * $2, $3 }' | sort -rn | head -n1 | cut -d' ' -f2
}
wait_for_window() {  # <pattern> <seconds>
  local i id=""
  for ((i = 0; i < $2 * 4; i++)); do
    id=$(window_of "$1")
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$tool" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}

# The desktop grows with the scale, up to the virtual display's size.
scale=${dpi:-96}
desk_w=$(( 1024 * scale / 96 > 1280 ? 1280 : 1024 * scale / 96 ))
desk_h=$(( 768 * scale / 96 > 1024 ? 1024 : 768 * scale / 96 ))
desktop=/desktop=brellin,${desk_w}x${desk_h}
cd "$demo"
if [ $real_display = 1 ]; then
  wine 'C:\brellin-demo\brellin.exe' >"$log" 2>&1 &
  pattern='\("brellin\.exe" '
else
  wine explorer "$desktop" 'C:\brellin-demo\brellin.exe' >"$log" 2>&1 &
  pattern='Wine desktop'
fi
tool=$!
cd "$root"

# brellin.exe of this prefix still running (its Windows command line names the demo folder).
tool_running() {
  local pid
  for pid in $(pgrep -f '^C:.brellin-demo.brellin\.exe' 2>/dev/null); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$prefix" && return 0
  done
  return 1
}

window=$(wait_for_window "$pattern" 30) || warn "no window showed up within 30 s (log: $log)"
if [ -n "$window" ] && [ $real_display = 1 ]; then
  # The tool's own frame, not the whole screen of the person running this.
  grab() { import -display "$DISPLAY" -frame -window "$window" "$@"; }
else
  # The whole virtual display, cut to the virtual desktop.
  grab() { import -display "$DISPLAY" -window root -crop ${desk_w}x${desk_h}+0+0 +repage "$@"; }
fi
# The first start in a prefix, and the first Chinese text, take a while to
# paint: wait until two looks a second apart agree (20 s at most).
sleep 2
previous=""
for _ in $(seq 1 20); do
  current=$(grab rgb:- 2>/dev/null | md5sum)
  [ "$current" = "$previous" ] && break
  previous=$current
  sleep 1
done
grab "$shot"
say "screenshot: $shot"

if [ $keep = 1 ]; then
  stop_cmd="scripts/run.sh --stop"
  [ "$prefix" = "$root/build/demo-prefix" ] || stop_cmd+=" --prefix $prefix"
  say "the tool keeps running on display $DISPLAY (prefix $prefix); stop it with: $stop_cmd"
  exit 0
fi
if [ $real_display = 1 ]; then
  say "close the tool's window to finish"
  wait "$tool" || true
else
  # Close it as a user would (WM_CLOSE). taskkill finds only the windows of
  # its own desktop, so it runs inside the virtual desktop too, and it must be
  # the 64-bit one: with wine32 installed, "wine taskkill" is the 32-bit one,
  # which finds no 64-bit process. The desktop's own process outlives the
  # tool: what counts is the tool's process.
  wine64=wine
  [ ! -x /usr/lib/wine/wine64 ] || wine64=/usr/lib/wine/wine64
  "$wine64" explorer "$desktop" taskkill /im brellin.exe >/dev/null 2>&1 || true
  for _ in $(seq 1 20); do tool_running || break; sleep 0.25; done
  if tool_running; then warn "the tool did not close within 5 s; ending the prefix's processes"; fi
fi
stop_prefix
say "stopped"
