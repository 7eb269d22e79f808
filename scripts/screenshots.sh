#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's screenshots from the real window under Xvfb, clicking
# the controls at their design places as a pupil would.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh xvfb xauth xdotool imagemagick python3 qt6ct adwaita-qt6
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" >/dev/null

. scripts/xvfb.sh
start_xvfb 1920x2048x24
build/minmax-trainer >/dev/null 2>&1 &
app=$!
trap 'kill $app $xvfb_pid 2>/dev/null || true' EXIT

# Waits up to 20 s for the program's window, and gives its id.
find_window() {
    local id
    id=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || true
    [ -n "$id" ] || { echo "screenshots: no window of the program within 20 s" >&2; exit 1; }
    echo "$id"
}
# Waits until the window has painted what the last input asked for: four
# grabs in a row alike, within 10 s.
settle() {
    local last="" now same=0
    for _ in $(seq 200); do
        now=$(import -window "$window" -depth 8 ppm:- | md5sum)
        if [ "$now" = "$last" ]; then
            same=$((same + 1))
            [ "$same" -ge 3 ] && return 0
        else
            same=0
        fi
        last=$now
        sleep 0.02
    done
    echo "screenshots: the window did not settle within 10 s" >&2
    exit 1
}

window=$(find_window)
settle
eval "$(xdotool getwindowgeometry --shell "$window")"

# The design client area is 14820 x 8745 twips; Resize anchors the
# controls to its right and bottom edges.
SW=14820 SH=8745
# Clicks a point of the client area given in twips.
click() { xdotool mousemove $((X + $1 / 15)) $((Y + $2 / 15)) click "${3:-1}"; settle; }
# Clicks the middle of a control given by its left, top, width and height in twips.
press() { click $(($1 + $3 / 2)) $(($2 + $4 / 2)); }
shot() { import -window "$window" "docs/$1.png"; }

shot window
press $((SW - 1600)) $((SH - 750)) 1455 495      # Массив1
shot one-dimensional
press $((SW - 3600)) $((SH - 3000)) 1575 615     # Помощь Линии
press $((SW - 3600)) $((SH - 750)) 1575 495      # Массив2
shot two-dimensional-with-help-lines
press $((SW - 3600)) $((SH - 3000)) 1575 615     # Помощь Линии, off again

# A one-dimensional exercise, answered right: the highest and the lowest
# point, found on the screen by their colour.
# A grey plot has no colour to be found by: make another exercise then.
for _ in 1 2 3 4 5; do
    press $((SW - 1600)) $((SH - 750)) 1455 495  # Массив1
    extremes=$(import -window "$window" -depth 8 ppm:- | scripts/find-extremes.py) && break
done
read -r xmax ymax xmin ymin <<<"$extremes"
xdotool mousemove $((X + xmax)) $((Y + ymax)) click 1; settle
xdotool mousemove $((X + xmin)) $((Y + ymin)) click 1; settle
shot answered
press $((SW - 3800)) $((SH - 2350)) 3375 600     # Проверка, above where MIN and MAX will be
press $((SW - 1600)) $((SH - 1550)) 1455 495     # MIN
shot revealed

# A miss: a press on an empty part of the chart.
press $((SW - 1600)) $((SH - 750)) 1455 495      # Массив1
click 8000 600
shot missed

# Shapes a maximised window takes on common screens: every control, and the
# whole score line that a right press shows, stays in view.
click 4000 4000 3
for shape in 1280x1024 1080x1920; do
    timeout 10 xdotool windowmove --sync "$window" 0 0 windowsize --sync "$window" "${shape%x*}" "${shape#*x}"
    settle
    shot "window-$shape"
done

# From the keyboard alone: Tab to "Массив1", Enter, Shift+Tab back to the
# chart, and the cursor three points on.
kill $app
wait $app 2>/dev/null || true
build/minmax-trainer >/dev/null 2>&1 &
app=$!
window=$(find_window)
timeout 10 xdotool windowfocus --sync "$window"
settle
for k in Tab Return shift+Tab Right Right Right; do xdotool key "$k"; settle; done
shot keyboard-cursor
xdotool key space; settle
shot keyboard-pressed

# The same scene under the default light theme and under two dark ones.
kill $app
wait $app 2>/dev/null || true
themes=$(mktemp -d)
trap 'kill $app $xvfb_pid 2>/dev/null || true; rm -rf "$themes"' EXIT
mkdir -p "$themes/qt6ct"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\nstyle=Fusion\n' \
    >"$themes/qt6ct/qt6ct.conf"
for theme in light qt6ct-darker adwaita-dark; do
    case $theme in
        light) env=() ;;
        qt6ct-darker) env=(QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$themes") ;;
        adwaita-dark) env=(QT_STYLE_OVERRIDE=Adwaita-Dark) ;;
    esac
    env "${env[@]}" build/minmax-trainer >/dev/null 2>&1 &
    app=$!
    window=$(find_window)
    settle
    eval "$(xdotool getwindowgeometry --shell "$window")"
    press $((SW - 1600)) $((SH - 750)) 1455 495      # Массив1
    click 8000 600                                   # a miss
    click 4000 4000 3                                # the score, at once
    press $((SW - 3800)) $((SH - 2350)) 3375 600     # Проверка
    press $((SW - 1600)) $((SH - 1550)) 1455 495     # MIN
    shot "theme-$theme"
    kill $app
    wait $app 2>/dev/null || true
done
