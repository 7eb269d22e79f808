#!/usr/bin/env bash
# Makes the README's screenshots from the real window under Xvfb, clicking
# the controls at their design places as a pupil would.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh xvfb xauth xdotool imagemagick
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
build/minmax-trainer >/dev/null 2>&1 &
app=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT

window=$(xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"

# Clicks a point of the client area given in twips.
click() { xdotool mousemove $((X + $1 / 15)) $((Y + $2 / 15)) click "${3:-1}"; sleep 0.3; }
shot() { import -window "$window" "docs/$1.png"; }

shot window
