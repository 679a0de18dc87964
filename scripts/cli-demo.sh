#!/usr/bin/env bash
# Builds the command-line tool and shows it encrypting and decrypting a sample text
# (scripts/run.sh --cli).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== Building quillvault-cli (build/native)"
if [ ! -f build/native/build.ninja ]; then
  cmake -S . -B build/native -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_TEST_PREFIX=native. >/dev/null
fi
cmake --build build/native -j2 --target quillvault-cli
cli=build/native/bin/quillvault-cli

# A fresh password for this run, handed over through the environment (never on the command
# line, where other users could read it).
QV_DEMO_PASSWORD=$(head -c 12 /dev/urandom | base64)
export QV_DEMO_PASSWORD
sample=$'Meet me at the old mill at nine.\nBring the map.'

echo
echo "== The sample text"
printf '%s\n' "$sample"

echo
echo "== Encrypting it three times in a row, with a password check value"
echo "\$ $cli encrypt-text --passes 3 --password-env QV_DEMO_PASSWORD"
encrypted=$(printf '%s' "$sample" | "$cli" encrypt-text --passes 3 --password-env QV_DEMO_PASSWORD)
printf '%s\n' "$encrypted"

echo
echo "== Decrypting it with the same password"
echo "\$ $cli decrypt-text --password-env QV_DEMO_PASSWORD"
decrypted=$(printf '%s\n' "$encrypted" | "$cli" decrypt-text --password-env QV_DEMO_PASSWORD)
printf '%s\n' "$decrypted"
if [ "$decrypted" = "$sample" ]; then
  echo "(identical to the sample text)"
else
  echo "The decrypted text differs from the sample text." >&2
  exit 1
fi

echo
echo "== Decrypting it with a wrong password"
echo "\$ QV_WRONG=nope $cli decrypt-text --password-env QV_WRONG"
status=0
printf '%s\n' "$encrypted" | QV_WRONG=nope "$cli" decrypt-text --password-env QV_WRONG || status=$?
echo "(exit status $status: 3 means wrong password)"

echo
echo "Run '$cli --help' for every command."
