#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the checks of the test command that concern the build and the package
# on Debian 13 (trixie), whatever release this machine runs. In a minimal
# trixie system made afresh with mmdebstrap and thrown away at the end, it
# installs the build dependencies, builds warning-free, runs the unit and
# window tests, checks the install and the metainfo, builds the package with
# lintian and hardening-check, and builds it with varied surroundings to
# compare the bytes; then testbed-check.sh installs, starts and purges the
# package in throwaway trixie systems. Nothing is mounted on this machine:
# mmdebstrap's mounts stay in a mount namespace of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=trixie
scripts/install-deps.sh mmdebstrap
fail() { echo "debian13-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "it needs root (run it through sudo)"

. scripts/sources.sh
archive_sources "$suite" || exit 1

work=$(mktemp -d /var/tmp/minmax-debian13.XXXXXX)
trap 'rm -rf "$work"' EXIT
copy_sources "$work/src"
cat >"$work/src/checks.sh" <<'CHECKS'
set -euo pipefail
cd /src
. /etc/os-release
echo "In $PRETTY_NAME"
scripts/install-deps.sh
scripts/test.sh quick
echo "with $(c++ --version | head -n 1) and Qt $(dpkg-query -W -f='${Version}' qt6-base-dev)"
scripts/install-check.sh build-test
# The tests have just run.
DEB_BUILD_OPTIONS=nocheck scripts/package.sh --lint
scripts/reproducible-check.sh
CHECKS

echo "Making a minimal Debian 13 ($suite) system from $mirror, and checking there"
start=$SECONDS
in_private mmdebstrap --mode=unshare --variant=apt --quiet \
    --customize-hook="copy-in $work/src /" \
    --customize-hook="chroot \"\$1\" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 TERM=dumb \
        JOBS=${JOBS:-$(nproc)} bash /src/checks.sh" \
    --customize-hook="copy-out /src/build-package $work" \
    "$suite" /dev/null "${sources[@]}" || fail "the checks failed in Debian 13"
echo "Debian 13 passed the checks in $((SECONDS - start)) s"
scripts/testbed-check.sh "$suite" "$work"/build-package/minmax-trainer_*.deb "$work"/build-package/minmax-trainer-dbgsym_*.deb
