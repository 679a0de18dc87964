#!/usr/bin/env bash
# File jobs against the tools people compare them with: encrypts a random file with 1 and with
# 10 passes, decrypts it, and times cp and openssl's AES-256-CTR on the same file in the same
# run. Prints wall times, ratios against openssl and peak resident memory.
#
#   bench/filejobs.sh [SIZE_MIB] [FOLDER]     (defaults: 1024 MiB in /dev/shm)
# The native tree is QV_BUILD_DIR (default build/native).
set -euo pipefail
cd "$(dirname "$0")/.."

size_mib=${1:-1024}
folder=${2:-/dev/shm}
build=${QV_BUILD_DIR:-build/native}

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TEST_PREFIX=native. >/dev/null
fi
cmake --build "$build" -j2 --target quillvault-cli >/dev/null
cli=$(cd "$build" && pwd)/bin/quillvault-cli
export QV_BENCH_PASSWORD=bench

work=$(mktemp -d "$folder/qv-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
src=$work/source.bin
echo "making a ${size_mib} MiB random file in $folder ..."
head -c "$((size_mib * 1024 * 1024))" /dev/urandom >"$src"

have_time=0
[ -x /usr/bin/time ] && have_time=1

# run NAME COMMAND...: times one command; records seconds and peak KiB.
declare -A seconds peak
run() {
  local name=$1
  shift
  sync
  if [ "$have_time" = 1 ]; then
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
    read -r seconds[$name] peak[$name] <"$work/time"
  else
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    seconds[$name]=$(awk "BEGIN { print $t1 - $t0 }")
    peak[$name]=""
  fi
}

run cp cp "$src" "$work/copy.bin"
rm -f "$work/copy.bin"
if command -v openssl >/dev/null; then
  run openssl openssl enc -aes-256-ctr -pbkdf2 -pass pass:bench -in "$src" -out "$work/openssl.bin"
  rm -f "$work/openssl.bin"
fi
password=(--password-env QV_BENCH_PASSWORD --quiet)
run "encrypt-1" "$cli" encrypt-file "$src" -o "$work/enc1.qv" --passes 1 "${password[@]}"
run "encrypt-10" "$cli" encrypt-file "$src" -o "$work/enc10.qv" --passes 10 "${password[@]}"
rm -f "$work/enc10.qv"
run "decrypt-1" "$cli" decrypt-file "$work/enc1.qv" -o "$work/dec1.bin" "${password[@]}"
if ! cmp -s "$src" "$work/dec1.bin"; then
  echo "decrypted file differs from the source" >&2
  exit 1
fi

printf '\n%-12s %9s %9s %10s %11s\n' "job" "seconds" "MiB/s" "x openssl" "peak MiB"
for name in cp openssl encrypt-1 encrypt-10 decrypt-1; do
  [ -n "${seconds[$name]:-}" ] || continue
  awk -v name="$name" -v s="${seconds[$name]}" -v mib="$size_mib" \
      -v ref="${seconds[openssl]:-0}" -v kib="${peak[$name]}" 'BEGIN {
    rate = s > 0 ? mib / s : 0
    ratio = ref > 0 ? sprintf("%.2f", s / ref) : "-"
    mem = kib != "" ? sprintf("%.1f", kib / 1024) : "-"
    printf "%-12s %9.2f %9.0f %10s %11s\n", name, s, rate, ratio, mem
  }'
done
echo
echo "goals: encrypt-1 <= 0.30 x openssl, encrypt-10 <= 0.60 x openssl, peak <= 64 MiB"
echo "$(nproc) cores; Rijndael rounds as chosen at start-up (QUILLVAULT_RIJNDAEL narrows it)"
