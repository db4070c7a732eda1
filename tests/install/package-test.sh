#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages as a user meets them: built by dpkg-buildpackage in a clean clone of HEAD,
# checked by lintian and hardening-check, installed with apt-get into minimal Debian 12 roots
# made by debootstrap from the archive this machine's apt uses, run there, and purged again
# without leaving a file behind.
#   package-test.sh SOURCE_DIR CACHE_DIR
# CACHE_DIR keeps the debootstrapped roots as tarballs and the downloaded packages, so that only
# the first run fetches them. Exit 77: skipped, with the reason on standard output.
set -euo pipefail

source_dir=$1
cache=$2
skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || skip "debootstrap and chroot need root"
for tool in debootstrap dpkg-buildpackage lintian hardening-check git wget chroot findmnt; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps)"
done
# The roots get the same Debian 12 archives, with their updates and security fixes, that the
# packages were built against here.
sources=$(apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' |
  awk '$2 ~ /^bookworm(-updates|-security)?$/' | sort -u)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
[ -n "$mirror" ] || skip "apt on this machine has no Debian 12 (bookworm) archive"
wget -q -T 20 -t 1 -O /dev/null "$mirror/dists/bookworm/Release" ||
  skip "the archive $mirror cannot be reached"

mkdir -p "$cache/archives"
work=$(mktemp -d "${TMPDIR:-/tmp}/bildorax-package-test.XXXXXX")
mounts=()
# Unmounts what this script mounted, newest first, and removes the roots only when nothing is
# mounted below them any more, so that a failed unmount never lets rm reach the host.
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  if findmnt -rn -o TARGET | grep -q "^$work/"; then
    echo "package-test: $work still has mounts; left in place" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
mount_root() {
  local root=$1
  mount -t proc proc "$root/proc" && mounts+=("$root/proc")
  mount -t sysfs sysfs "$root/sys" && mounts+=("$root/sys")
  mkdir -p "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/dev/shm" && mounts+=("$root/dev/shm")
  mount --bind "$cache/archives" "$root/var/cache/apt/archives" &&
    mounts+=("$root/var/cache/apt/archives")
}
unmount_root() {
  local root=$1 kept=() m
  for m in "${mounts[@]}"; do
    if [[ $m == "$root"/* ]]; then umount "$m"; else kept+=("$m"); fi
  done
  mounts=("${kept[@]}")
}

# A root from tarball NAME, made by running MAKE in a fresh minbase root when the tarball is
# missing or more than a week old.
unpack_root() {
  local name=$1 root=$2 make=$3 tarball=$cache/$1.tar
  mkdir -p "$root"
  if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
    echo "package-test: making the $name root (once a week)"
    "$make" "$root"
    tar -C "$root" -cf "$tarball.new" . && mv "$tarball.new" "$tarball"
  else
    tar -C "$root" -xf "$tarball"
  fi
  printf 'deb %s %s %s\n' $sources >"$root/etc/apt/sources.list"
  # A throw-away root needs no fsync after every file, as in sbuild and piuparts.
  echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
}
make_minbase() {
  debootstrap --variant=minbase --cache-dir="$cache/archives" bookworm "$1" "$mirror" \
    >"$work/debootstrap.log" 2>&1 || {
    tail -n 20 "$work/debootstrap.log" >&2
    fail "debootstrap failed"
  }
  in_root "$1" apt-get clean
}
# The tools the checks run inside: a German locale, an X server for the window and xwininfo.
make_tools() {
  tar -C "$1" -xf "$cache/minbase.tar"
  printf 'deb %s %s %s\n' $sources >"$1/etc/apt/sources.list"
  mount_root "$1"
  in_root "$1" apt-get update -qq
  in_root "$1" apt-get install -y -qq --no-install-recommends locales xvfb xauth x11-utils >/dev/null
  sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' "$1/etc/locale.gen"
  in_root "$1" locale-gen >/dev/null
  unmount_root "$1"
}

# Every file of the root outside what piuparts leaves out too: run-time state, logs, caches,
# apt's and dpkg's bookkeeping, the password files' backups and the machine's id that systemd
# (which the window's dependencies recommend) makes.
files_of() {
  (cd "$1" && find . -xdev \( -path ./tmp -o -path ./root -o -path ./run -o -path ./var/log -o \
    -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o \
    -path ./var/lib/systemd -o -path ./var/lib/private -o -path ./etc/ld.so.cache -o \
    -path ./etc/machine-id -o -path ./etc/mtab -o -path './etc/*-' \) -prune -o -print) | sort
}
# Purges `packages` and what they pulled in; nothing the root did not have before may remain.
purge_and_compare() {
  local root=$1 before=$2
  shift 2
  local owned
  owned=$(in_root "$root" dpkg -L "$@" | sort -u)
  in_root "$root" apt-get purge -y -qq "$@" >/dev/null
  in_root "$root" apt-get autoremove --purge -y -qq >/dev/null
  local left
  left=$(comm -13 "$before" <(files_of "$root"))
  [ -z "$left" ] || fail "left behind after purging $*:"$'\n'"$left"
  while read -r path; do
    [ -d "$root$path" ] || [ ! -e "$root$path" ] || fail "$path of $* is left after purging"
  done <<<"$owned"
}

start=$SECONDS
debs=$work/debs
JOBS=${JOBS:-4} "$source_dir/scripts/build-packages" "$debs" >/dev/null
echo "package-test: packages built in $((SECONDS - start)) s"

# What each package holds and needs, and that Debian's checks find nothing to say.
contents() { dpkg-deb --contents "$debs/$1"_*.deb | awk '{ print $6 }'; }
for file in usr/bin/bildorax-batch usr/share/man/man1/bildorax-batch.1.gz \
  usr/share/man/de/man1/bildorax-batch.1.gz usr/share/bash-completion/completions/bildorax-batch \
  usr/share/zsh/vendor-completions/_bildorax-batch \
  usr/share/fish/vendor_completions.d/bildorax-batch.fish \
  usr/share/bildorax/translations/bildorax-batch_de.qm usr/share/doc/bildorax-batch/copyright \
  usr/share/bildorax/recipes/web.toml usr/lib/systemd/user/bildorax-watch@.service \
  usr/libexec/bildorax/bildorax-convert usr/share/kio/servicemenus/bildorax.desktop \
  usr/share/nemo/actions/bildorax-web.nemo_action usr/share/nautilus-python/extensions/bildorax.py \
  usr/share/bildorax/thunar-uca.xml; do
  contents bildorax-batch | grep -qx "./$file" || fail "bildorax-batch lacks $file"
done
for file in usr/bin/bildorax usr/share/man/man1/bildorax.1.gz usr/share/man/de/man1/bildorax.1.gz \
  usr/share/applications/bildorax.desktop usr/share/metainfo/de.tarveks.bildorax.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/bildorax.svg usr/share/bildorax/translations/bildorax_en.qm; do
  contents bildorax | grep -qx "./$file" || fail "bildorax lacks $file"
done
contents bildorax | grep -q 'bin/bildorax-batch' && fail "bildorax holds bildorax-batch's files"
for package in bildorax-batch-dbgsym bildorax-dbgsym; do
  [ -e "$(echo "$debs/${package}"_*.deb)" ] || fail "no $package package"
done
dpkg-deb --field "$debs"/bildorax-batch_*.deb Depends | grep -q 'libqt6core6' ||
  fail "bildorax-batch does not depend on Qt Core"
dpkg-deb --field "$debs"/bildorax-batch_*.deb Depends | grep -Eq 'libqt6(gui|widgets)' &&
  fail "bildorax-batch depends on Qt's graphical libraries"
dpkg-deb --field "$debs"/bildorax_*.deb Depends | grep -q 'libqt6widgets6' ||
  fail "bildorax does not depend on Qt Widgets"
lintian --pedantic --info --fail-on error,warning,info,pedantic "$debs"/bildorax_*.changes ||
  fail "lintian has something to say"
dpkg-deb -x "$debs"/bildorax-batch_*.deb "$work/unpacked"
dpkg-deb -x "$debs"/bildorax_*.deb "$work/unpacked"
# Debian 12's dpkg-buildflags has no control-flow protection to ask for.
hardening-check --quiet --nocfprotection "$work/unpacked/usr/bin/bildorax-batch" "$work/unpacked/usr/bin/bildorax" ||
  fail "a program was built without Debian's hardening"
# The codec modules are loaded into the programs and built with the same flags. Fortification
# turns a call into the C library's checked variant only where the compiler knows the buffer's
# size and cannot prove the call fits; the modules have no such call, which hardening-check would
# take for a missing -D_FORTIFY_SOURCE.
modules=("$work"/unpacked/usr/lib/*/bildorax/codecs/*.so)
[ "${#modules[@]}" -eq 3 ] && [ -e "${modules[0]}" ] || fail "bildorax-batch lacks its codec modules"
hardening-check --quiet --nocfprotection --nofortify "${modules[@]}" ||
  fail "a codec module was built without Debian's hardening"

# Only the command line: it converts the formats of phones and the web, and no Qt GUI library
# comes in with it.
unpack_root minbase "$work/batch" make_minbase
files_of "$work/batch" >"$work/batch.before"
mount_root "$work/batch"
cp "$debs"/bildorax-batch_*.deb "$work/batch/tmp/"
in_root "$work/batch" apt-get update -qq
installed_before=$(in_root "$work/batch" dpkg-query -W | wc -l)
in_root "$work/batch" sh -c 'apt-get install -y -qq /tmp/bildorax-batch_*.deb >/dev/null'
pulled=$(($(in_root "$work/batch" dpkg-query -W | wc -l) - installed_before - 1))
if in_root "$work/batch" dpkg-query -W -f '${Package}\n' | grep -E '^(libqt6(gui|widgets|opengl)|libgl1|libx11-6)'; then
  fail "installing bildorax-batch pulled in Qt's graphical libraries"
fi
if find "$work/batch/usr/lib" -name 'libQt6Gui*' -o -name 'libQt6Widgets*' | grep -q .; then
  fail "a Qt GUI library is installed with bildorax-batch"
fi
mkdir -p "$work/batch/tmp/in" "$work/batch/tmp/out" "$work/batch/tmp/jxl"
data=$source_dir/tests/data
cp "$data/batch/photos/BytheWater.jpg" "$data/heif/kde-orientation6.heic" \
  "$data/webp/libwebp-test.webp" "$data/gif/giflib-treescap-interlaced.gif" \
  "$data/jxl/gen-basn0g16-lossless.jxl" "$data/raw/bggr-14bit.dng" "$work/batch/tmp/in/"
in_root "$work/batch" bildorax-batch --format png --naming keep /tmp/in /tmp/out ||
  fail "bildorax-batch failed in the clean root"
for name in BytheWater kde-orientation6 libwebp-test giflib-treescap-interlaced \
  gen-basn0g16-lossless bggr-14bit; do
  [ "$(head -c 8 "$work/batch/tmp/out/$name.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    fail "$name was not converted to PNG in the clean root"
done
in_root "$work/batch" bildorax-batch --format jxl --naming keep /tmp/in /tmp/jxl ||
  fail "bildorax-batch failed to write JPEG XL in the clean root"
case $(head -c 2 "$work/batch/tmp/jxl/BytheWater.jxl" | od -An -tx1 | tr -d ' ') in
  ff0a | 0000) ;;
  *) fail "BytheWater was not converted to JPEG XL in the clean root" ;;
esac
purge_and_compare "$work/batch" "$work/batch.before" bildorax-batch
unmount_root "$work/batch"
echo "package-test: the command line's root done at $((SECONDS - start)) s"

# Both packages, with the debug symbols: German messages under a German locale, a window on an
# X server, and a clean purge.
unpack_root tools "$work/both" make_tools
files_of "$work/both" >"$work/both.before"
mount_root "$work/both"
cp "$debs"/*.deb "$work/both/tmp/"
in_root "$work/both" apt-get update -qq
in_root "$work/both" sh -c 'apt-get install -y -qq /tmp/*.deb >/dev/null'
german=$(in_root "$work/both" env -u LC_ALL LANG=de_DE.UTF-8 bildorax-batch --no-such-option 2>&1 || true)
grep -q "unbekannte Option '--no-such-option'" <<<"$german" ||
  fail "no German message under de_DE.UTF-8: $german"
english=$(in_root "$work/both" env -u LC_ALL LANG=C.UTF-8 bildorax-batch --no-such-option 2>&1 || true)
grep -q "unknown option '--no-such-option'" <<<"$english" || fail "no English message: $english"
in_root "$work/both" xvfb-run -a sh -c '
  bildorax & program=$!
  for attempt in $(seq 100); do
    if xwininfo -name "Tarveks Bildorax" 2>/dev/null | grep -q "Map State: IsViewable"; then
      kill $program; wait $program; exit 0
    fi
    sleep 0.1
  done
  kill $program; exit 1' >/dev/null 2>&1 || fail "bildorax showed no window under xvfb-run"
purge_and_compare "$work/both" "$work/both.before" bildorax bildorax-batch bildorax-dbgsym \
  bildorax-batch-dbgsym
unmount_root "$work/both"
echo "package-test: bildorax-batch alone pulled in $pulled packages; all done in $((SECONDS - start)) s"
