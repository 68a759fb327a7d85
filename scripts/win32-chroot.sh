#!/usr/bin/env bash
# Makes, once per machine, what runs the 32-bit deliverable here: an i386 Debian
# chroot with a 32-bit Wine, and qemu-i386 registered through binfmt_misc to run
# its programs (this kernel runs no 32-bit code itself). Reused while complete;
# safe to run again. Prints the chroot's folder on its last line.
#
#   VENKOR_I386_ROOT   the chroot        (default /var/cache/venkor/i386-chroot)
#   VENKOR_QEMU_DIR    qemu-user 10, unpacked from its package
#                                        (default /var/cache/venkor/qemu-user)
#
# The chroot is complete when its stamp file exists; the stamp is written last,
# so a set-up that was stopped half-way is made anew. qemu-user comes from
# bookworm-backports: bookworm's own qemu 7.2 cannot run Wine (every process
# faults before kernel32 loads). binfmt_misc's F flag opens the interpreter at
# registration, so the chroot needs no copy of it.
set -euo pipefail
root="${VENKOR_I386_ROOT:-/var/cache/venkor/i386-chroot}"
qemu_dir="${VENKOR_QEMU_DIR:-/var/cache/venkor/qemu-user}"
mirror="${VENKOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}"
stamp="$root/.venkor-complete"
binfmt=/proc/sys/fs/binfmt_misc
entry=venkor-i386

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

step_start=0
step() { step_start=$(date +%s); echo "== win32 chroot: $*" >&2; }
step_done() { echo "   ($(( $(date +%s) - step_start )) s)" >&2; }

# ---- qemu-user 10 from bookworm-backports
qemu="$qemu_dir/qemu-i386"
if [ ! -x "$qemu" ]; then
  step "qemu-user from bookworm-backports"
  if ! grep -rqs 'bookworm-backports' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" | $sudo_cmd tee /etc/apt/sources.list.d/bookworm-backports.sources >/dev/null
  fi
  $sudo_cmd apt-get update -qq
  pkg_dir=$(mktemp -d)
  # qemu-user holds the static binaries since qemu 9; qemu-user-static is the older name.
  (cd "$pkg_dir" && { apt-get download -qq qemu-user/bookworm-backports 2>/dev/null ||
                      apt-get download -qq qemu-user-static/bookworm-backports; })
  unpacked="$pkg_dir/unpacked"
  for deb in "$pkg_dir"/*.deb; do dpkg-deb -x "$deb" "$unpacked"; done
  # Only the i386 emulator is kept, under one name.
  found=""
  for name in qemu-i386 qemu-i386-static; do
    [ -x "$unpacked/usr/bin/$name" ] && { found="$unpacked/usr/bin/$name"; break; }
  done
  [ -n "$found" ] || { echo "win32 chroot: no qemu-i386 in the qemu-user package" >&2; exit 1; }
  $sudo_cmd mkdir -p "$qemu_dir"
  $sudo_cmd install -m 755 "$found" "$qemu.new"
  $sudo_cmd mv "$qemu.new" "$qemu"
  rm -rf "$pkg_dir"
  step_done
fi
if ! "$qemu" --version | grep -qE 'version (1[0-9]|[89])\.'; then
  echo "win32 chroot: $qemu is older than qemu 8: it cannot run Wine" >&2; exit 1
fi

# ---- binfmt_misc: i386 ELF executables run through that qemu
[ -e "$binfmt/register" ] || $sudo_cmd mount -t binfmt_misc binfmt_misc "$binfmt"
registered=""
[ -e "$binfmt/$entry" ] && registered=$(sed -n 's/^interpreter //p' "$binfmt/$entry")
if [ "$registered" != "$qemu" ]; then
  [ -e "$binfmt/$entry" ] && echo -1 | $sudo_cmd tee "$binfmt/$entry" >/dev/null
  # Another i386 entry (an older qemu) would take the files first.
  for e in "$binfmt"/qemu-i386 "$binfmt"/qemu-i386-static; do
    [ -e "$e" ] && echo -1 | $sudo_cmd tee "$e" >/dev/null
  done
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":$entry:M::$magic:$mask:$qemu:F" | $sudo_cmd tee "$binfmt/register" >/dev/null
fi

# ---- the chroot
if [ -e "$stamp" ]; then
  echo "$root"
  exit 0
fi
total_start=$(date +%s)
command -v debootstrap >/dev/null || {
  step "debootstrap on the host"
  $sudo_cmd apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
  step_done
}
$sudo_cmd rm -rf "$root"
$sudo_cmd mkdir -p "$root"

step "debootstrap --arch=i386 --variant=minbase bookworm"
$sudo_cmd debootstrap --arch=i386 --variant=minbase bookworm "$root" "$mirror" >&2
step_done

in_root() {
  $sudo_cmd unshare --mount --propagation private -- sh -c '
    root=$1; shift
    mount -t proc proc "$root/proc" && mount --rbind /dev "$root/dev" &&
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
      DEBIAN_FRONTEND=noninteractive "$@"' sh "$root" "$@"
}

# Emulated dpkg is slow: no syncs, and no documentation unpacked.
$sudo_cmd tee "$root/etc/dpkg/dpkg.cfg.d/venkor" >/dev/null <<'EOF'
force-unsafe-io
path-exclude=/usr/share/doc/*
path-exclude=/usr/share/man/*
path-exclude=/usr/share/info/*
path-exclude=/usr/share/locale/*
EOF
printf 'APT::Install-Recommends "false";\nAPT::Install-Suggests "false";\n' |
  $sudo_cmd tee "$root/etc/apt/apt.conf.d/90venkor" >/dev/null

step "wine32 and the hr_HR.UTF-8 locale inside the chroot"
in_root apt-get install -y -qq --no-install-recommends wine wine32 locales >&2
echo 'hr_HR.UTF-8 UTF-8' | $sudo_cmd tee "$root/etc/locale.gen" >/dev/null
in_root locale-gen >&2
in_root apt-get clean
step_done

$sudo_cmd touch "$stamp"
echo "== win32 chroot: made in $(( $(date +%s) - total_start )) s" >&2
echo "$root"
