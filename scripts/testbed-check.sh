#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, starts and purges the built package of a Debian release only in
# throwaway systems made afresh from that release with mmdebstrap, never in
# this machine's own: autopkgtest runs debian/tests against it in one, and
# piuparts installs it and purges it again in another, each inside a mount
# namespace of its own, so that none of their mounts reaches this machine.
#   testbed-check.sh RELEASE PACKAGE.deb [MORE.deb ...]
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:?usage: $0 RELEASE PACKAGE.deb [MORE.deb ...]}
shift
[ $# -gt 0 ] || { echo "usage: $0 RELEASE PACKAGE.deb [MORE.deb ...]" >&2; exit 2; }
debs=()
for deb in "$@"; do debs+=("$(realpath "$deb")"); done
scripts/install-deps.sh mmdebstrap piuparts
fail() { echo "testbed-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "piuparts needs root (run it through sudo)"

. scripts/sources.sh
archive_sources "$release" || exit 1

work=$(mktemp -d /var/tmp/minmax-testbed.XXXXXX)
trap 'rm -rf "$work"' EXIT
copy_sources "$work/source"

mkdir "$work/check"
cp "${debs[@]}" "$work/check/"
# Whatever mmdebstrap mounts for its hooks stays in a mount namespace of its
# own; its system is thrown away at the end (/dev/null), and a tarball of it
# kept for piuparts.

start=$SECONDS
in_private mmdebstrap --mode=unshare --variant=apt --quiet "$release" "$work/$release.tar.gz" "${sources[@]}" \
    >"$work/mmdebstrap.log" 2>&1 || { cat "$work/mmdebstrap.log" >&2; fail "mmdebstrap could not make a $release system"; }
echo "Made a minimal $release system with mmdebstrap in $((SECONDS - start)) s"

# autopkgtest runs debian/tests/control as root in the throwaway system
# (its null testbed there): the package and each test's Depends installed
# with apt, then the tests.
start=$SECONDS
in_private mmdebstrap --mode=unshare --variant=apt --quiet --include=autopkgtest \
    --customize-hook="copy-in $work/check $work/source /tmp" \
    --customize-hook='chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 sh -c \
        "autopkgtest --no-built-binaries --output-dir /tmp/autopkgtest /tmp/check/*.deb /tmp/source -- null"' \
    --customize-hook="copy-out /tmp/autopkgtest $work" \
    "$release" /dev/null "${sources[@]}" >"$work/autopkgtest.log" 2>&1 ||
    { cat "$work/autopkgtest.log" >&2; fail "autopkgtest failed on $release"; }
cat "$work/autopkgtest/summary"
cat "$work"/autopkgtest/*-stdout 2>/dev/null || true
echo "autopkgtest passed in a throwaway $release system in $((SECONDS - start)) s"

# Debian 13's debconf leaves its own temporary folder behind once any
# package has been configured, which Debian 12's piuparts takes for a file
# the package left.
start=$SECONDS
in_private piuparts --basetgz="$work/$release.tar.gz" --distribution="$release" --mirror="$mirror main" \
    --ignore=/var/cache/debconf/tmp.ci/ --no-upgrade-test --tmpdir="$work" "${debs[0]}" >"$work/piuparts.log" 2>&1 ||
    { tail -n 80 "$work/piuparts.log" >&2; fail "piuparts failed on $release"; }
grep -E 'PASS: ' "$work/piuparts.log" || true
echo "piuparts installed and purged it in a $release chroot in $((SECONDS - start)) s"
