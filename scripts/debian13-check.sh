#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the checks of the test command that concern the build and the package
# on Debian 13 (trixie), whatever release this machine runs: in a minimal
# chroot made afresh with debootstrap from the Debian archive that apt
# already uses, it installs the build dependencies, builds warning-free,
# runs the unit tests, checks the install and the metainfo (appstreamcli
# validate --strict), builds the package and checks it as
# `package.sh --check` does (lintian, hardening-check, the installed program
# on X and on Wayland), and builds it twice more to compare the bytes. When
# the chroot cannot be made, the check fails.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=trixie
scripts/install-deps.sh debootstrap
fail() { echo "debian13-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "debootstrap and chroot need root (run it through sudo)"

# The archive apt uses for this machine's own release: its mirror or snapshot.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
mirror=$(apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
         awk -v r="$codename" '$2 == r && $3 == "main" { print $1; exit }')
[ -n "$mirror" ] || fail "apt uses no Debian archive for '$codename' here, from which to make a $suite chroot"

work=$(mktemp -d /var/tmp/minmax-debian13.XXXXXX)
root=$work/root
mounted=()
finish() {
    local status=$? i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || status=1
    done
    # Never remove a tree that still has the machine's /dev in it.
    if findmnt -rn -o TARGET | grep -q "^$work/"; then
        echo "debian13-check: $work is still mounted on; left in place" >&2
        status=1
    else
        rm -rf "$work"
    fi
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

echo "Making a minimal Debian 13 ($suite) chroot from $mirror"
start=$SECONDS
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap could not make the $suite chroot from $mirror"; }
echo "Made in $((SECONDS - start)) s"
mount_on() {
    mount "$@"
    mounted+=("${*: -1}")
}
mount_on -t proc proc "$root/proc"
mount_on --bind /dev "$root/dev"
mount_on --bind /dev/pts "$root/dev/pts"
mount_on -t tmpfs tmpfs "$root/dev/shm"
mount_on -t tmpfs tmpfs "$root/tmp"

. scripts/sources.sh
copy_sources "$root/src"
cat >"$root/src/checks.sh" <<'CHECKS'
set -euo pipefail
cd /src
. /etc/os-release
echo "In $PRETTY_NAME"
scripts/install-deps.sh
cmake -S . -B build-test -DMINMAX_WERROR=ON >/dev/null
cmake --build build-test -j"$JOBS" >build-test.log 2>&1 || { tail -n 50 build-test.log >&2; exit 1; }
echo "Built warning-free with $(c++ --version | head -n 1) and Qt $(dpkg-query -W -f="\${Version}" qt6-base-dev)"
ctest --test-dir build-test --output-on-failure -j"$JOBS" >ctest.log 2>&1 || { cat ctest.log >&2; exit 1; }
tail -n 3 ctest.log
scripts/install-check.sh build-test
# The tests have just run.
DEB_BUILD_OPTIONS=nocheck scripts/package.sh --check
scripts/reproducible-check.sh
CHECKS
start=$SECONDS
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
    JOBS="${JOBS:-$(nproc)}" bash /src/checks.sh
echo "Debian 13 passed the checks in $((SECONDS - start)) s"
