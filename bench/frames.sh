#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Compares every frame of bench-frames from two builds, pixel by pixel (the
# same PNG encoder writes the same bytes for the same pixels), on the
# offscreen platform at scale 1 and 2 and on a real X server (Xvfb).
# Usage: bench/frames.sh BASE_BUILD_DIR NEW_BUILD_DIR
set -euo pipefail
base=$1/bench/bench-frames new=$2/bench/bench-frames
work=$(mktemp -d)
. "$(dirname "$0")/../scripts/xvfb.sh"
start_xvfb 4096x2304x24
trap 'kill $xvfb_pid 2>/dev/null || true; rm -rf "$work"' EXIT
status=0
for setting in "offscreen 1" "offscreen 2" "xcb 1"; do
    read -r platform scale <<<"$setting"
    for build in base new; do
        program=$base
        [ "$build" = new ] && program=$new
        QT_QPA_PLATFORM=$platform QT_SCALE_FACTOR=$scale "$program" "$work/$platform-$scale-$build" >/dev/null 2>&1
    done
    differing=0 total=0
    for frame in "$work/$platform-$scale-base"/*.png; do
        total=$((total + 1))
        cmp -s "$frame" "$work/$platform-$scale-new/$(basename "$frame")" || { differing=$((differing + 1)); echo "differs: $platform scale $scale $(basename "$frame")"; }
    done
    echo "$platform, scale $scale: $((total - differing)) of $total frames identical"
    [ "$differing" = 0 ] || status=1
done
exit $status
