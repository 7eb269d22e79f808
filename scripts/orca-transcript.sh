#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real window under Xvfb with a D-Bus session, the AT-SPI bus and the
# Orca screen reader, its speech sent nowhere, plays a keyboard-only series
# (scripts/atspi.py series) and prints what Orca said, from its debug log.
# With "check" instead, it runs the AT-SPI check without Orca.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-series}
packages=(xvfb xauth xdotool dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi)
[ "$mode" = check ] || packages+=(orca)
scripts/install-deps.sh "${packages[@]}"
# The program as it stands now, never one left over from an earlier build.
build=${BUILD:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target minmax-trainer >/dev/null

. scripts/session.sh
start_session 1280x800x24
# Waits up to 20 s for a command to succeed, or says what did not happen.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "orca-transcript: $what" >&2
    exit 1
}
if [ "$mode" != check ]; then
    # No speech server runs, nor may one be started for it (a spawned one
    # would hold Orca's start-up): its speech goes nowhere, and its debug
    # log keeps every line it would have said.
    SPEECHD_CMD=/nonexistent orca --debug-file="$session/orca.log" >/dev/null 2>&1 &
    pids+=($!)
    wait_for "Orca did not come up on the accessibility bus" \
        /usr/bin/python3 -c 'import pyatspi, sys; sys.exit(not any(a and a.name == "orca" for a in pyatspi.Registry.getDesktop(0)))'
fi
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/minmax-trainer" >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || true
[ -n "$window" ] || { echo "orca-transcript: no window of the program within 20 s" >&2; exit 1; }
timeout 10 xdotool windowfocus --sync "$window"
# Debian's own Python, which has the AT-SPI bindings.
/usr/bin/python3 scripts/atspi.py "$mode"
if [ "$mode" != check ]; then
    # Orca works through its queue of events at its own pace: wait until its
    # log has stopped growing.
    size=-1
    for _ in $(seq 30); do
        sleep 1
        now=$(stat -c %s "$session/orca.log")
        [ "$now" -eq "$size" ] && break
        size=$now
    done
    # What Orca said, without the keys it echoed.
    sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *{.*/\1/p" "$session/orca.log" \
        | grep -v -E '^(tab|return|space|left shift|shift|right|left|up|down|menu|home|end) ?$'
fi
