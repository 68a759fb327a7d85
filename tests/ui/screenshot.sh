#!/usr/bin/env bash
# Takes a screenshot of the demo window under a private Xvfb, for looking at:
#   tests/ui/screenshot.sh <build-dir> <form|busy|panel|modal> <out.png>
set -euo pipefail
build="$1"; mode="$2"; out="$3"
export WINEDEBUG=-all LC_ALL=hr_HR.UTF-8
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-venkor}"
wine=/usr/lib/wine/wine64
command -v wine64 >/dev/null 2>&1 && wine=wine64
xvfb-run -a -s "-screen 0 1024x768x24" bash -c "
  $wine '$build/tests/ui/ui_demo.exe' $mode 8 &
  pid=\$!
  sleep 5
  import -window root '$out'
  wait \$pid || true
"
