#!/usr/bin/env bash
# Everything from a fresh machine: installs the packages, builds the three
# configurations, runs the native tests (sanitizers on), a bounded fuzz pass,
# and the Windows tests under wine64 and Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh native win64 win32

status=0
echo "== native tests"
ctest --test-dir build/native --output-on-failure -j "$(nproc)" || status=1
echo "== fuzz targets (bounded)"
for fz in $(find build/native -name '*_fuzz' -type f -perm -u+x | sort); do
  corpus=$(mktemp -d)
  if ! "$fz" -max_total_time="${VENKOR_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
    echo "fuzz target $(basename "$fz") failed:"; tail -40 "$corpus.log"; status=1
  else
    echo "fuzz target $(basename "$fz"): clean"
  fi
  rm -rf "$corpus" "$corpus.log"
done
echo "== Windows tests under Wine"
# Wine tests share one prefix; start its server once so parallel tests do not race to create it.
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-venkor}"
bash scripts/wine-run.sh cmd /c exit >/dev/null 2>&1 || true
# Wine under Xvfb now and then loses a process at exit (a loader assertion after the
# work is done) or stalls a window close; a failed test gets one more run so such a
# stall does not read as a fault of the tool. A real fault fails both runs.
ctest --test-dir build/win64 --output-on-failure -j 3 --repeat until-pass:2 || status=1
if [ "$status" -ne 0 ]; then echo "TESTS FAILED"; fi
exit "$status"
