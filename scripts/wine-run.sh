#!/usr/bin/env bash
# Runs a Windows program of the x86-64 build under wine64 with the settings the
# tests rely on: Croatian locale (ANSI code page 1250), no Wine debug output,
# a private display when none is set. Exit code is the program's.
set -u
export WINEDEBUG=-all
export LC_ALL=hr_HR.UTF-8
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-venkor}"
wine=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && wine=wine64
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$wine" "$@"
fi
exec "$wine" "$@"
