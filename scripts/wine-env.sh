# Sourced by the test and run scripts: a private X display and Wine prefix for this run, and
# their clean-up. Everything started here is stopped by wine_env_stop (by pid, or wineserver -k
# for our own prefix).

WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# Starts Xvfb on the first free display from :90 and exports DISPLAY.
start_private_xvfb() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  done
  echo "Xvfb did not start" >&2
  return 1
}

# wine_prefix_create DIR: makes DIR a ready Wine prefix (once; later calls return at once):
# booted, with Wine's own fonts (caption buttons need Marlett) and a 1024x768 virtual desktop,
# which gives frames, a taskbar with the notification area, and one desktop for every process.
wine_prefix_create() {
  local prefix=$1
  [ -f "$prefix/.complete" ] && return 0
  rm -rf "$prefix"
  # wineboot's exit status is not reliable; the prefix is checked below instead.
  WINEPREFIX="$prefix" "$WINE" wineboot -u </dev/null >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$WINESERVER" -w || true
  cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  WINEPREFIX="$prefix" "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$WINESERVER" -w || true
  if [ ! -f "$prefix/system.reg" ]; then
    echo "Wine prefix could not be created" >&2
    return 1
  fi
  touch "$prefix/.complete"
}

# wine_env_start BUILD_DIR: starts Xvfb on a free display and prepares a fresh prefix in
# BUILD_DIR/wineprefix (copied from a template made once).
wine_env_start() {
  local build_dir=$1
  local template="$build_dir/wineprefix-template"
  export WINEPREFIX="$build_dir/wineprefix"

  start_private_xvfb || return 1
  wine_prefix_create "$template" || return 1
  rm -rf "$WINEPREFIX"
  cp -a "$template" "$WINEPREFIX"
  rm -f "$WINEPREFIX/.complete"

  # Started here, outside ctest: services that inherit ctest's pipes would make every test wait.
  # wineboot also brings up the virtual desktop (explorer), which the GUI tests use.
  "$WINESERVER" -p || true
  "$WINE" wineboot </dev/null >/dev/null 2>&1 || true
}

wine_env_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then
    "$WINESERVER" -k 2>/dev/null || true
  fi
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  fi
}
