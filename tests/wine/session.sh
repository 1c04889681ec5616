#!/usr/bin/env bash
# One Wine session for a test run: an Xvfb display of its own and booted template prefixes that every
# test copies. Booting costs seconds; a copy, a fraction of one.
#   session.sh start DIR ARCH...  start Xvfb on a free display and boot DIR/template-ARCH for each
#                                 ARCH: win32 (32-bit programs only) or win64 (WoW64: both bitnesses)
#   session.sh stop DIR           stop the Xvfb that start began, and remove DIR
set -eu
action=$1
dir=$2
shift 2
archs=("$@")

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

  export WINEDEBUG=-all DISPLAY
  DISPLAY=$(cat "$dir/display")
  local arch pids=()
  for arch in "${archs[@]}"; do
    boot "$arch" &
    pids+=($!)
  done
  local pid
  for pid in "${pids[@]}"; do
    wait "$pid"
  done
  echo "Wine session ready on display $DISPLAY (${archs[*]})"
}

boot() {
  # WINEARCH always: where wine64 is installed a prefix would otherwise be 64-bit by default.
  export WINEPREFIX="$dir/template-$1" WINEARCH=$1
  local log="$dir/boot-$1.log"
  # Files, never pipes, for the first Wine process: it hands its handles to the wineserver.
  wineboot -i </dev/null >"$log" 2>&1
  # Without a window manager every closing window would stall about two seconds.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >>"$log" 2>&1
  # No crash dialog: a crash must end the test program, not wait for someone to close a window.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >>"$log" 2>&1
  wineserver -w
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
  *) echo "usage: session.sh start DIR ARCH... | stop DIR" >&2; exit 2 ;;
esac
