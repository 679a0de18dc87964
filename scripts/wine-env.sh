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

# wine_env_start BUILD_DIR: starts Xvfb on a free display and prepares a fresh prefix in
# BUILD_DIR/wineprefix (copied from a template made once).
wine_env_start() {
  local build_dir=$1
  local template="$build_dir/wineprefix-template"
  export WINEPREFIX="$build_dir/wineprefix"

  start_private_xvfb || return 1

  if [ ! -f "$template/.complete" ]; then
    rm -rf "$template"
    # wineboot's exit status is not reliable; the prefix is checked below instead.
    WINEPREFIX="$template" "$WINE" wineboot -u </dev/null >/dev/null 2>&1 || true
    WINEPREFIX="$template" "$WINESERVER" -w || true
    cp /usr/share/wine/fonts/*.ttf "$template/drive_c/windows/Fonts/" 2>/dev/null || true
    # A virtual desktop: every process of the prefix lands on it, with frames and a taskbar.
    WINEPREFIX="$template" "$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1 || true
    WINEPREFIX="$template" "$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1 || true
    WINEPREFIX="$template" "$WINESERVER" -w || true
    if [ ! -f "$template/system.reg" ]; then
      echo "Wine prefix could not be created" >&2
      return 1
    fi
    touch "$template/.complete"
  fi
  rm -rf "$WINEPREFIX"
  cp -a "$template" "$WINEPREFIX"
  rm -f "$WINEPREFIX/.complete"

  # Started here, outside ctest: services that inherit ctest's pipes would make every test wait.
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
