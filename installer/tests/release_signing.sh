#!/usr/bin/env bash
# The release's signing, in a build of its own: with a wrong password the build fails and ships
# nothing; without a certificate it ships unsigned files and says so once; with a throwaway
# self-signed certificate every shipped PE file and both packages carry a SHA-256 signature by that
# certificate whose digest matches, including the files inside the zip, the setup and the packages.
#   release_signing.sh <source dir> <work dir> <win64 bin dir> <toolchain file> <generator> <version>
set -eu
source_dir=$1 work=$2 win64_bin=$3 toolchain=$4 generator=$5 version=$6
build=$work/build
rm -rf "$work"
mkdir -p "$work/cert"

fail() { echo "FAIL: $*" >&2; exit 1; }
# No timestamp server: the test reaches nothing outside the machine.
unset VANTREL_SIGN_PKCS12 VANTREL_SIGN_PASSWORD VANTREL_SIGN_TIMESTAMP_URL

# The certificate, with a name this run alone has.
signer="Vantrel test signer $$"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=$signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/cert/key.pem" -out "$work/cert/cert.pem" 2>/dev/null
printf 'right horse battery' > "$work/cert/password"
openssl pkcs12 -export -inkey "$work/cert/key.pem" -in "$work/cert/cert.pem" -out "$work/cert/cert.p12" \
  -passout "file:$work/cert/password"

release() { # <log> <pkcs12>: configures and builds the release; its status is the build's
  cmake -S "$source_dir" -B "$build" -G "$generator" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DWIN64_BIN_DIR="$win64_bin" -DVANTREL_SIGN_PKCS12="$2" -DVANTREL_SIGN_TIMESTAMP_URL= >"$1" 2>&1
  cmake --build "$build" --target installer --parallel 4 >>"$1" 2>&1
}

shipped=("Vantrel-$version-setup.exe" "Vantrel-$version.zip" "Vantrel-$version-x86.msi" "Vantrel-$version-x64.msi")
no_certificate="No certificate given (VANTREL_SIGN_PKCS12): the release is not signed"

# Every PE file and package the release ships, the inner ones unpacked into $1. 7z reads the
# packages' cabinet by file key, which keeps the two libraries of the x64 package apart (msiextract
# would write both to one name).
unpack() {
  local into=$1
  rm -rf "$into"
  mkdir -p "$into/zip" "$into/setup" "$into/x86" "$into/x64"
  cp "$build/Vantrel-$version-setup.exe" "$build/Vantrel-$version-x86.msi" "$build/Vantrel-$version-x64.msi" "$into/"
  (cd "$into/zip" && cmake -E tar xf "$build/Vantrel-$version.zip")
  7z x -y -o"$into/setup" "$build/Vantrel-$version-setup.exe" >/dev/null
  7z x -y -o"$into/x86" "$build/Vantrel-$version-x86.msi" >/dev/null
  7z x -y -o"$into/x64" "$build/Vantrel-$version-x64.msi" >/dev/null
  # The custom action library is a stream of each package, not a file of its cabinet.
  for arch in x86 x64; do
    msiinfo extract "$build/Vantrel-$version-$arch.msi" Binary.DefaultMailActions >"$into/$arch/DefaultMailActions.dll"
  done
  local expected=("Vantrel-$version-setup.exe" "Vantrel-$version-x86.msi" "Vantrel-$version-x64.msi"
                  zip/Vantrel.exe zip/ostrimo.dll zip/x64/ostrimo.dll zip/VantrelCheck.exe zip/VantrelCheck64.exe
                  setup/Vantrel.exe "setup/\$SYSDIR/ostrimo.dll" "setup/\$WINDIR/System32/ostrimo.dll" setup/uninstall.exe
                  setup/VantrelCheck.exe setup/VantrelCheck64.exe
                  x86/VantrelExe x86/OstrimoDll x86/DefaultMailActions.dll x86/VantrelCheckExe
                  x64/VantrelExe x64/OstrimoDll x64/Ostrimo64Dll x64/DefaultMailActions.dll x64/VantrelCheckExe
                  x64/VantrelCheck64Exe)
  for file in "${expected[@]}"; do
    [ -f "$into/$file" ] || fail "the release lacks $file"
    echo "$into/$file"
  done
  # Nothing else of ours: the only other programs are NSIS's own plug-ins.
  local others
  others=$(cd "$into" && find zip setup -type f \( -iname '*.exe' -o -iname '*.dll' \) ! -path '*PLUGINSDIR*' | wc -l)
  [ "$others" = 11 ] || fail "the zip and the setup hold $others programs, expected 11"
}

# 1. A wrong password: the build fails, and nothing signed or packed is left.
export VANTREL_SIGN_PASSWORD='wrong password'
if release "$work/wrong.log" "$work/cert/cert.p12"; then
  fail "a wrong password did not fail the build (log: $work/wrong.log)"
fi
for file in "${shipped[@]}"; do
  [ ! -e "$build/$file" ] || fail "a wrong password left $file"
done
left=$(find "$build/installer/shipped" -type f 2>/dev/null || true)
[ -z "$left" ] || fail "a wrong password left signed inner files: $left"

# 2. No certificate: unsigned files, and one line saying so.
unset VANTREL_SIGN_PASSWORD
release "$work/unsigned.log" "" || fail "the build without a certificate failed (log: $work/unsigned.log)"
said=$(grep -c -F -- "$no_certificate" "$work/unsigned.log" || true)
[ "$said" = 1 ] || fail "the build without a certificate said \"$no_certificate\" $said times"
files=$(unpack "$work/unsigned")
while read -r file; do
  if osslsigncode verify -in "$file" >"$work/verify.log" 2>&1 || ! grep -q -E "No signature found|has no signature" "$work/verify.log"; then
    fail "unsigned build: $file is signed, or unreadable:"$'\n'"$(cat "$work/verify.log")"
  fi
done <<<"$files"

# 3. The test certificate: every file signed by it, SHA-256, digest matching.
export VANTREL_SIGN_PASSWORD='right horse battery'
release "$work/signed.log" "$work/cert/cert.p12" || fail "the signed build failed (log: $work/signed.log)"
! grep -q -F -- "$no_certificate" "$work/signed.log" || fail "the signed build says it is not signed"
files=$(unpack "$work/signed")
while read -r file; do
  osslsigncode verify -CAfile "$work/cert/cert.pem" -in "$file" >"$work/verify.log" 2>&1 ||
    fail "$file does not verify:"$'\n'"$(cat "$work/verify.log")"
  # A PE file's digest is "message digest", a package's "DigitalSignature".
  current=$(sed -n -E 's/^Current (message digest|DigitalSignature) *: *//p' "$work/verify.log" | head -n1)
  calculated=$(sed -n -E 's/^Calculated (message digest|DigitalSignature) *: *//p' "$work/verify.log" | head -n1)
  grep -q -i "^Message digest algorithm *: *SHA256" "$work/verify.log" &&
    grep -q "Subject: .*CN *= *$signer" "$work/verify.log" &&
    grep -q "^Signature verification: ok" "$work/verify.log" &&
    [ -n "$current" ] && [ "$current" = "$calculated" ] ||
    fail "$file: not a SHA-256 signature by \"$signer\" with a matching digest:"$'\n'"$(cat "$work/verify.log")"
done <<<"$files"
echo "checked $(wc -l <<<"$files") signed files"
rm -rf "$work"
