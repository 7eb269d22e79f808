# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that run the real window in a desktop session of
# their own. start_session SIZE gives the session a private home and runtime
# directory ($session, $XDG_RUNTIME_DIR) and starts Xvfb, a D-Bus session bus
# and the accessibility bus; whatever a script starts besides goes into the
# array pids too, and all of it is stopped when the script exits, also what
# was stopped with SIGSTOP.

. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

stop_session() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do kill -CONT "$pid" 2>/dev/null || true; done
    sleep 0.2
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$session"
}

start_session() {
    session=$(mktemp -d)
    export HOME=$session XDG_RUNTIME_DIR=$session/run XDG_CONFIG_HOME=$session/config XDG_DATA_HOME=$session/data
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    pids=()
    trap stop_session EXIT
    start_xvfb "${1:-1280x800x24}"
    pids+=("$xvfb_pid")
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 \
            && return 0
        sleep 0.1
    done
    echo "the accessibility bus did not start within 20 s" >&2
    return 1
}
