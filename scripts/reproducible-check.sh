#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package twice with reprotest, the second time with its
# surroundings varied as far as reprotest varies them here (the build path,
# the environment, the time through faketime, the time zone, the locale, the
# umask, the home folder, the kernel's name and ASLR, the host and domain
# name where a user namespace can be made, and the order of files through
# disorderfs where FUSE is at hand),
# and checks that both give the same bytes; where they do not, diffoscope
# says what differs. Its mounts stay in a mount namespace of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh reprotest faketime disorderfs diffoscope-minimal
# Another user to build as is not made here: that would change the machine.
vary=-user_group
if [ ! -c /dev/fuse ]; then
    vary+=,-fileordering
    echo "No FUSE here: the order of files is not varied."
fi
# reprotest names the host and domain in a user namespace of its own, which
# a system made by mmdebstrap cannot make again inside itself.
if ! unshare --user --map-root-user --uts true 2>/dev/null; then
    vary+=,-domain_host
    echo "No user namespace here: the host and domain names are not varied."
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Tests off: they add nothing to the package.
. scripts/sources.sh
if in_private reprotest --vary="$vary" \
    --build-command 'DEB_BUILD_OPTIONS=nocheck scripts/package.sh' . 'build-package/*.deb' >"$log" 2>&1; then
    grep -E '^[0-9a-f]{64}  ' "$log" | sed 's|  \./build-package/|  the same in both builds: |'
else
    grep -v -e '^perl: warning' -e '^\s*\(LANGUAGE\|LC_ALL\|LANG\) =' -e 'are supported and installed' "$log" >&2
    echo "reprotest: the two builds of the package differ, or one failed" >&2
    exit 1
fi
