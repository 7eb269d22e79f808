#!/usr/bin/env bash
# Builds the Debian package of the program: build-package/minmax-trainer_*.deb.
# With --check it then installs the package with apt-get, as an administrator
# would, and starts the installed program to see its window and its icon.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh dpkg-dev file
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DMINMAX_TESTS=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
(cd build-package && cpack -G DEB)
package=$(ls build-package/minmax-trainer_*.deb)
echo "Built $package"
[ "${1:-}" = --check ] || exit 0

scripts/install-deps.sh xvfb xauth xdotool x11-utils lintian
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
lintian --fail-on error "$package"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --reinstall "./$package" >/dev/null
test -z "$(readelf -d /usr/bin/minmax-trainer | grep -E 'RPATH|RUNPATH' || true)"

# Still running after a few seconds, offscreen: it started and did not fail.
status=0
QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/minmax-trainer || status=$?
[ "$status" -eq 124 ] || { echo "the installed program ended with $status" >&2; exit 1; }

# On a real X server: its window, with the program's icon and desktop entry.
. scripts/xvfb.sh
start_xvfb 1280x800x24
/usr/bin/minmax-trainer >/dev/null 2>&1 &
app=$!
trap 'kill $app $xvfb_pid 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
[ -n "$window" ] || { echo "no window of the installed program" >&2; exit 1; }
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' || { echo "the window has no icon" >&2; exit 1; }
# A task manager on X matches the window to its desktop entry by its class.
class=$(grep '^StartupWMClass=' /usr/share/applications/io.github.minmax_trainer.desktop | cut -d= -f2)
xprop -id "$window" WM_CLASS | grep -q "\"$class\"" || { echo "the window's class is not $class" >&2; exit 1; }
echo "The installed program shows its window $window, with its icon and the class of its desktop entry."
