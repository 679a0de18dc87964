#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) each: configures build/fuzz with clang and
# libFuzzer, builds the targets, and fuzzes each on a copy of its committed corpus. Crashes
# are left in build/fuzz/findings/NAME. Exits non-zero when a target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

bash scripts/setup.sh

if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_FUZZ=ON -DQV_BENCH=OFF -DQV_TEST_PREFIX=fuzz. >/dev/null
fi
cmake --build build/fuzz -j2 --target qv_fuzz

status=0
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  program=build/fuzz/bin/fuzz_$name
  work=build/fuzz/corpus/$name
  findings=build/fuzz/findings/$name
  rm -rf "$work"
  mkdir -p "$work" "$findings"
  cp "$corpus"* "$work"/
  echo "== $name: $seconds s"
  if ! "$program" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" 2>"build/fuzz/$name.log"; then
    echo "$name FAILED; see build/fuzz/$name.log and $findings/"
    tail -n 40 "build/fuzz/$name.log"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "build/fuzz/$name.log" | tail -n 2
  fi
done
exit $status
