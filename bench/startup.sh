#!/usr/bin/env bash
# Times the program's start-up beside a minimal Qt Widgets window of the same
# size, and beside that window with one line of text (text brings up the font
# system, which no window showing text can skip), alternately in one run, from the start of the process to its first
# painted frame, with the peak resident memory of each; on a real X server
# (Xvfb) and on the offscreen platform. Usage: bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
scripts/install-deps.sh libbenchmark-dev xvfb xauth dbus dbus-x11
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench -j"$(nproc)" --target bench-startup >/dev/null
probe=build-bench/bench/bench-startup

. scripts/xvfb.sh
start_xvfb 1280x800x24
display=$DISPLAY
# A session bus of its own: without one, every Qt program alike spawns
# dbus-launch at start, which would hide the program's own cost.
eval "$(dbus-launch --sh-syntax)"
trap 'kill $xvfb_pid $DBUS_SESSION_BUS_PID 2>/dev/null || true' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for platform in xcb offscreen; do
    declare -A times=() memory=()
    for _ in $(seq "$runs"); do
        for kind in minimal labelled trainer; do
            start=$(date +%s%N)
            read -r painted peak < <(QT_QPA_PLATFORM=$platform DISPLAY=$display "$probe" "$kind" 2>/dev/null)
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
