#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on a Debian machine, as root; anything
# already present is left alone, so a second run costs a few checks.
set -eu

need=()
have() { command -v "$1" >/dev/null 2>&1; }
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

have cmake || need+=(cmake)
have ninja || need+=(ninja-build)
have g++ || need+=(g++)
have python3 || need+=(python3)
have i686-w64-mingw32-g++-posix || need+=(g++-mingw-w64-i686)
have x86_64-w64-mingw32-g++-posix || need+=(g++-mingw-w64-x86-64)
have Xvfb || need+=(xvfb)
have xauth || need+=(xauth)
have makensis || need+=(nsis)
have zip || need+=(zip)
# The Windows Installer packages: wixl builds them, msitools' msibuild and msiinfo finish and read them.
have wixl || need+=(wixl)
have msibuild && have msiinfo || need+=(msitools)
have clang++ || need+=(clang)
# The release: signing (osslsigncode, with openssl for the test certificate), the guide's rendering
# (cmark-gfm, for its table extension), and 7z to look inside the setup.
have osslsigncode || need+=(osslsigncode)
have openssl || need+=(openssl)
have cmark-gfm || need+=(cmark-gfm)
have 7z || need+=(p7zip-full)
[ -d /usr/src/googletest/googletest ] || need+=(googletest)
# Locale sources, for the tests that run Wine under a double-byte code page.
[ -f /usr/share/i18n/locales/ja_JP ] || need+=(locales)
[ -f /usr/lib/x86_64-linux-gnu/cmake/GTest/GTestConfig.cmake ] || need+=(libgtest-dev)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need+=(libclang-rt-dev)
wine32=0
have_pkg wine32:i386 && have wine || wine32=1
# The 64-bit library's tests run in a WoW64 prefix, which needs both loaders.
have_pkg wine64 || need+=(wine64)

if [ ${#need[@]} -eq 0 ] && [ $wine32 -eq 0 ]; then
  exit 0
fi

if [ $wine32 -eq 1 ]; then
  need+=(wine wine32:i386)
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: missing packages: ${need[*]}" >&2
  echo "Run it as root to install them." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ $wine32 -eq 1 ]; then
  dpkg --add-architecture i386
fi
echo "Installing: ${need[*]}"
apt-get update -q
apt-get install -y -q --no-install-recommends "${need[@]}"
