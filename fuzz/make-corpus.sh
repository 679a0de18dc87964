#!/usr/bin/env bash
# Rebuilds the committed seed corpus of the fuzz targets with the native quillvault-cli:
# valid texts (several passes, with and without check value), damaged variants and edge cases.
# Usage: fuzz/make-corpus.sh [PATH-TO-quillvault-cli]
set -euo pipefail
cd "$(dirname "$0")"
cli=${1:-../build/native/bin/quillvault-cli}
text=corpus/text_header
b64=corpus/base64
rm -rf "$text" "$b64"
mkdir -p "$text" "$b64"

# The fuzz target decrypts with this password.
export QV_FUZZ_PASSWORD='fuzz password'
encrypt() {  # encrypt NAME PLAIN ARGS...
  local name=$1 plain=$2
  shift 2
  printf '%s' "$plain" | "$cli" encrypt-text --password-env QV_FUZZ_PASSWORD "$@" | tr -d '\n' \
    > "$text/$name"
}

encrypt valid-1-pass-check 'x'
encrypt valid-3-passes-check 'Three passes, thirty-two bytes..' --passes 3
encrypt valid-10-passes-no-check 'ten' --passes 10 --no-check
encrypt valid-2-passes-no-check "$(printf 'line one\r\nline two\tand a tab  ')" --passes 2 --no-check
encrypt valid-long-check "$(head -c 300 /dev/zero | tr '\0' 'a')" --passes 1

one=$(cat "$text/valid-1-pass-check")
three=$(cat "$text/valid-3-passes-check")
nocheck=$(cat "$text/valid-10-passes-no-check")

# As pasted from mail: CR LF line breaks, indentation, surrounding blank lines.
printf '\r\n  %s\r\n  %s\r\n\r\n' "${three:0:70}" "${three:70}" > "$text/wrapped-crlf-indented"
# A lone LF inside the salts: taken by position, so the key comes out wrong.
printf '%s\n%s' "${one:0:40}" "${one:40}" > "$text/lone-lf-in-salt"

# The old form without a passes field: only three stars after the salts.
IFS='*' read -r s1 s2 _passes rest <<<"$one"
printf '%s*%s*%s' "$s1" "$s2" "$rest" > "$text/three-stars-with-check"
IFS='*' read -r n1 n2 _passes n3 n4 <<<"$nocheck"
printf '%s*%s*%s*%s' "$n1" "$n2" "$n3" "$n4" > "$text/three-stars-no-check"

# Damaged texts.
printf '%s' "${three:0:${#three}-7}" > "$text/body-truncated"
printf '%s' "${one%%\**}*" > "$text/only-first-star"
printf '%s' "$(printf '%s' "$one" | sed 's/\*[0-9]*\*1\*/*12ab*1*/')" > "$text/seed-with-letters"
printf '%s' "$(printf '%s' "$one" | sed 's/\*1\*\([0-9A-F]\{64\}\)/*1*\L\1/')" > "$text/check-value-lower-case"
salts=${one:0:128}
printf '%s' "$salts" > "$text/salts-only"
printf '%s0*0*1*0*' "$salts" > "$text/empty-body"
printf '%s1*2*0*5*%s' "$salts" "${one##*\*}" > "$text/zero-passes"
printf '%s99999999999*-5*99999999999*4294967296*%s' "$salts" "${one##*\*}" > "$text/huge-numbers"
printf '%s1*2*2147483647*31*QUJD' "$salts" > "$text/max-passes-short-body"
# No passes: the body comes back as it stands, zero bytes and all.
printf '%s1*2*0*0*body\0with\0zero bytes' "$salts" > "$text/zero-passes-zero-bytes"
printf '%s1*2*3*%s*' "$salts" "$(head -c 200 /dev/zero | tr '\0' '7')" > "$text/long-pad-field"
printf '***' > "$text/three-stars-only"
printf '%s' "$(head -c 128 /dev/zero | tr '\0' '*')****" > "$text/all-stars"
printf 'Not encrypted at all.\n' > "$text/plain-words"
: > "$text/empty"

# Base64: valid bodies, filling in the middle, white space, left-over characters, other bytes.
printf '%s' "${one##*\*}" > "$b64/body-44"
printf 'QUJD\r\nREVG\n  R0g=' > "$b64/wrapped"
printf 'QQ==QUI=QUJD' > "$b64/filling-inside"
printf 'Q' > "$b64/one-left-over"
printf 'QUJDRA' > "$b64/two-left-over"
printf 'QUJDREU' > "$b64/three-left-over"
printf '\x00\xff+/-_\x80QUJD' > "$b64/other-bytes"
: > "$b64/empty"
ls "$text" "$b64" | grep -vc ':$'
