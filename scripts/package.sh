#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the program from debian/ with Debian's own
# tools (dpkg-buildpackage -us -uc -b, running the tests unless
# DEB_BUILD_OPTIONS says nocheck) into build-package/: the package
# minmax-trainer_VERSION_ARCH.deb, its debugging symbols
# minmax-trainer-dbgsym_VERSION_ARCH.deb, and the .buildinfo and .changes
# files. PACKAGE_DIR names another folder. With --check it then checks the
# package as a school's administrator would (lintian, hardening-check,
# apt-get install, the installed program's window on X and on Wayland, one
# keyboard series on Wayland) and removes it again, leaving the machine's
# packages as they were.
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-}" in
    "") check=false ;;
    --check) check=true ;;
    *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
scripts/install-deps.sh dpkg-dev file

out=$(realpath -m "${PACKAGE_DIR:-build-package}")
version=$(dpkg-parsechangelog -SVersion)
arch=$(dpkg --print-architecture)
# dpkg-buildpackage builds in the source tree and leaves its results beside
# it: a copy of the sources, less whatever was built from them, inside the
# folder of the results.
rm -rf "$out"
. scripts/sources.sh
copy_sources "$out/minmax-trainer-$version"
# The date of the package's files is the changelog's, whatever the caller's
# SOURCE_DATE_EPOCH says: dpkg-buildpackage takes it from there when unset.
(cd "$out/minmax-trainer-$version" && unset SOURCE_DATE_EPOCH &&
 DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${JOBS:-$(nproc)}" \
     dpkg-buildpackage -us -uc -b >../build.log 2>&1) ||
    { tail -n 50 "$out/build.log" >&2; echo "dpkg-buildpackage failed: $out/build.log" >&2; exit 1; }
rm -rf "$out/minmax-trainer-$version"
package=$out/minmax-trainer_${version}_$arch.deb
changes=$out/minmax-trainer_${version}_$arch.changes
for f in "$package" "$out/minmax-trainer-dbgsym_${version}_$arch.deb" "$changes"; do
    [ -f "$f" ] || { echo "dpkg-buildpackage made no $f" >&2; exit 1; }
done
dpkg-deb -f "$package" Recommends | grep -qw qt6-wayland || { echo "$package does not recommend qt6-wayland" >&2; exit 1; }
echo "Built $package and its debugging symbols in $out"
$check || exit 0

scripts/install-deps.sh lintian devscripts appstream xvfb xauth xdotool x11-utils imagemagick python3 weston qt6-wayland
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
work=$(mktemp -d)
pids=()
watched=""
installed=false
earlier="" earlier_deb="" earlier_auto=false earlier_held=false brought=""

apt_get() {
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=120 -y -qq "$@" \
        >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; return 1; }
}

stop() {
    local pid
    for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
    for pid in "$@"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}

# Puts the machine's packages back as they were before the check.
restore() {
    $installed || return 0
    if [ -n "$earlier_deb" ]; then
        apt_get install --reinstall --allow-downgrades --allow-change-held-packages "$earlier_deb"
        ! $earlier_auto || $sudo apt-mark auto minmax-trainer >/dev/null
        ! $earlier_held || $sudo apt-mark hold minmax-trainer >/dev/null
    else
        apt_get purge minmax-trainer
    fi
    # On a bare system the package's recommendations bring in an init system,
    # which apt protects from removal; nothing that was there before needs
    # what the check brought, so all of it goes again.
    # shellcheck disable=SC2086 # one name a word
    [ -z "$brought" ] || apt_get purge --allow-remove-essential $brought
    local now p
    for p in $brought; do
        now=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
        case "$now" in ""|un*|pn*) ;; *) echo "$p, brought by the check, is left as '$now'" >&2; return 1 ;; esac
    done
    now=$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' minmax-trainer 2>/dev/null || true)
    case "$now" in
        [ih]"i $earlier") [ -n "$earlier" ] ;;
        ""|un*|pn*) [ -z "$earlier" ] ;;
        *) false ;;
    esac || { echo "minmax-trainer is left as '$now', not as it was ('${earlier:-not installed}')" >&2; return 1; }
    echo "The machine's packages are as before: minmax-trainer ${earlier:-not installed}${brought:+, $brought removed again}."
}

finish() {
    local status=$? last=()
    local i
    # The last started first: the program before its compositor, that before X.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do last+=("${pids[i]}"); done
    stop "${last[@]}"
    restore || status=1
    rm -rf "$work"
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT TERM

# wait_for SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, then
# prints its output; gives up after SECONDS, or once the watched program ends.
wait_for() {
    local seconds=$1 what=$2 deadline out
    shift 2
    deadline=$((SECONDS + seconds))
    until out=$("$@" 2>"$work/wait.err"); do
        if [ -n "$watched" ] && ! kill -0 "$watched" 2>/dev/null; then
            echo "the installed program ended before $what; it wrote:" >&2
            cat "$work/$watched.log" >&2
            return 1
        fi
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "no $what after $seconds s" >&2
            cat "$work/wait.err" >&2
            return 1
        fi
        sleep 0.1
    done
    printf '%s\n' "$out"
}

# start COMMAND...: runs COMMAND in the background, its output in a log of
# its own, and stops it when the check ends.
start() {
    local log
    # The log goes by the process's id, known only once it has started, and
    # the process may open the log later still: linked to, never moved.
    log=$(mktemp "$work/log.XXXXXX")
    "$@" 9<&- >"$log" 2>&1 &
    pids+=("$!")
    ln -s "$log" "$work/$!.log"
}
# program ENV...: starts the installed program with those variables set, and
# watches it.
program() {
    start env "$@" /usr/bin/minmax-trainer
    watched=${pids[-1]}
}

# Overridden tags shown too; only an error or a warning that is not
# overridden fails.
lintian --pedantic --display-info --show-overrides --fail-on none "$package" 2>&1 | tee "$work/lintian.log"
# The debugging symbols' package is made by debhelper and can carry no
# overrides of its own: the Maintainer field without an address is the one
# report on it that stands, for the same reason as on the program's package.
lintian --pedantic --display-info --fail-on none --suppress-tags malformed-contact \
    "$out/minmax-trainer-dbgsym_${version}_$arch.deb" 2>&1 | tee -a "$work/lintian.log"
# Lintian passes on AppStream's verdict on the metainfo, and AppStream 1.0
# asks for a homepage, which the project has none of and does not invent (a
# school that hosts the program adds its own, as it does the screenshots').
# An override for it would be an unknown tag to Debian 12's lintian; instead
# the verdict is let through when AppStream finds nothing else in the
# installed tree.
verdict="W: minmax-trainer: appstream-metadata-validation-failed"
if grep -q "^$verdict" "$work/lintian.log"; then
    mkdir "$work/tree"
    dpkg-deb -x "$package" "$work/tree"
    appstreamcli validate-tree --no-net --override=url-homepage-missing=pedantic "$work/tree" ||
        { echo "AppStream finds more in the package's metainfo than the missing homepage" >&2; exit 1; }
    sed -i "/^$verdict/d" "$work/lintian.log"
    echo "lintian's appstream-metadata-validation-failed is the missing homepage alone: let through."
fi
! grep -q '^[EW]: ' "$work/lintian.log" || { echo "lintian finds errors or warnings in the packages in $out" >&2; exit 1; }

# Several checkouts on one machine take their turns at the installed package.
lock=/tmp/minmax-trainer-package-check.lock
(umask 0; : >>"$lock")
exec 9<"$lock"
flock -w 600 9 || { echo "another package check has held $lock for 10 minutes" >&2; exit 1; }

state=$(dpkg-query -W -f='${db:Status-Abbrev}${Version}' minmax-trainer 2>/dev/null || true)
case "$state" in
    ""|un*|pn*) ;;
    [ih]"i "*)
        earlier=${state:3}
        apt-mark showauto minmax-trainer | grep -q . && earlier_auto=true
        apt-mark showhold minmax-trainer | grep -q . && earlier_held=true
        scripts/install-deps.sh dpkg-repack
        mkdir "$work/earlier"
        (cd "$work/earlier" && $sudo dpkg-repack minmax-trainer >/dev/null)
        earlier_deb=$(find "$work/earlier" -name 'minmax-trainer_*.deb')
        [ -n "$earlier_deb" ] || { echo "could not keep a copy of the installed minmax-trainer $earlier" >&2; exit 1; }
        echo "minmax-trainer $earlier is installed: it is put back after the check." ;;
    *) echo "minmax-trainer is half installed ('$state'): repair it with dpkg first" >&2; exit 1 ;;
esac
brought=$(apt-get -s install --reinstall --allow-downgrades "$package" 2>/dev/null |
          awk '$1 == "Inst" && $2 != "minmax-trainer" { print $2 }' | tr '\n' ' ')
brought=${brought% }
installed=true
apt_get install --reinstall --allow-downgrades --allow-change-held-packages "$package"
echo "Installed $package${brought:+ with $brought}."

test -z "$(readelf -d /usr/bin/minmax-trainer | grep -E 'RPATH|RUNPATH' || true)"
# The C library's start files of Debian 12 and 13 lack the control-flow
# marks, so no program linked there, /usr/bin/ls neither, can carry them.
left_out=(--nocfprotection)
# Branch protection is arm64's (its pointer authentication and branch target
# marks); Debian 13's hardening-check asks for it on every architecture, and
# no program for another one has it.
if [ "$arch" != arm64 ] && grep -q -e --nobranchprotection <<<"$(hardening-check --help 2>&1 || true)"; then
    left_out+=(--nobranchprotection)
fi
hardening-check "${left_out[@]}" /usr/bin/minmax-trainer

desktop=/usr/share/applications/io.github.minmax_trainer.desktop
to_pgm() { timeout 10 convert "$1" -colorspace gray -depth 8 "pgm:$2"; }
app_id=$(basename "$desktop" .desktop)
shot() { timeout 10 import -window "$1" "$work/shot.png" && to_pgm "$work/shot.png" "$2"; }
chart_on() { shot "$1" "$2" && scripts/screen.py chart "$2"; }

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$work/shots"

# On a real X server: its window, with the program's icon and the class of
# its desktop entry, by which a task manager on X matches the two.
. scripts/xvfb.sh
start_xvfb 1280x800x24
pids+=("$xvfb_pid")
program
window=$(wait_for 20 "window of the installed program on X" \
         sh -c "xdotool search --onlyvisible --name '^Form1\$' | head -n 1 | grep .")
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' || { echo "the window has no icon" >&2; exit 1; }
class=$(grep '^StartupWMClass=' "$desktop" | cut -d= -f2)
xprop -id "$window" WM_CLASS | grep -q "\"$class\"" || { echo "the window's class is not $class" >&2; exit 1; }
box=$(wait_for 10 "chart in the window on X" chart_on "$window" "$work/x11.pgm")
echo "On X the installed program shows its window with its icon, the class $class and the chart at $box."
watched=""
stop "${pids[-1]}"

# On Wayland, under a real compositor without a screen: the window's app id
# as the compositor logs it, and the chart on weston's screenshot.
start weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 --no-config \
    --socket=headless --idle-time=0 --debug --log="$work/headless.log" --logger-scopes=log,proto
weston_pid=${pids[-1]}
wait_for 10 "Wayland socket of weston's headless backend" test -S "$XDG_RUNTIME_DIR/headless" >/dev/null
program -u DISPLAY WAYLAND_DISPLAY=headless QT_QPA_PLATFORM=wayland
wait_for 20 "window with the app id $app_id on Wayland" grep -F -q "set_app_id(\"$app_id\")" "$work/headless.log" >/dev/null ||
    { echo "weston logged: $(grep -o 'set_app_id("[^"]*")' "$work/headless.log" || echo 'no app id')" >&2; exit 1; }
screenshot() {
    rm -f "$work/shots"/*.png
    (cd "$work/shots" && WAYLAND_DISPLAY=headless timeout 10 weston-screenshooter) || return 1
    to_pgm "$work/shots"/*.png "$work/wayland.pgm" && scripts/screen.py chart "$work/wayland.pgm"
}
box=$(wait_for 20 "chart on weston's screenshot" screenshot)
echo "On Wayland the installed program opens its window with the app id $app_id and draws the chart at $box."
watched=""
stop "${pids[-1]}" "$weston_pid"

# One keyboard series on Wayland: weston's X11 backend, inside Xvfb, has the
# keyboard that the headless one lacks.
across=1100
start weston --backend=x11-backend.so --use-pixman --width=$across --height=700 --no-config \
    --socket=x11 --idle-time=0 --log="$work/x11.log"
wait_for 10 "Wayland socket of weston's X11 backend" test -S "$XDG_RUNTIME_DIR/x11" >/dev/null
output=$(wait_for 10 "weston's window on X" \
         sh -c "xdotool search --onlyvisible --class '^Weston Compositor\$' | head -n 1 | grep .")
program -u DISPLAY WAYLAND_DISPLAY=x11 QT_QPA_PLATFORM=wayland
box=$(wait_for 20 "chart in weston's window" chart_on "$output" "$work/before.pgm")
read -r x y w h <<<"$box"
xdotool windowfocus "$output"
# changed_by LEAST X Y W H: at least LEAST pixels of that rectangle differ
# from the last shot; the new shot becomes the last one.
changed_by() {
    shot "$output" "$work/after.pgm" &&
        [ "$(scripts/screen.py changed "$work/before.pgm" "$work/after.pgm" "$2" "$3" "$4" "$5")" -ge "$1" ] &&
        mv "$work/after.pgm" "$work/before.pgm"
}
# still: the window is as on the last shot; the new shot becomes the last one.
still() {
    local n
    shot "$output" "$work/after.pgm" &&
        n=$(scripts/screen.py changed "$work/before.pgm" "$work/after.pgm" "$x" "$y" $((across - x)) "$h") &&
        mv "$work/after.pgm" "$work/before.pgm" && [ "$n" -eq 0 ]
}
# press KEY WHAT LEAST X Y W H: presses KEY, waits until at least LEAST
# pixels of that rectangle have changed, and then until the window is still,
# so that the next key's effect is its own.
press() {
    xdotool key "$1"
    wait_for 10 "$2 after $1" changed_by "${@:3}" >/dev/null
    wait_for 10 "end of the repaints after $1" still >/dev/null
}
# Whatever the window does by itself once it is shown, such as taking on the
# look of the active window, comes before the first key.
wait_for 10 "window at rest before the first key" still >/dev/null
right=$((x + w))
chart="$x $y $w $h" side="$right $y $((across - right)) $h"
# shellcheck disable=SC2086 # the rectangles are four numbers each
{
    press Tab "focus on \"Массив1\"" 10 $side
    press space "exercise plotted by \"Массив1\"" 20 $chart
    press shift+Tab "focus back on the chart" 10 $x $y $((across - x)) $h
    press Right "keyboard cursor on the next point" 20 $chart
    press space "verdict and picture of a judged press" 3000 $side
}
echo "On Wayland the keys Tab, Space, Shift+Tab, Right and Space make an exercise, move to its second point and have the press judged."
# Right sounded its point: the program found its sound module where the
# package put it.
module=$(dpkg -L minmax-trainer | grep '/minmax-trainer-sound\.so$')
grep -qF "$module" "/proc/$watched/maps" ||
    { echo "the installed program did not load $module:" >&2; cat "$work/$watched.log" >&2; exit 1; }
echo "It loaded its sound module $module."
