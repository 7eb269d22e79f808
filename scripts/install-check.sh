#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a build installs as a desktop program does: `cmake --install`
# into a fresh folder puts there the program, its sound module, its desktop
# entry, icon, metainfo and man page, and nothing else, and Debian's
# validators pass the desktop entry and the metainfo.
#   install-check.sh BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD}
scripts/install-deps.sh desktop-file-utils appstream
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cmake --install "$build" --prefix "$staging" >/dev/null
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
expected="bin/minmax-trainer
${libdir:-lib}/minmax-trainer/minmax-trainer-sound.so
share/applications/io.github.minmax_trainer.desktop
share/icons/hicolor/scalable/apps/io.github.minmax_trainer.svg
share/man/man1/minmax-trainer.1
share/metainfo/io.github.minmax_trainer.metainfo.xml"
installed=$(cd "$staging" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
    { echo "cmake --install puts other files in place than a program's:" >&2
      diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed") >&2; exit 1; }
test -x "$staging/bin/minmax-trainer"

desktop-file-validate "$staging"/share/applications/*.desktop
# --strict: an info, such as one on the controls, fails too; --pedantic shows
# the hints that the exceptions below turn the overridden issues into.
# The project has no homepage, and invents none: a school that hosts the
# program gives its address, as it gives the screenshots'.
overrides=(--override=url-homepage-missing=pedantic)
# AppStream before 1.0 does not know the <developer> element that 1.0 asks
# for; it is the one unknown element allowed there.
appstream=$(appstreamcli --version | sed -n 's/^AppStream version: //p' | head -n 1)
if dpkg --compare-versions "$appstream" lt 1.0; then
    overrides+=(--override=unknown-tag=pedantic)
fi
if ! report=$(appstreamcli validate --no-net --strict --pedantic "${overrides[@]}" "$staging"/share/metainfo/*.metainfo.xml); then
    echo "$report" >&2
    exit 1
fi
unexpected=$(grep -E '^P: .*: unknown-tag ' <<<"$report" | grep -v ': unknown-tag developer$' || true)
[ -z "$unexpected" ] || { echo "$report" >&2; echo "AppStream $appstream does not know these elements: $unexpected" >&2; exit 1; }
echo "cmake --install puts the program's files in place, and nothing else; AppStream $appstream validates the metainfo strictly${report:+:}"
grep '^P: ' <<<"$report" || true
