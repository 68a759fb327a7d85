#!/usr/bin/env bash
# Everything from a fresh machine: installs the packages, builds the three
# configurations, runs the native tests (sanitizers on), a bounded fuzz pass,
# the Windows tests under wine64 and Xvfb, and the 32-bit deliverable's tests:
# its import table, and its runs under the 32-bit Wine of an i386 chroot,
# compared with the x86-64 build's.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The i386 chroot is made once per machine (about 10 minutes, most of it emulated
# package set-up); it is made while the builds and the other tests run.
chroot_log=$(mktemp)
chroot_start=$(date +%s)
bash scripts/win32-chroot.sh >"$chroot_log" 2>&1 &
chroot_pid=$!
bash scripts/build.sh native win64 win32

# Prints which tests passed only on their second try (ctest --repeat
# until-pass:2), read from ctest's status lines "N/M Test #K: name ....  Passed",
# so that a flake shows in the log instead of hiding behind its retry.
report_second_tries() {
  awk '
    match($0, /Test +#[0-9]+: [^ ]+ /) {
      split(substr($0, RSTART, RLENGTH), f, " ")
      name = f[3]
      passed = ($0 ~ / Passed /)
      if (!(name in first)) { first[name] = passed; order[++n] = name }
      last[name] = passed
    }
    END {
      for (i = 1; i <= n; i++) if (!first[order[i]] && last[order[i]]) flaky[++k] = order[i]
      if (k) {
        print "== FLAKY: " k " test(s) needed a second try"
        for (i = 1; i <= k; i++) print "FLAKY: " flaky[i] " needed a second try"
      } else print "== no test needed a second try"
    }' "$1"
}

status=0
logs=$(mktemp -d)
echo "== native tests"
# No second try here: a native test that fails once fails the run.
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
if ! ctest --test-dir build/win64 --output-on-failure -j 3 --repeat until-pass:2 2>&1 | tee "$logs/wine.log"; then
  status=1
fi
echo "== second tries of the Windows tests"
report_second_tries "$logs/wine.log"
echo "== the 32-bit deliverable"
if wait "$chroot_pid"; then
  echo "i386 chroot ready ($(tail -1 "$chroot_log"), $(( $(date +%s) - chroot_start )) s after the start)"
  if ! ctest --test-dir build/win32 -L i686 --output-on-failure --repeat until-pass:2 2>&1 | tee "$logs/i686.log"; then
    status=1
  fi
  report_second_tries "$logs/i686.log"
else
  echo "the i386 chroot could not be made:"; tail -40 "$chroot_log"; status=1
fi
rm -rf "$logs" "$chroot_log"
if [ "$status" -ne 0 ]; then echo "TESTS FAILED"; fi
exit "$status"
