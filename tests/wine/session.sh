#!/usr/bin/env bash
# One Wine session for a test run: an Xvfb display of its own and a booted template prefix that every
# test copies. Booting costs seconds; a copy, a fraction of one.
#   session.sh start DIR   start Xvfb on a free display and boot DIR/template
#   session.sh stop DIR    stop the Xvfb that start began, and remove DIR
set -eu
action=$1
dir=$2

start() {
  rm -rf "$dir"
  mkdir -p "$dir"
  local n
  for n in $(seq 90 250); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    setsid Xvfb ":$n" -nolisten tcp -screen 0 1024x768x24 </dev/null >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    local i
    for i in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null || break
      sleep 0.05
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$(cat "$dir/xvfb.pid")" 2>/dev/null; then
      echo ":$n" >"$dir/display"
      break
    fi
  done
  [ -f "$dir/display" ] || { echo "no free X display for Xvfb" >&2; exit 1; }

  export WINEPREFIX="$dir/template" WINEDEBUG=-all DISPLAY
  DISPLAY=$(cat "$dir/display")
  # Files, never pipes, for the first Wine process: it hands its handles to the wineserver.
  # A 32-bit prefix, also where wine64 is installed and would make a 64-bit one by default.
  WINEARCH=win32 wineboot -i </dev/null >"$dir/boot.log" 2>&1
  # Without a window manager every closing window would stall about two seconds.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$dir/boot.log" 2>&1
  # No crash dialog: a crash must end the test program, not wait for someone to close a window.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >>"$dir/boot.log" 2>&1
  wineserver -w
  echo "Wine session ready on display $DISPLAY"
}

stop() {
  if [ -f "$dir/xvfb.pid" ]; then
    kill "$(cat "$dir/xvfb.pid")" 2>/dev/null || true
  fi
  rm -rf "$dir"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) echo "usage: session.sh start|stop DIR" >&2; exit 2 ;;
esac
