#!/usr/bin/env bash
# Builds the Debian package of the program with Debian's hardening flags:
# build-package/minmax-trainer_VERSION_ARCH.deb. With --check it then checks
# the package as a school's administrator would (lintian, hardening-check,
# apt-get install, the installed program's window on X and on Wayland, one
# keyboard series on Wayland) and removes it again, leaving the machine's
# packages as it found them.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") check=false ;;
    --check) check=true ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
scripts/install-deps.sh dpkg-dev file

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cppflags=$(dpkg-buildflags --get CPPFLAGS)
# At level 2 every mem* call of the program has a size known only at run
# time and goes unchecked; level 3 checks those too.
cppflags=${cppflags/-D_FORTIFY_SOURCE=2/-D_FORTIFY_SOURCE=3}
cxxflags="$cppflags $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Debian 12's dpkg-buildflags leaves these out; later releases add them on x86.
case "$(dpkg --print-architecture)" in
    amd64|i386) cxxflags+=" -fcf-protection -fstack-clash-protection" ;;
esac
# Whoever builds the package for their machines may sign it with their own
# address, as Debian's tools take it; the project itself has none.
maintainer="MinMax Trainer"
[ -z "${DEBEMAIL:-}" ] || maintainer="${DEBFULLNAME:-$maintainer} <$DEBEMAIL>"
# The optimisation level comes from Debian's flags, not from the build type.
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
      -DMINMAX_PACKAGE_MAINTAINER="$maintainer" -DMINMAX_WERROR=ON -DMINMAX_TESTS=OFF >/dev/null
cmake --build build-package -j"${JOBS:-$(nproc)}"
rm -f build-package/minmax-trainer_*.deb
(cd build-package && cpack -G DEB >/dev/null)
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build-package/CPackConfig.cmake)
package=build-package/minmax-trainer_${version}_$(dpkg --print-architecture).deb
[ -f "$package" ] || { echo "cpack made no $package" >&2; exit 1; }
echo "Built $package"
$check || exit 0
