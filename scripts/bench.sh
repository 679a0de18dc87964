#!/usr/bin/env bash
# Builds the benchmarks of the native tree and runs them all: every bench/*.sh script (given the
# tree in QV_BUILD_DIR), then every qv_*_bench program. Arguments go to the benchmark programs
# (e.g. --benchmark_filter=aesni). Rates are per CPU time of the thread, which other work on the
# machine disturbs less than the wall clock.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/native

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TEST_PREFIX=native. >/dev/null
fi
cmake --build "$build" -j2 --target qv_benchmarks

echo "== CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
for script in bench/*.sh; do
  [ -e "$script" ] || continue
  echo "== $script"
  QV_BUILD_DIR="$PWD/$build" bash "$script"
done
for program in "$build"/bin/qv_*_bench; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
