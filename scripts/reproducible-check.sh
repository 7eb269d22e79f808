#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package twice, from two copies of the sources in
# different folders, their files of different times, with umask 022 and no
# SOURCE_DATE_EPOCH the first time and with umask 002 and SOURCE_DATE_EPOCH
# set to the time of the build the second, and checks that both builds give
# the same bytes; where they do not, diffoscope says what differs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dpkg-dev
work=$(mktemp -d /tmp/minmax-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT

. scripts/sources.sh
first=$work/first/minmax-trainer
second=$work/second/checked/out/later
(umask 022 && copy_sources "$first")
(umask 002 && copy_sources "$second")
# As if checked out two days earlier.
find "$first" -exec touch -d '-2 days' {} +

# Tests off: they add nothing to the package.
(cd "$first" && umask 022 && unset SOURCE_DATE_EPOCH &&
 DEB_BUILD_OPTIONS=nocheck scripts/package.sh >/dev/null)
(cd "$second" && umask 002 && export SOURCE_DATE_EPOCH && SOURCE_DATE_EPOCH=$(date +%s) &&
 DEB_BUILD_OPTIONS=nocheck scripts/package.sh >/dev/null)

differ=()
for deb in "$first"/build-package/*.deb; do
    name=$(basename "$deb")
    [ -f "$second/build-package/$name" ] || { echo "the second build made no $name" >&2; exit 1; }
    if cmp -s "$deb" "$second/build-package/$name"; then
        echo "$(sha256sum "$deb" | cut -c1-16)…  $name, the same in both builds"
    else
        differ+=("$name")
    fi
done
[ ${#differ[@]} -eq 0 ] && exit 0
scripts/install-deps.sh diffoscope-minimal
for name in "${differ[@]}"; do
    echo "$name differs between the two builds:" >&2
    diffoscope --no-progress "$first/build-package/$name" "$second/build-package/$name" >&2 || true
done
exit 1
