#!/bin/sh
# Runs a Windows program of the win64 tree under wine64 (needs WINEPREFIX; see scripts/test.sh).
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec /usr/lib/wine/wine64 "$@"
