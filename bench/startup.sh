#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the program's start-up beside a minimal Qt Widgets window of the same
# size, and beside that window with one line of text (text brings up the font
# system, which no window showing text can skip), alternately in one run, from
# the start of the process to its first painted frame, with the peak resident
# memory of each; on a real X server (Xvfb) and on the offscreen platform.
# The plain windows are built against Qt Widgets alone.
# With --others, also times the same three and whichever of KBruch, KmPlot
# and GNOME Calculator are installed, all alike from outside: from the start
# of the process until its window is mapped, with the peak resident memory a
# second later. Usage: bench/startup.sh [--others] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
others=false
if [ "${1:-}" = --others ]; then
    others=true
    shift
fi
runs=${1:-30}
scripts/install-deps.sh libbenchmark-dev xvfb xauth dbus dbus-x11 x11-utils xdotool
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j6 --target bench-startup bench-startup-plain minmax-trainer >/dev/null
probe=build-bench/bench/bench-startup
plain=build-bench/bench/bench-startup-plain

. scripts/xvfb.sh
start_xvfb 1280x800x24
display=$DISPLAY
# The server resets once its last client leaves, and the next start pays for
# that: one client stays connected for the whole run.
xprop -root -spy >/dev/null 2>&1 &
keeper=$!
# A session bus of its own: without one, every Qt program alike spawns
# dbus-launch at start, which would hide the program's own cost.
eval "$(dbus-launch --sh-syntax)"
trap 'kill $keeper $xvfb_pid $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
command_of() {
    case $1 in
    minimal) echo "$plain minimal" ;;
    labelled) echo "$plain labelled" ;;
    trainer) echo "$probe trainer" ;;
    esac
}

for platform in xcb offscreen; do
    declare -A times=() memory=()
    for _ in $(seq "$runs"); do
        for kind in minimal labelled trainer; do
            start=$(date +%s%N)
            # shellcheck disable=SC2046
            read -r painted peak < <(QT_QPA_PLATFORM=$platform DISPLAY=$display $(command_of $kind) 2>/dev/null)
            times[$kind]+="$(( (painted - start) / 1000 )) "
            memory[$kind]+="$peak "
        done
    done
    for kind in minimal labelled trainer; do
        t=$(tr ' ' '\n' <<<"${times[$kind]}" | grep . | median)
        m=$(tr ' ' '\n' <<<"${memory[$kind]}" | grep . | median)
        printf '%-9s %-8s start-up median %7.1f ms   peak memory median %7.1f MB\n' "$platform" "$kind" \
            "$(awk -v t="$t" 'BEGIN { print t / 1000 }')" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')"
        eval "${kind}_t=$t ${kind}_m=$m"
    done
    awk -v a="$trainer_t" -v b="$minimal_t" -v c="$trainer_m" -v d="$minimal_m" -v e="$labelled_t" -v f="$labelled_m" \
        -v p="$platform" 'BEGIN {
            printf "%-9s trainer/minimal   start-up %.2fx   memory %.2fx\n", p, a / b, c / d
            printf "%-9s trainer/labelled  start-up %.2fx   memory %.2fx\n", p, a / e, c / f }'
    unset times memory
done

$others || exit 0
# From outside, as for any program: until a window of the process is mapped.
mapped() {
    local start pid shown peak
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 5000); do
        xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
        kill -0 "$pid" 2>/dev/null || { echo "$1 ended before showing a window" >&2; return 1; }
    done
    shown=$(date +%s%N)
    sleep 1
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$(( (shown - start) / 1000 )) $peak"
}
kinds=(minimal labelled trainer)
for program in kbruch kmplot gnome-calculator; do
    command -v "$program" >/dev/null && kinds+=("$program")
done
declare -A times=() memory=()
for _ in $(seq "$runs"); do
    for kind in "${kinds[@]}"; do
        case $kind in
        minimal | labelled) set -- $(command_of "$kind") stay ;;
        trainer) set -- build-bench/minmax-trainer ;;
        *) set -- "$kind" ;;
        esac
        read -r t m < <(QT_QPA_PLATFORM=xcb DISPLAY=$display mapped "$@")
        times[$kind]+="$t "
        memory[$kind]+="$m "
    done
done
for kind in "${kinds[@]}"; do
    t=$(tr ' ' '\n' <<<"${times[$kind]}" | grep . | median)
    m=$(tr ' ' '\n' <<<"${memory[$kind]}" | grep . | median)
    printf 'xcb, mapped  %-17s start-up median %7.1f ms   peak memory median %7.1f MB\n' "$kind" \
        "$(awk -v t="$t" 'BEGIN { print t / 1000 }')" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')"
done
