#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs from Debian's packages what this machine lacks of the build's and
# the tests' needs, as debian/control's Build-Depends lists them, and of the
# further packages named as arguments (the tools a script runs).
#   install-deps.sh [PACKAGE ...]
set -euo pipefail
source_dir=$(realpath "$(dirname "$0")/..")

build_deps=true
if command -v dpkg-checkbuilddeps >/dev/null && (cd "$source_dir" && dpkg-checkbuilddeps) 2>/dev/null; then
    build_deps=false
fi
missing=()
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
! $build_deps && [ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# apt's and dpkg's lines only when they fail.
apt_get() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@" >"$log" 2>&1 ||
        { cat "$log" >&2; echo "install-deps: apt-get $* failed" >&2; return 1; }
}
apt_get update -qq
if $build_deps; then
    echo "Installing the build dependencies of debian/control"
    apt_get build-dep -y -qq --no-install-recommends "$source_dir"
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi
