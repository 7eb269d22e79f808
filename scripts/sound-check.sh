#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hears the real window: a private PulseAudio server with a null sink, the
# window under Xvfb with its accessibility bus, keys and clicks through
# xdotool, and scripts/sound-check.py recording the sink's monitor and
# finding the tones in it. Then the same window without a sound server, and
# with the server killed while a series plays and started again, and once
# more with every core kept busy.
#   sound-check.sh [check]   checks, prints the figures, exits 1 on a fault
#   sound-check.sh record    also writes docs/series.ogg, docs/exercise.ogg and their spectrograms
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
scripts/install-deps.sh xvfb xauth xdotool dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi \
    pulseaudio pulseaudio-utils python3-numpy sox libsox-fmt-base libpulse-dev imagemagick
# setxkbmap, for the keys by their place on a Russian layout.
scripts/install-deps.sh x11-xkb-utils
# The program as it stands now, never one left over from an earlier build.
build=${BUILD:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target minmax-trainer minmax-trainer-sound >/dev/null
program=$(realpath "$build/minmax-trainer")

. scripts/session.sh
start_session 1280x800x24

start_pulse() {
    # Only the modules named here: no device, no suspending an idle sink.
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$session/pulse.log" \
        --load="module-null-sink sink_name=chart rate=48000 channels=2" \
        --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" >/dev/null 2>&1 &
    pulse_pid=$!
    pids+=("$pulse_pid")
    for _ in $(seq 100); do
        timeout 2 pactl info >/dev/null 2>&1 && return 0
        kill -0 "$pulse_pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "sound-check: PulseAudio did not start:" >&2
    cat "$session/pulse.log" >&2
    return 1
}
mkdir -p "$XDG_RUNTIME_DIR/pulse"
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
start_pulse
export pulse_pid
# The check starts the server again itself, as this script does.
export -f start_pulse

# How long the chart's key handler takes with the server, with the server
# hanging (stopped), and with no server at all, beside the sound off.
bench=$(dirname "$program")/bench-sound-keys
if [ -x "$bench" ]; then
    QT_QPA_PLATFORM=offscreen timeout 60 "$bench" "server running"
    kill -STOP "$pulse_pid"
    QT_QPA_PLATFORM=offscreen timeout 60 "$bench" "server hanging" || echo "sound-check: the handler bench failed with the server hanging" >&2
    kill -CONT "$pulse_pid"
    PULSE_SERVER=unix:$session/nowhere QT_QPA_PLATFORM=offscreen timeout 60 "$bench" "no server" 2>/dev/null
fi

# Debian's own Python, which has the AT-SPI bindings and numpy.
export PROGRAM=$program SESSION=$session
status=0
timeout 150 /usr/bin/python3 scripts/sound-check.py "$mode" || status=$?
if [ "$status" -ne 0 ]; then
    echo "sound-check: failed ($status); the sound server's log ends:" >&2
    tail -n 20 "$session/pulse.log" >&2
fi

# Once more with every core kept busy, as when other builds run: every tone still whole.
if [ "$status" -eq 0 ] && [ "$mode" = check ]; then
    start_pulse
    export pulse_pid
    busy=()
    for _ in $(seq "$(nproc)"); do
        (while :; do :; done) &
        busy+=($!)
    done
    pids+=("${busy[@]}")
    echo "with $(nproc) busy loops, one a core:"
    timeout 150 /usr/bin/python3 scripts/sound-check.py loaded || status=$?
    kill "${busy[@]}"
    if [ "$status" -ne 0 ]; then
        echo "sound-check: failed with every core busy ($status); the sound server's log ends:" >&2
        tail -n 20 "$session/pulse.log" >&2
    fi
fi
exit "$status"
