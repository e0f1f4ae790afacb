#!/usr/bin/env bash
# wine-env.sh up <prefix>    make sure the prefix, its wineserver and its virtual display run
# wine-env.sh down <prefix>  stop that prefix's wineserver and display (nothing else)
# wine-env.sh display <prefix>  print the DISPLAY of the prefix
#
# WINEARCH=win32 in the environment of the first "up" makes a 32-bit prefix
# (the 32-bit build's tests use one); otherwise Wine's default, 64-bit.
# BRELLIN_WINE_DPI=<n> there sets the prefix's display scale ("LogPixels").
#
# The daemons are started without the lock's descriptor (9>&-): holding it they
# would keep the lock for ever and the next "up" would wait for ever.
# Each prefix gets an Xvfb display of its own, recorded in <prefix>.display, and a
# persistent wineserver. Both are started with their output sent to a log file:
# Wine's helper processes inherit the output of whoever starts them, and a test
# runner reading those pipes would otherwise wait for them forever.
set -eu
cmd=$1; prefix=$(realpath -m "$2")
state=$prefix.state
mkdir -p "$state"
log=$state/env.log

display_alive() {
  [ -f "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

start_display() {
  local n
  for n in $(seq 90 400); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break
  done
  setsid Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >>"$log" 2>&1 < /dev/null 9>&- &
  echo $! > "$state/xvfb.pid"
  echo ":$n" > "$state/display"
  for _ in $(seq 1 100); do [ -e /tmp/.X11-unix/X$n ] && return 0; sleep 0.05; done
  echo "Xvfb did not start on :$n" >&2; return 1
}

wine_env() {
  export WINEPREFIX=$prefix WINEDEBUG=-all DISPLAY=$(cat "$state/display") WINEDLLOVERRIDES="mscoree,mshtml="
}

up() {
  display_alive || start_display
  wine_env
  # system.reg is written only when the server flushes, so a marker of our
  # own tells a booted prefix.
  if [ ! -f "$state/booted" ]; then
    mkdir -p "$prefix"
    setsid wineserver -p >>"$log" 2>&1 < /dev/null 9>&- || true
    wineboot -i >>"$log" 2>&1 < /dev/null 9>&-
    # Unmanaged windows close at once under a bare X server.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$log" 2>&1 < /dev/null 9>&-
    # Chinese texts need a CJK font behind the dialog fonts. In the 64-bit view:
    # with wine32 installed, plain "wine reg" is the 32-bit reg.exe, whose
    # HKLM\Software is Wow6432Node in a 64-bit prefix.
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif" SimSun "Segoe UI"; do
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' /reg:64 \
        /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f >>"$log" 2>&1 < /dev/null 9>&-
    done
    if [ -n "${BRELLIN_WINE_DPI:-}" ]; then
      wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$BRELLIN_WINE_DPI" /f \
        >>"$log" 2>&1 < /dev/null 9>&-
    fi
    touch "$state/booted"
  else
    # Wine's helper processes must start here, with their output in the log,
    # not later from a test whose output pipes they would keep open.
    # (wineserver -p fails when the server already runs: nothing to start then.)
    if setsid wineserver -p >>"$log" 2>&1 < /dev/null 9>&-; then
      wineboot >>"$log" 2>&1 < /dev/null 9>&- || true
    fi
  fi
}

down() {
  if [ -f "$state/display" ]; then
    wine_env
    wineserver -k >/dev/null 2>&1 || true
  fi
  if display_alive; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
  rm -f "$state/xvfb.pid"
}

case $cmd in
  up)   exec 9>"$state/lock"; flock 9; up ;;
  down) exec 9>"$state/lock"; flock 9; down ;;
  display) cat "$state/display" ;;
  *) echo "usage: $0 up|down|display <prefix>" >&2; exit 2 ;;
esac
