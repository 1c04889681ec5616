#!/usr/bin/env bash
# Runs one test program under Wine in a fresh copy of one of the session's template prefixes
# (WINE_PREFIX_ARCH, win32 unless told), then stops that prefix's wineserver and removes the copy.
set -u
session=${WINE_SESSION_DIR:?WINE_SESSION_DIR names the session of session.sh}
exe=$1
shift
prefix=$(mktemp -d "$session/prefix.XXXXXX")
cp -a "$session/template-${WINE_PREFIX_ARCH:-win32}/." "$prefix/"
export WINEPREFIX=$prefix WINEDEBUG=-all
# Shortcuts stay inside the prefix: Wine's menu builder would copy them into the host's menus and
# record that in the prefix's registry.
export WINEDLLOVERRIDES=winemenubuilder.exe=d
DISPLAY=$(cat "$session/display")
export DISPLAY
wine "$exe" --gtest_color=no "$@" </dev/null >"$prefix/output.txt" 2>&1
rc=$?
wineserver -k 2>/dev/null
wineserver -w 2>/dev/null
cat "$prefix/output.txt"
# A test that made a folder unwritable (chattr +i) and failed before it undid that.
rm -rf "$prefix" 2>/dev/null || { chattr -R -i "$prefix" 2>/dev/null; rm -rf "$prefix"; }
exit $rc
