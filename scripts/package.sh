#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the program from debian/ with Debian's own
# tools (dpkg-buildpackage -us -uc -b, running the tests unless
# DEB_BUILD_OPTIONS says nocheck) into build-package/: the package
# minmax-trainer_VERSION~debN_ARCH.deb for this machine's Debian release N,
# its debugging symbols, and the .buildinfo and .changes files (with a check,
# the source package too). PACKAGE_DIR
# names another folder. The maintainer is DEBFULLNAME <DEBEMAIL>, as for
# Debian's own tools; without them the project's name, with no address.
#   package.sh           builds it
#   package.sh --lint    builds it, then lintian and hardening-check
#   package.sh --check   the same, then installs, starts and purges it in
#                        throwaway chroots (scripts/testbed-check.sh)
# Nothing of it is installed on this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") check=none ;;
    --lint) check=lint ;;
    --check) check=all ;;
    *) echo "usage: $0 [--lint|--check]" >&2; exit 2 ;;
esac
scripts/install-deps.sh dpkg-dev file

out=$(realpath -m "${PACKAGE_DIR:-build-package}")
. /etc/os-release
# One version for each release, so that a school's repository can hold the
# builds for both; the later release's sorts higher, as an upgrade needs.
version=$(dpkg-parsechangelog -SVersion)${VERSION_ID:+~deb${VERSION_ID%%.*}}
arch=$(dpkg --print-architecture)
name=${DEBFULLNAME:-MinMax Trainer}
address=${DEBEMAIL:-}
[ -n "${DEBFULLNAME:-}" ] || [ -z "$address" ] || { echo "DEBEMAIL is set, DEBFULLNAME is not" >&2; exit 2; }
# dpkg-buildpackage builds in the source tree and leaves its results beside
# it: a copy of the sources, less whatever was built from them, inside the
# folder of the results.
rm -rf "$out"
. scripts/sources.sh
tree=$out/minmax-trainer-$version
copy_sources "$tree"
# The release's version, and the maintainer, in the newest entry: a new
# entry would need a new date, and the package's files take theirs from it.
awk -v version="$version" -v signer="$name <$address>" '
    NR == 1 { sub(/\([^)]*\)/, "(" version ")") }
    /^ -- / && !signed { sub(/^ -- .*>  /, " -- " signer "  "); signed = 1 }
    { print }' "$tree/debian/changelog" >"$tree/debian/changelog.new"
mv "$tree/debian/changelog.new" "$tree/debian/changelog"
sed -i "s|^Maintainer: .*|Maintainer: $name <$address>|" "$tree/debian/control"
# The source package too, for lintian to see what Debian would be uploaded.
[ "$check" = none ] || (cd "$out" && dpkg-source -b "$(basename "$tree")" >source.log 2>&1) ||
    { cat "$out/source.log" >&2; echo "dpkg-source could not build the source package" >&2; exit 1; }
(cd "$tree" && unset SOURCE_DATE_EPOCH &&
 DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${JOBS:-$(nproc)}" \
     dpkg-buildpackage -us -uc -b >../build.log 2>&1) ||
    { tail -n 50 "$out/build.log" >&2; echo "dpkg-buildpackage failed: $out/build.log" >&2; exit 1; }
package=$out/minmax-trainer_${version}_$arch.deb
changes=$out/minmax-trainer_${version}_$arch.changes
for f in "$package" "$out/minmax-trainer-dbgsym_${version}_$arch.deb" "$changes"; do
    [ -f "$f" ] || { echo "dpkg-buildpackage made no $f" >&2; exit 1; }
done
dpkg-deb -f "$package" Recommends | grep -qw qt6-wayland || { echo "$package does not recommend qt6-wayland" >&2; exit 1; }
echo "Built $package and its debugging symbols in $out"
if [ "$check" = none ]; then
    rm -rf "$tree"
    exit 0
fi

scripts/install-deps.sh lintian devscripts appstream
work=$(mktemp -d)
trap 'rm -rf "$work" "$tree"' EXIT

# Overridden tags shown too; only an error or a warning fails, but for the
# missing address when none was given: a package for the school's own
# machines needs none, one uploaded to Debian does (Debian Policy 5.6.2).
lintian --pedantic --display-info --show-overrides --fail-on none "$changes" "$out/minmax-trainer_$version.dsc" 2>&1 |
    tee "$work/lintian.log"
if [ -z "$address" ]; then
    sed -i -E '/^[EW]: .*: (malformed-contact|bogus-mail-host-in-debian-changelog) /d' "$work/lintian.log"
    echo "lintian's reports of the missing address are let through: DEBFULLNAME and DEBEMAIL are not set."
fi
# Lintian passes on AppStream's verdict on the metainfo, and AppStream 1.0
# asks for a homepage, which the project has none of and does not invent (a
# school that hosts the program adds its own, as it does the screenshots').
# An override for it would be an unknown tag to Debian 12's lintian; instead
# the verdict is let through when AppStream finds nothing else in the
# installed tree.
verdict="W: minmax-trainer: appstream-metadata-validation-failed"
mkdir "$work/tree"
dpkg-deb -x "$package" "$work/tree"
if grep -q "^$verdict" "$work/lintian.log"; then
    appstreamcli validate-tree --no-net --override=url-homepage-missing=pedantic "$work/tree" ||
        { echo "AppStream finds more in the package's metainfo than the missing homepage" >&2; exit 1; }
    sed -i "/^$verdict/d" "$work/lintian.log"
    echo "lintian's appstream-metadata-validation-failed is the missing homepage alone: let through."
fi
! grep -q '^[EW]: ' "$work/lintian.log" || { echo "lintian finds errors or warnings in the packages in $out" >&2; exit 1; }

program=$work/tree/usr/bin/minmax-trainer
test -z "$(readelf -d "$program" | grep -E 'RPATH|RUNPATH' || true)"
# The C library's start files of Debian 12 and 13 lack the control-flow
# marks, so no program linked there, /usr/bin/ls neither, can carry them.
left_out=(--nocfprotection)
# Branch protection is arm64's (its pointer authentication and branch target
# marks); Debian 13's hardening-check asks for it on every architecture, and
# no program for another one has it.
if [ "$arch" != arm64 ] && grep -q -e --nobranchprotection <<<"$(hardening-check --help 2>&1 || true)"; then
    left_out+=(--nobranchprotection)
fi
hardening-check "${left_out[@]}" "$program"
[ "$check" = all ] || exit 0

scripts/testbed-check.sh "${VERSION_CODENAME:?no code name for the release of this machine}" \
    "$package" "$out/minmax-trainer-dbgsym_${version}_$arch.deb"
