#!/usr/bin/env bash
# Compiles a locale into a folder of the build's own, for LOCPATH: Wine takes its ANSI code page from
# the Unix locale, and the system may not have that locale installed.
#   make-locale.sh INPUT CHARSET TARGET_DIR    e.g. ja_JP UTF-8 build/x/stress-locales/ja_JP.UTF-8
set -eu
input=$1
charset=$2
target=$3
if [ -f "$target/LC_CTYPE" ]; then
  exit 0
fi
mkdir -p "$(dirname "$target")"
# localedef ends with 1 for mere warnings; what matters is that the locale was written.
localedef -i "$input" -f "$charset" "$target" || true
[ -f "$target/LC_CTYPE" ] || { echo "localedef wrote no $target" >&2; exit 1; }
