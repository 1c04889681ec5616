#!/usr/bin/env bash
# The release: the 64-bit library from the win64 preset, then Vantrel.exe, the 32-bit library, the
# setup, the zip and both Windows Installer packages from the win32 preset, which takes the 64-bit
# files from the first build. Signed when VANTREL_SIGN_PKCS12 names a certificate (see the README).
set -eu
cd "$(dirname "$0")/.."

cmake --preset win64
cmake --build --preset win64 --target ostrimo dispatcher_sender
cmake --preset win32
cmake --build --preset win32 --target installer
