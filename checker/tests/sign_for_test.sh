#!/usr/bin/env bash
# Signs copies of the deliverables with a throwaway self-signed code-signing certificate, for the
# checker's signature rows: the certificate (DER, for the prefix's root store) and the signed copies
# land in the output folder under their own names.
#   sign_for_test.sh <output folder> <file>...
set -eu
out=$1
shift
rm -rf "$out"
mkdir -p "$out"
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=VantrelCheck test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$out/key.pem" -out "$out/cert.pem" 2>/dev/null
openssl x509 -in "$out/cert.pem" -outform DER -out "$out/cert.der"
for file in "$@"; do
  name=$(basename "$file")
  # The 64-bit library keeps its own name apart from the 32-bit one.
  case $file in
    */win64/*) name="64-$name" ;;
  esac
  osslsigncode sign -certs "$out/cert.pem" -key "$out/key.pem" -h sha256 -in "$file" -out "$out/$name" >/dev/null
done
rm -f "$out/key.pem"
