#!/usr/bin/env bash
# The tool's main job, shown end to end: installs what the build needs, builds
# the x86-64 Windows exe, makes a sample data folder of old-layout tables of
# every kind under out/demo/data, runs "dorvest.exe /START852" there unattended
# under Wine and Xvfb (the exe stays in its build folder, so the backup tree
# qoroib.bck and GOTOV.TXT land beside it), waits for the end, and shows the
# log and what changed.
#
# Usage: scripts/demo.sh            (VENKOR_BUILD_ROOT picks the build root, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
root="${VENKOR_BUILD_ROOT:-build}"
case "$root" in /*) ;; *) root="$repo/$root" ;; esac
timeout_s="${DEMO_TIMEOUT:-300}"

echo "== installing packages"
bash scripts/install-deps.sh
echo "== building win64"
bash scripts/build.sh win64

exe="$root/win64/dorvest/dorvest.exe"
tool_dir="$(dirname "$exe")"
demo="$repo/out/demo"
data="$demo/data"
[ -x "$exe" ] || { echo "no $exe after the build" >&2; exit 1; }

echo "== making the sample folder $data"
rm -rf "$demo"
mkdir -p "$data"
# A backup from an earlier demo of the same path would be overwritten anyway;
# clearing it keeps the listing below to this run.
rm -rf "$tool_dir/qoroib.bck$data"
python3 tests/e2e/gen_sample.py "$data" --form 852 --variant main --manifest "$demo/sample.json"

export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-venkor-demo}"
echo "== running: (cd $data && wine $exe /START852)   [WINEPREFIX=$WINEPREFIX]"
start=$(date +%s)
# Wine's and Xvfb's own chatter goes to a file, not between the figures below.
(cd "$data" && exec bash "$repo/scripts/wine-run.sh" "$exe" /START852) >"$demo/wine.log" 2>&1 &
pid=$!
status=""
while :; do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" && status=0 || status=$?
    break
  fi
  if (( $(date +%s) - start > timeout_s )); then
    echo "!! the run did not end within ${timeout_s} s: stopping it" >&2
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    status=timeout
    break
  fi
  sleep 1
done
# The demo's own prefix: end whatever it left running.
wineserver -k 2>/dev/null || /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "== the run ended after $(( $(date +%s) - start )) s, exit status: $status"

echo
echo "== Izlaz.log (Windows-1250, shown in UTF-8)"
if [ -f "$data/Izlaz.log" ]; then
  iconv -f CP1250 -t UTF-8 "$data/Izlaz.log" | tr -d '\r'
else
  echo "(no log)"
fi

echo
echo "== what changed"
python3 tests/e2e/demo_report.py "$demo/sample.json" --tool "$tool_dir" --choice 852

[ "$status" = 0 ] || exit 1
