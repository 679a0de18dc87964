#!/usr/bin/env bash
# Every test: installs what is missing, builds the native, sanitizer, win64 and win32 trees
# (with the x64 and x86 MSI packages), and runs all tests (native, under ASan/UBSan, the Windows
# build under wine64, and the GUI tests of the installed program on a private Xvfb and Wine
# desktop) in one ctest run. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

bash scripts/setup.sh

configure() {  # configure DIR ARGS...
  local dir=$1
  shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

echo "== native build"
configure build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TEST_PREFIX=native.
cmake --build build/native -j"$jobs"

echo "== sanitizer build (ASan + UBSan)"
configure build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=ON -DQV_BENCH=OFF -DQV_TEST_PREFIX=asan.
cmake --build build/asan -j"$jobs"

echo "== win64 build"
configure build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake -DCMAKE_BUILD_TYPE=Release -DQV_TEST_PREFIX=win64.
cmake --build build/win64 -j"$jobs"

echo "== win32 build (the programs and the x86 MSI, compiled and linked only)"
configure build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF
cmake --build build/win32 -j"$jobs"

echo "== tests"
source scripts/wine-env.sh
trap wine_env_stop EXIT
wine_env_start "$root/build"

# One ctest run over the three runnable trees, so the run ends with one summary.
cat > build/CTestTestfile.cmake <<'CTEST'
subdirs("native" "asan" "win64")
CTEST
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if ! ctest --test-dir build --output-on-failure -j"$jobs" --timeout 600; then
  if compgen -G "build/win64/gui-artifacts/*.png" >/dev/null; then
    echo "Screenshots and logs of the failed GUI tests: build/win64/gui-artifacts/" >&2
  fi
  exit 1
fi
