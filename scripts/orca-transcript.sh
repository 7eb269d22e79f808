#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the real window under Xvfb with a D-Bus session, the AT-SPI bus and the
# Orca screen reader in a Russian locale (LANG=ru_RU.UTF-8), plays a
# keyboard-only series (scripts/atspi.py series) and prints what Orca said,
# from its debug log, then what its speech server handed on to be spoken,
# each text with the phonemes that espeak-ng's Russian voice makes of it.
# With "exercise", it plays one-dimensional exercises by the keys alone
# ($EXERCISES of them, 5 unless given) and adds how long all that the speech
# server handed on lasts when espeak-ng's Russian voice says it at 175 words
# a minute, with and without the keys that Orca echoes, and each exercise's
# share with their median. With "held", Orca is started again once the
# program runs, and Space is held on Массив1, then pressed twice quickly,
# and the same on a point.
# With "click", the seventh point is clicked with the mouse, then Right pressed.
# With "place", the third point is asked where it is (Orca's "where am I").
# With "check" instead, it runs the AT-SPI check without Orca, once at each
# scale of $SCALES (QT_SCALE_FACTOR; "1 2" unless given), on a screen that
# holds the window at 2.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-series}
packages=(xvfb xauth xdotool dbus dbus-x11 at-spi2-core python3-pyatspi python3-gi)
[ "$mode" = check ] && packages+=(imagemagick)
[ "$mode" = check ] || packages+=(orca speech-dispatcher pulseaudio espeak-ng locales sox bc)
scripts/install-deps.sh "${packages[@]}"
# The program as it stands now, never one left over from an earlier build.
build=${BUILD:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target minmax-trainer >/dev/null

. scripts/session.sh
if [ "$mode" = check ]; then start_session 2560x1600x24; else start_session 1280x800x24; fi
# Waits up to 20 s for a command to succeed, or says what did not happen.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 200); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "orca-transcript: $what" >&2
    exit 1
}
if [ "$mode" != check ]; then
    # A Russian locale of the session's own, whatever the machine has.
    mkdir -p "$session/locale"
    localedef -i ru_RU -f UTF-8 "$session/locale/ru_RU.UTF-8"
    export LOCPATH=$session/locale LANG=ru_RU.UTF-8
    # Speech Dispatcher with its own preprocessing of symbols, as a desktop
    # has it, but whose synthesiser only writes down what it is given. It
    # wants a sound server even so: one with no device.
    mkdir -p "$XDG_RUNTIME_DIR/pulse" "$session/speechd/modules"
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=file:"$session/pulse.log" \
        --load="module-null-sink sink_name=nowhere" \
        --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" >/dev/null 2>&1 &
    pids+=($!)
    wait_for "the sound server did not start" test -S "$XDG_RUNTIME_DIR/pulse/native"
    sed -n '/^SymbolsPreproc/p' /etc/speech-dispatcher/speechd.conf >"$session/speechd/speechd.conf"
    cat >>"$session/speechd/speechd.conf" <<END
AudioOutputMethod "pulse"
AddModule "written" "sd_generic" "written.conf"
DefaultModule written
DefaultLanguage "ru"
END
    cat >"$session/speechd/modules/written.conf" <<END
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >>$session/spoken.txt"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
END
    export SPEECHD_ADDRESS=unix_socket:$session/speechd.sock
    speech-dispatcher -s -t 0 -C "$session/speechd" -S "$session/speechd.sock" -L "$session" \
        -m /usr/lib/speech-dispatcher-modules >/dev/null 2>&1 &
    pids+=($!)
    wait_for "the speech server did not start" test -S "$session/speechd.sock"
    start_orca() {
        orca --debug-file="$session/orca.log" >/dev/null 2>&1 &
        orca_pid=$!
        pids+=($orca_pid)
        wait_for "Orca did not come up on the accessibility bus" \
            /usr/bin/python3 -c 'import pyatspi, sys; sys.exit(not any(a and a.name == "orca" for a in pyatspi.Registry.getDesktop(0)))'
    }
    start_orca
fi
# Its standard error is kept: a client that asks about a point no longer
# shown is not wrong to, and the program has nothing to say of it.
start_program() {
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$build/minmax-trainer" >/dev/null 2>"$session/program-stderr.txt" &
    program_pid=$!
    pids+=($program_pid)
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1) || true
    [ -n "$window" ] || { echo "orca-transcript: no window of the program within 20 s" >&2; exit 1; }
    timeout 10 xdotool windowfocus --sync "$window"
}
# Bar the one line that says there is no sound: the check runs no server.
check_stderr() {
    local said
    said=$(grep -v -c '^minmax-trainer: no sound: ' "$session/program-stderr.txt" || true)
    if [ "$said" -ne 0 ]; then
        echo "orca-transcript: the program put $said line(s) on standard error, first:" >&2
        grep -v '^minmax-trainer: no sound: ' "$session/program-stderr.txt" | head -n 5 >&2
        exit 1
    fi
    echo "the program's standard error: nothing but that there is no sound ($(grep -c . "$session/program-stderr.txt" || true) line)"
}
if [ "$mode" = check ]; then
    for scale in ${SCALES:-1 2}; do
        echo "At QT_SCALE_FACTOR=$scale:"
        QT_SCALE_FACTOR=$scale start_program
        /usr/bin/python3 scripts/atspi.py check
        kill "$program_pid"
        wait "$program_pid" 2>/dev/null || true
        check_stderr
    done
    exit 0
fi
start_program
if [ "$mode" = held ]; then
    # Orca started again while the program runs, as a pupil's desktop may
    # do: from then on the program gets the keys back from the bridge.
    kill "$orca_pid"
    wait "$orca_pid" 2>/dev/null || true
    start_orca
    sleep 2
fi
# Debian's own Python, which has the AT-SPI bindings.
/usr/bin/python3 scripts/atspi.py "$mode"
if [ "$mode" != check ]; then
    # Orca works through its queue of events at its own pace: wait until its
    # log has stopped growing.
    size=-1
    for _ in $(seq 30); do
        sleep 1
        now=$(stat -c %s "$session/orca.log")
        [ "$now" -eq "$size" ] && break
        size=$now
    done
    # What Orca said, without the keys it echoed (in Russian too).
    keys='^(tab|return|space|f1|left shift|shift|right|left|up|down|menu|home|end|табуляция|ввод|пробел|левый shift|shift|вправо|влево|вверх|вниз|меню|home|end) ?$'
    sed -n "s/^[0-9:.]* - SPEECH OUTPUT: '\(.*\)' *{.*/\1/p" "$session/orca.log" | grep -v -i -E "$keys"
    echo
    echo "What the speech server handed on to be spoken, and the phonemes of the Russian voice:"
    grep -v -i -E "$keys" "$session/spoken.txt" | while IFS= read -r text; do
        printf '%s\n    %s\n' "$text" "$(espeak-ng -v ru -q -x "$text" | tr '\n' ' ')"
    done
    if [ "$mode" = exercise ]; then
        # Each text as the synthesiser would say it, one after another,
        # without the silence that it adds before and after each.
        seconds() {
            local total=0 text
            while IFS= read -r text; do
                espeak-ng -v ru -s 175 -w "$session/said.wav" "$text"
                sox "$session/said.wav" "$session/trimmed.wav" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
                total=$(echo "$total + $(soxi -D "$session/trimmed.wav")" | bc -l)
            done
            printf '%.1f' "$total"
        }
        echo
        printf 'Speech time at espeak-ng -v ru -s 175: %s s in all, %s s without the keys echoed\n' \
            "$(seconds <"$session/spoken.txt")" "$(grep -v -i -E "$keys" "$session/spoken.txt" | seconds)"
        # Each exercise from the pupil's Tab to "Массив1" to its score line,
        # without the keys echoed; what came before is the program's start.
        grep -v -i -E "$keys" "$session/spoken.txt" | awk -v dir="$session" '
            /^Массив1 / { n++ } { print > (dir "/part" n ".txt") }'
        printf 'Start, until the first Tab to Массив1: %s s\n' "$(seconds <"$session/part.txt")"
        times=()
        for part in "$session"/part[0-9]*.txt; do times+=("$(seconds <"$part")"); done
        printf 'Each exercise: %s s; median %s s\n' "${times[*]}" \
            "$(printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }')"
    fi
fi
