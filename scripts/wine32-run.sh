#!/usr/bin/env bash
# Runs a Windows program of the i686 build under the 32-bit Wine of the i386
# chroot that scripts/win32-chroot.sh makes, with the settings wine-run.sh
# gives the x86-64 build: Croatian locale (ANSI code page 1250), no Wine debug
# output, WINEPREFIX and DISPLAY as given (a private display when none is set).
#
#   wine32-run.sh PROGRAM ARGS...    a Windows program (Unix path) or a Wine built-in
#   wine32-run.sh --server ARGS...   the prefix's wineserver (-k, -w)
#
# Inside the chroot /tmp and every folder of VENKOR_WIN32_SHARE (colon-separated)
# are the host's own, at the same paths, so a Z:\ name means the same file to
# both sides, and X's socket folder below /tmp is the host's. Each call has a
# private mount namespace: nothing stays mounted after it. Exit code is the program's.
set -euo pipefail
root="${VENKOR_I386_ROOT:-/var/cache/venkor/i386-chroot}"
[ -e "$root/.venkor-complete" ] || { echo "wine32-run: no i386 chroot in $root: run scripts/win32-chroot.sh" >&2; exit 125; }
[ "$(id -u)" -eq 0 ] || { echo "wine32-run: the chroot needs root" >&2; exit 125; }

program=wine
if [ "${1:-}" = "--server" ]; then program=wineserver; shift; fi
if [ -z "${DISPLAY:-}" ] && [ "$program" = wine ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
prefix="${WINEPREFIX:-$HOME/.wine-venkor-i686}"

exec unshare --mount --propagation private -- /bin/sh -c '
  set -e
  root=$1 shares=$2 prefix=$3 display=$4 xauth=$5 cwd=$6; shift 6
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /tmp "$root/tmp"
  old_ifs=$IFS; IFS=:
  for d in $shares; do
    [ -d "$d" ] || continue
    mkdir -p "$root$d"
    mount --rbind "$d" "$root$d"
  done
  IFS=$old_ifs
  mkdir -p "$root$(dirname "$prefix")"
  exec chroot "$root" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/root WINEARCH=win32 \
    WINEDEBUG=-all LC_ALL=hr_HR.UTF-8 WINEPREFIX="$prefix" DISPLAY="$display" \
    XAUTHORITY="$xauth" \
    /bin/sh -c "cd \"\$0\" 2>/dev/null || cd /; exec \"\$@\"" "$cwd" "$@"
' sh "$root" "${VENKOR_WIN32_SHARE:-}" "$prefix" "${DISPLAY:-}" "${XAUTHORITY:-}" "$PWD" "$program" "$@"
