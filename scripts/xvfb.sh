# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts that need a real X server: start_xvfb SIZE starts a
# private Xvfb of that screen size and exports DISPLAY for it. Xvfb itself
# picks a free display and names it once it accepts clients, so no other
# server's socket is ever mistaken for ours.
start_xvfb() {
    local named
    named=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1:-1280x800x24}" -nolisten tcp 3>"$named" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$named" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
        sleep 0.05
    done
    DISPLAY=:$(head -n 1 "$named")
    export DISPLAY
    rm -f "$named"
}
