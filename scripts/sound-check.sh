#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Hears the real window: a private sound server with a null sink, the window
# under Xvfb with its accessibility bus, keys and clicks through xdotool, and
# scripts/sound-check.py recording the sink's monitor and finding the tones in
# it. Then the same window with the server stopped for longer than the client
# library's reply timeout while keys come, without a sound server, with the
# server killed while a series plays and started again, with a server that
# accepts and never answers, and once more with every core kept busy. The server is PulseAudio, or PipeWire with its PulseAudio server as
# most desktops now run it; either way the window and the recorder speak the
# PulseAudio protocol.
#   sound-check.sh [check] [pulseaudio|pipewire]   checks, prints the figures
#   sound-check.sh record [pulseaudio|pipewire]    also writes docs/series.ogg, docs/exercise.ogg and their spectrograms
# Exits 1 when the program is at fault, 3 when the harness is (a server that
# does not start or dies, a recorder that stops): never retried, so that a
# tone missing, split or late always fails.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-check}
server=${2:-pulseaudio}
case "$server" in pulseaudio|pipewire) ;; *) echo "sound-check: no server $server" >&2; exit 2 ;; esac
scripts/install-deps.sh xvfb xauth xdotool dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi \
    pulseaudio pulseaudio-utils python3-numpy sox libsox-fmt-base libpulse-dev imagemagick strace \
    pipewire pipewire-bin pipewire-pulse wireplumber
# setxkbmap, for the keys by their place on a Russian layout.
scripts/install-deps.sh x11-xkb-utils
# The program as it stands now, never one left over from an earlier build.
build=${BUILD:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target minmax-trainer minmax-trainer-sound >/dev/null
program=$(realpath "$build/minmax-trainer")

. scripts/session.sh
start_session 1280x800x24

harness() {
    echo "sound-check: HARNESS FAULT, not the program's ($server): $*" >&2
    if [ -f "${server_log:-}" ]; then
        echo "sound-check: $server_log ends:" >&2
        tail -n 20 "$server_log" >&2
    fi
    exit 3
}

# Waits for the server to answer on the PulseAudio protocol, while all of its
# processes live.
wait_server() {
    for _ in $(seq 200); do
        timeout 2 pactl info >/dev/null 2>&1 && return 0
        for pid in $server_pids; do
            kill -0 "$pid" 2>/dev/null || harness "process $pid of the server ended while starting"
        done
        sleep 0.05
    done
    harness "the server did not answer within 10 s"
}

start_pulseaudio() {
    # PulseAudio 16.1 can crash when it passes on a block from a memfd pool
    # that several clients share ("Cannot send block reference with
    # non-registered memfd ID"): no memfd, neither in the server nor in any
    # client, which then share memory the older POSIX way. The debug log tells
    # what each connection negotiated, which is checked at the end.
    # Only the modules named here: no device, no suspending an idle sink.
    server_log=$(mktemp "$session/pulse-XXXX.log")
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --enable-memfd=no \
        --log-level=debug --log-target=file:"$server_log" \
        --load="module-null-sink sink_name=chart rate=48000 channels=2" \
        --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" >/dev/null 2>&1 &
    pulse_pid=$!
    server_pids=$pulse_pid
    pids+=("$pulse_pid")
    wait_server
    grep -q "Using shared posix-shm memory pool" "$server_log" || harness "the server did not give up memfd"
}

start_pipewire() {
    # Only a null sink to hear: WirePlumber looks for no sound card, camera or
    # Bluetooth device, and keeps its state in the private home.
    local wp=$XDG_CONFIG_HOME/wireplumber
    mkdir -p "$wp/main.lua.d" "$wp/bluetooth.lua.d"
    printf '%s\n' 'alsa_monitor.enabled = false' 'v4l2_monitor.enabled = false' 'libcamera_monitor.enabled = false' \
        >"$wp/main.lua.d/60-no-devices.lua"
    echo 'bluez_monitor.enabled = false' >"$wp/bluetooth.lua.d/60-no-devices.lua"
    export XDG_STATE_HOME=$session/state
    unset PIPEWIRE_RUNTIME_DIR PIPEWIRE_REMOTE
    server_log=$(mktemp "$session/pipewire-XXXX.log")
    rm -f "$XDG_RUNTIME_DIR/pipewire-0"
    pipewire >"$server_log" 2>&1 &
    pids+=($!)
    server_pids=$!
    for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
    [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || harness "pipewire did not start"
    wireplumber >>"$server_log" 2>&1 &
    pids+=($!)
    server_pids+=" $!"
    pipewire-pulse >>"$server_log" 2>&1 &
    pulse_pid=$!
    pids+=("$pulse_pid")
    server_pids+=" $pulse_pid"
    wait_server
    timeout 5 pactl load-module module-null-sink sink_name=chart rate=48000 channels=2 >/dev/null \
        || harness "no null sink through pipewire-pulse"
    timeout 5 pactl set-default-sink chart || harness "the null sink cannot be made the default"
}

start_server() {
    start_"$server"
}

mkdir -p "$XDG_RUNTIME_DIR/pulse"
export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
# Every client of the server here, the window too: see start_pulseaudio.
export PULSE_CLIENTCONFIG=$session/pulse-client.conf
echo "enable-memfd = no" >"$PULSE_CLIENTCONFIG"
start_server
export pulse_pid server_pids server
# The check starts the server again itself, as this script does.
export -f harness wait_server start_pulseaudio start_pipewire start_server
# A client that made a memfd pool would show it here.
strace -f -qq -e trace=memfd_create -o "$session/memfd.txt" pactl info >/dev/null || harness "pactl info failed"
! grep -q memfd_create "$session/memfd.txt" || harness "the clients still make memfd pools: $(cat "$session/memfd.txt")"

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
export PROGRAM=$program SESSION=$session SERVER=$server
status=0
# The check stops the server for 33 s on the way.
limit=240
timeout "$limit" /usr/bin/python3 scripts/sound-check.py "$mode" || status=$?

# Once more with the machine kept busy, as when other builds run: every tone
# still whole. One busy loop for each of the build's jobs (JOBS), by default
# one a core.
if [ "$status" -eq 0 ] && [ "$mode" = check ]; then
    start_server
    export pulse_pid server_pids
    busy=()
    loops=${JOBS:-$(nproc)}
    for _ in $(seq "$loops"); do
        (while :; do :; done) &
        busy+=($!)
    done
    pids+=("${busy[@]}")
    echo "with $loops busy loops:"
    timeout 150 /usr/bin/python3 scripts/sound-check.py loaded || status=$?
    kill "${busy[@]}"
fi
if [ "$server" = pulseaudio ]; then
    memfd=$(cat "$session"/pulse-*.log | grep -c "Negotiated SHM type: shared memfd" || true)
    [ "$memfd" -eq 0 ] || harness "$memfd connection(s) used memfd after all"
    echo "PulseAudio: no memfd in any of $(cat "$session"/pulse-*.log | grep -c "Negotiated SHM type") connections"
fi
case "$status" in
0) echo "sound-check: passed on $server" ;;
3) harness "the check stopped on a fault of its own, above" ;;
124) echo "sound-check: FAIL on $server: the check did not end within $limit s" >&2 ;;
*) echo "sound-check: FAIL on $server: the program did not pass ($status); $server_log ends:" >&2
   tail -n 20 "$server_log" >&2 ;;
esac
exit "$status"
