#!/usr/bin/env bash
# tools/sign on both DLLs with a throw-away self-signed code-signing certificate: each signed
# DLL verifies against that certificate, an unsigned or altered one does not, signing again
# replaces the signature, and an encrypted key signs with its password from a file.
# Usage: tests/windows/sign_test.sh DLL...   (run by tools/test-windows)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
[ "$#" -gt 0 ] || { echo "usage: $0 DLL..." >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-sign.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "sign_test: FAILED: $*" >&2
  failures=$((failures + 1))
}

# verify DLL: osslsigncode's verdict against the throw-away certificate as the trusted root.
verify() {
  osslsigncode verify -in "$1" -CAfile "$work/cert.pem" >"$work/verify.log" 2>&1
}
signatures() {
  grep -c "^Signature Index" "$work/verify.log" || true
}

openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Corvane test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
echo "a password of the test" >"$work/password"
openssl pkey -in "$work/key.pem" -aes256 -passout "file:$work/password" \
  -out "$work/encrypted-key.pem"

index=0
for dll in "$@"; do
  index=$((index + 1))
  copy="$work/$index/Corvane.dll"
  mkdir -p "$work/$index"
  cp "$dll" "$copy"
  cp "$dll" "$work/$index/unsigned.dll"

  verify "$work/$index/unsigned.dll" && fail "$dll: the unsigned DLL verifies"
  "$root/tools/sign" --cert "$work/cert.pem" --key "$work/key.pem" "$copy" >/dev/null ||
    fail "$dll: tools/sign failed"
  if verify "$copy"; then
    grep -q "Signature verification: ok" "$work/verify.log" || fail "$dll: no verified signature"
    grep -q "CN=Corvane test signer" "$work/verify.log" || fail "$dll: not the test's signer"
  else
    cat "$work/verify.log" >&2
    fail "$dll: the signed DLL does not verify"
  fi

  # Signing a signed DLL again leaves one signature, which verifies.
  "$root/tools/sign" --cert "$work/cert.pem" --key "$work/encrypted-key.pem" \
    --key-password-file "$work/password" "$copy" >/dev/null ||
    fail "$dll: tools/sign with an encrypted key failed"
  verify "$copy" || fail "$dll: the signature made with the encrypted key does not verify"
  [ "$(signatures)" -le 1 ] || fail "$dll: signing again added a second signature"

  # One byte of the code changed after signing breaks the signature.
  cp "$copy" "$work/$index/altered.dll"
  printf '\xcc' | dd of="$work/$index/altered.dll" bs=1 seek=4096 conv=notrunc status=none
  verify "$work/$index/altered.dll" && fail "$dll: an altered signed DLL verifies"
done

# No signature without the key's password. In a session of its own, without a terminal, so
# that OpenSSL cannot ask for the password on one.
cp "$1" "$work/nopass.dll"
setsid --wait "$root/tools/sign" --cert "$work/cert.pem" --key "$work/encrypted-key.pem" \
  "$work/nopass.dll" </dev/null >/dev/null 2>&1 &&
  fail "an encrypted key signed without its password"
cmp -s "$1" "$work/nopass.dll" || fail "a failed signing changed the DLL"

if [ "$failures" -ne 0 ]; then
  echo "sign_test: $failures failure(s)" >&2
  exit 1
fi
echo "sign_test: $# DLL(s) signed and verified"
