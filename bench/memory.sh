#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Resident memory of the program in the real window under Xvfb, driven from
# the keyboard as a pupil would: "Массив2" with help lines, the window
# maximised to 3840 x 2160 (the peak there), then to 7680 x 4320, 3840 x 2160
# and 7680 x 4320 again, a two-dimensional exercise drawn at each, and back
# to 988 x 583 (the peak overall, and what stays resident there). Beside it
# the same for a window with one label, at 3840 x 2160.
# Usage: bench/memory.sh [program ...] (default: build-bench/minmax-trainer)
set -euo pipefail
cd "$(dirname "$0")/.."
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build-bench/minmax-trainer)
. scripts/xvfb.sh
start_xvfb 7680x4320x24
xprop -root -spy >/dev/null 2>&1 &
keeper=$!
trap 'kill $keeper $xvfb_pid 2>/dev/null || true' EXIT

kb() { awk -v f="$1:" '$1 == f { print $2 }' "/proc/$2/status"; }
window_of() {
    for _ in $(seq 500); do
        xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1 | grep . && return 0
        sleep 0.01
    done
    echo "no window for process $1" >&2
    return 1
}
settle() { sleep 0.6; }
at_size() {
    xdotool windowsize "$1" "$2" "$3"
    settle
}

for program in "${programs[@]}"; do
    QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
    pid=$!
    window=$(window_of "$pid")
    xdotool windowfocus --sync "$window"
    settle
    # The chart has the focus: "Массив2", then "Помощь Линии" ticked.
    xdotool key Tab Tab space Tab Tab space
    settle
    at_size "$window" 3840 2160
    xdotool key shift+Tab shift+Tab space Tab Tab
    settle
    peak4k=$(kb VmHWM "$pid")
    for size in "7680 4320" "3840 2160" "7680 4320"; do
        at_size "$window" $size
        xdotool key shift+Tab shift+Tab space Tab Tab
        settle
    done
    at_size "$window" 988 583
    sleep 1
    printf '%-40s peak at 3840x2160 %6.1f MB   peak overall %6.1f MB   back at 988x583 %6.1f MB\n' "$program" \
        "$(awk -v k="$peak4k" 'BEGIN { print k / 1024 }')" "$(awk -v k="$(kb VmHWM "$pid")" 'BEGIN { print k / 1024 }')" \
        "$(awk -v k="$(kb VmRSS "$pid")" 'BEGIN { print k / 1024 }')"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
done

# The plain window with one label, maximised alike.
if [ -x build-bench/bench/bench-startup-plain ]; then
    QT_QPA_PLATFORM=xcb build-bench/bench/bench-startup-plain labelled stay >/dev/null 2>&1 &
    pid=$!
    window=$(window_of "$pid")
    at_size "$window" 3840 2160
    printf '%-40s peak at 3840x2160 %6.1f MB\n' "one label" "$(awk -v k="$(kb VmHWM "$pid")" 'BEGIN { print k / 1024 }')"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
fi
