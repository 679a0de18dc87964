#!/usr/bin/env bash
# Runs Quillvault: builds the Windows program and its MSI (build/win64), installs the package into
# a private Wine prefix (build/run-prefix, never ~/.wine) and starts the program under Wine.
#
# With a usable X display the program runs there, in a Wine desktop window, until it is ended
# (toolbar "Exit" or the tray menu's "Exit"). Without one, a private Xvfb is started, the main
# window's screenshot is saved to build/quillvault-main-window.png, and everything started here
# is stopped again.
#
#   scripts/run.sh          the program
#   scripts/run.sh --cli    the command-line tool's demonstration instead
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [ "${1:-}" = "--cli" ]; then
  exec bash scripts/cli-demo.sh
fi

bash scripts/setup.sh

echo "== Building Quillvault.exe and its MSI (build/win64)"
if [ ! -f build/win64/build.ninja ]; then
  cmake -S . -B build/win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DQV_TEST_PREFIX=win64. >/dev/null
fi
cmake --build build/win64 -j2 --target Quillvault installer wctl
msi=$root/build/win64/Quillvault-3.0-x64.msi
wctl=$root/build/win64/bin/wctl.exe
product_code=$(sed -n 's/^QV_PRODUCT_CODE:STRING=//p' build/win64/CMakeCache.txt)
screenshot=$root/build/quillvault-main-window.png

source scripts/wine-env.sh
export WINEPREFIX=$root/build/run-prefix

have_display=0
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  have_display=1
fi

cleanup() {
  if [ -n "${program_pid:-}" ]; then
    kill "$program_pid" 2>/dev/null || true
  fi
  wine_env_stop
}

if [ "$have_display" = 0 ]; then
  echo "== No X display: starting a private Xvfb"
  unset DISPLAY
  trap cleanup EXIT
  start_private_xvfb
fi

echo "== Preparing the Wine prefix build/run-prefix"
# Made once without a display, so that Wine's first-start window stays away from the user's.
DISPLAY='' wine_prefix_create "$WINEPREFIX"

# Installs the package unless this very program is installed already.
installed=$WINEPREFIX/drive_c/Program\ Files/Quillvault/Quillvault.exe
if ! "$WINE" "$wctl" msi-location "$product_code" >/dev/null 2>&1 ||
   ! cmp -s "$installed" build/win64/bin/Quillvault.exe; then
  echo "== Installing $(basename "$msi")"
  "$WINE" msiexec /x "$product_code" /qn >/dev/null 2>&1 || true
  "$WINE" msiexec /i "Z:${msi//\//\\}" /qn >/dev/null 2>&1
  location=$("$WINE" "$wctl" msi-location "$product_code" | tr -d '\r')
  echo "   installed in $location"
fi

exe='C:\Program Files\Quillvault\Quillvault.exe'
if [ "$have_display" = 1 ]; then
  echo "== Starting Quillvault on $DISPLAY"
  echo "   It runs in a Wine desktop window; its icon is in that desktop's notification area."
  echo "   The close box only hides the window. End it with \"Exit\" on the toolbar or in the tray menu."
  "$WINE" "$exe" >/dev/null 2>&1
  exit 0
fi

echo "== Starting Quillvault on the private display $DISPLAY"
"$WINE" "$exe" >/dev/null 2>&1 &
program_pid=$!
if ! "$WINE" "$wctl" wait class:Quillvault 60 exists >/dev/null 2>&1; then
  echo "The main window was not created within 60 s." >&2
  exit 1
fi
# A run that ended with the window in the tray starts hidden: open it as the tray menu would.
if ! "$WINE" "$wctl" wait class:Quillvault 5 shown >/dev/null 2>&1; then
  "$WINE" "$wctl" command class:Quillvault 306 >/dev/null 2>&1 || true
  if ! "$WINE" "$wctl" wait class:Quillvault 30 shown >/dev/null 2>&1; then
    echo "The main window did not appear within 30 s." >&2
    exit 1
  fi
fi
# The window is shown; the picture is taken once two captures in a row are the same, so that it
# shows the painted window (at most about 10 s).
previous=
for _ in $(seq 30); do
  import -window root -crop 1024x768+0+0 +repage "$screenshot"
  current=$(md5sum <"$screenshot")
  [ "$current" = "$previous" ] && break
  previous=$current
  sleep 0.3
done
echo "Saved a screenshot of the main window: $screenshot"
# End the program the ordinary way (tray menu "Exit"), then stop the rest.
"$WINE" "$wctl" command class:Quillvault 303 >/dev/null 2>&1 || true
wait "$program_pid" 2>/dev/null || true
program_pid=
