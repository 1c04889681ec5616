#!/usr/bin/env bash
# A deliverable ships alone: it may import only from DLLs that every Windows has, and must stay
# small. Fails naming each other DLL, or the size, of the PE file given.
#   check-imports.sh BINARY MAX_BYTES
set -eu
binary=$1
max_bytes=$2
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

system_dlls='^(kernel32|user32|advapi32|gdi32|shell32|ole32|oleaut32|comctl32|comdlg32|version|shlwapi|msi|ntdll|msvcrt|ws2_32|rpcrt4|api-ms-win-[a-z0-9-]+)\.dll$'

dlls=$("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
if [ -z "$dlls" ]; then
  echo "no import table found in $binary" >&2
  exit 1
fi
status=0
while read -r dll; do
  lower=$(printf '%s' "$dll" | tr 'A-Z' 'a-z')
  if [[ $lower =~ $system_dlls ]]; then
    echo "imports $dll"
  else
    echo "expected only system DLLs, got an import from $dll" >&2
    status=1
  fi
done <<<"$dlls"

size=$(stat -c %s "$binary")
if [ "$size" -gt "$max_bytes" ]; then
  echo "expected at most $max_bytes bytes, got $size" >&2
  status=1
else
  echo "size $size bytes (at most $max_bytes)"
fi
exit $status
