#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Plays the real window from the keyboard and the mouse while recording the
sound server's null sink, and finds the chart's sounds in the recording.
Run by scripts/sound-check.sh, which starts the servers.

  sound-check.py check    checks; exits 1 when the program is at fault
  sound-check.py record   also writes docs/series.ogg and its spectrogram

A fault of the harness itself (the server or the recorder gone, a tool that
fails) exits 3 and says so.
"""
import atexit
import json
import math
import os
import signal
import socket
import subprocess
import sys
import time
from fractions import Fraction

import numpy as np
import pyatspi
from gi.repository import GLib

from atspi import find

RATE = 48000
PROGRAM = os.environ["PROGRAM"]
SESSION = os.environ["SESSION"]
SERVER = os.environ["SERVER"]
# The AT-SPI library may drop DISPLAY from the environment: keep it for the tools.
DISPLAY = os.environ["DISPLAY"]
# From a key to its tone in the sink, at most. Through PipeWire a tone takes
# one more process on its way (pipewire-pulse hands it to the graph) and waits
# for quanta of 5.3 ms rather than PulseAudio's blocks of 1.2 ms: in 30 runs
# in a row its worst key per run came 12.8 to 27.1 ms after the key against
# PulseAudio's 6.6 to 12.9 ms, with every core busy 23.7 to 50.9 ms against
# 11.0 to 29.3 ms (10 runs each).
LATENCY_MS = {"pulseaudio": 50, "pipewire": 70}
faults = []
figures = []
errors = {"pitch": [], "balance": []}


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def harness(message):
    print("HARNESS FAULT, not the program's (%s): %s" % (SERVER, message))
    sys.exit(3)


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in "ZX"
    except (FileNotFoundError, ProcessLookupError):
        return False


def server_lives():
    """The sound server's processes have all lived so far."""
    gone = [pid for pid in map(int, os.environ["server_pids"].split()) if not alive(pid)]
    if gone:
        harness("the sound server ended by itself (process %s)" % gone)


def check(ok, message):
    if not ok:
        faults.append(message)
        print("FAIL:", message)


def pitch(value):
    return 220 * 4 ** ((value + 100) / 200)


# --- the recording -----------------------------------------------------------

# Runs in a process of its own, so that nothing in this one delays the stamps.
STAMPER = """
import os, sys, time
fd, out, stamps, size = sys.stdin.fileno(), open(sys.argv[1], "wb"), open(sys.argv[2], "w"), 0
while True:
    data = os.read(fd, 65536)
    now = time.monotonic()
    if not data:
        break
    out.write(data)
    size += len(data)
    stamps.write("%.6f %d\\n" % (now, size // 4))
out.close()
stamps.close()
"""


class Recorder:
    """Records the null sink's monitor. A stream of silence plays into the
    sink all along, so that the sink never stops and the place of a sample in
    the recording tells the time it left the server."""

    def __init__(self):
        self.raw, self.stamps = os.path.join(SESSION, "monitor.raw"), os.path.join(SESSION, "stamps.txt")
        # A recording made again after the server came back starts afresh.
        for stale in (self.raw, self.stamps):
            if os.path.exists(stale):
                os.remove(stale)
        # The recorder's own clients send their samples over the socket, not
        # through shared memory: PulseAudio 16.1 can abort ("Assertion
        # 'pa_hashmap_remove(import->blocks, ...)' failed") when a client whose
        # blocks its sink still holds goes away, as the silence does at the end
        # of each recording. The program's own stream keeps shared memory.
        config = os.path.join(SESSION, "pulse-recorder.conf")
        with open(config, "w") as f:
            f.write("enable-memfd = no\nenable-shm = no\n")
        env = dict(os.environ, PULSE_CLIENTCONFIG=config)
        self.silence = subprocess.Popen(
            ["pacat", "--playback", "-d", "chart", "--raw", "--format=s16le", "--rate=48000", "--channels=2",
             "--latency-msec=5"], stdin=open("/dev/zero", "rb"), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=env)
        self.parec = subprocess.Popen(
            ["parec", "-d", "chart.monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=2",
             "--latency-msec=5"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env)
        self.stamper = subprocess.Popen(["/usr/bin/python3", "-c", STAMPER, self.raw, self.stamps],
                                        stdin=self.parec.stdout)
        self.parec.stdout.close()
        deadline = time.monotonic() + 5
        while not os.path.exists(self.raw) or os.path.getsize(self.raw) < RATE // 5:
            if time.monotonic() > deadline:
                server_lives()
                harness("the null sink's monitor gives no samples")
            time.sleep(0.01)

    def stop(self):
        server_lives()
        for name, process in (("parec", self.parec), ("the silence's pacat", self.silence),
                              ("the recording's stamper", self.stamper)):
            if process.poll() is not None:
                harness("%s stopped by itself (%s)" % (name, process.returncode))
        for process in (self.parec, self.silence):
            if process.poll() is None:
                process.terminate()
        for process in (self.parec, self.silence, self.stamper):
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                process.kill()
        raw = open(self.raw, "rb").read()
        self.audio = np.frombuffer(raw[:len(raw) // 4 * 4], dtype="<i2").reshape(-1, 2).astype(float)
        self.arrivals = [(float(t), int(n)) for t, n in (line.split() for line in open(self.stamps))]
        # When each chunk's first sample was made, as its arrival tells it.
        # The sink makes its samples ahead of time by an amount that shifts by
        # a few milliseconds as streams come and go: read the clock from the
        # chunks of the second around a moment, the middle of them.
        self.times = np.array([t for t, _ in self.arrivals])
        self.starts = self.times - np.array([frames for _, frames in self.arrivals]) / RATE
        offsets = [s - self.origin(t) for t, s in zip(self.times[::50], self.starts[::50])]
        self.spread = (float(np.percentile(offsets, 5)), float(np.percentile(offsets, 95)))

    def origin(self, t):
        a, b = np.searchsorted(self.times, (t - 0.5, t + 0.5))
        return float(np.median(self.starts[a:b] if b > a else self.starts))

    def frame(self, t):
        return max(0, min(len(self.audio), int(round((t - self.origin(t)) * RATE))))

    def between(self, t0, t1):
        return self.audio[self.frame(t0):self.frame(t1)]


def sounds(audio, t0):
    """The stretches of sound in a piece of the recording that begins at t0:
    (start time, duration, frequency, x of the balance, peak in dBFS)."""
    if len(audio) == 0:
        return []
    loud = np.max(np.abs(audio), axis=1) > 30
    # A sine is near zero for a moment at every crossing: join what is close.
    near = np.convolve(loud, np.ones(97), mode="same") > 0
    edges = np.flatnonzero(np.diff(np.concatenate(([0], near.astype(int), [0]))))
    found = []
    for a, b in zip(edges[::2], edges[1::2]):
        on = np.flatnonzero(loud[a:b])
        a, b = a + on[0], a + on[-1] + 1
        piece = audio[a:b]
        left, right = (math.sqrt(np.mean(piece[:, c] ** 2)) for c in (0, 1))
        x = math.atan2(right, left) / (math.pi / 2) * 200 - 100
        found.append((t0 + a / RATE, (b - a) / RATE, frequency(piece[:, 0] if left >= right else piece[:, 1]), x,
                      20 * math.log10(np.max(np.abs(piece)) / 32768)))
    return found


def frequency(s):
    """From upward zero crossings between samples, away from the attack and
    release; 0 for what has no steady pitch."""
    s = s[RATE // 100:-RATE // 100]
    if len(s) < RATE // 100:
        return 0
    up = np.flatnonzero((s[:-1] < 0) & (s[1:] >= 0))
    if len(up) < 3:
        return 0
    at = up + s[up] / (s[up] - s[up + 1])
    periods = np.diff(at)
    if np.std(periods) > 0.05 * np.mean(periods):
        return 0
    return RATE * (len(at) - 1) / (at[-1] - at[0])


def sound_seconds(tone):
    """How long after a key its tone may still sound: the tone, and a margin
    for the way to the sink."""
    return tone + 0.06


def steady_from(audio, hz):
    """Seconds from the start of the piece to where its pitch is hz and stays so."""
    s = audio[:, 0] if np.sum(audio[:, 0] ** 2) >= np.sum(audio[:, 1] ** 2) else audio[:, 1]
    up = np.flatnonzero((s[:-1] < 0) & (s[1:] >= 0))
    if len(up) < 10:
        return None
    at = up + s[up] / (s[up] - s[up + 1])
    good = np.abs(RATE / np.diff(at) / hz - 1) < 0.01
    # From the last crossing that is off pitch, leaving out the release.
    body = good[:-3]
    bad = np.flatnonzero(~body)
    first = bad[-1] + 1 if len(bad) else 0
    return at[first] / RATE if first < len(body) else None


def sink_block_ms():
    if SERVER == "pipewire":
        # PipeWire's sink reports no latency of its own: its graph runs in
        # quanta of the least latency that a running node asks for.
        dump = json.loads(subprocess.run(["pw-dump"], capture_output=True, text=True, timeout=10).stdout)
        asked = [Fraction(o["info"]["props"]["node.latency"]) for o in dump
                 if o.get("type", "").endswith(":Node") and o["info"].get("state") == "running"
                 and "node.latency" in o["info"].get("props", {})]
        return float(min(asked)) * 1000 if asked else 0.0
    info = subprocess.run(["pactl", "list", "sinks"], capture_output=True, text=True, timeout=10).stdout
    for line in info.splitlines():
        if line.strip().startswith("Latency:"):
            # "Latency: 1234 usec, configured 5000 usec"
            return int(line.split("configured")[1].split()[0]) / 1000
    return 0.0


# --- the window --------------------------------------------------------------

def x11():
    return dict(os.environ, DISPLAY=DISPLAY)


def xdotool(*args):
    try:
        subprocess.run(["xdotool", *args], check=True, timeout=10, env=x11())
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        harness("xdotool %s: %s" % (" ".join(args), e))


def key(name, wait=0.3):
    sent = time.monotonic()
    xdotool("key", "--delay", "0", name)
    time.sleep(wait)
    return sent


def click(box, button=1, wait=0.4):
    x, y = box
    xdotool("mousemove", str(x), str(y), "click", str(button))
    time.sleep(wait)


def window(pid):
    for _ in range(200):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                # Its one window, whatever assistive technology calls it.
                if app.childCount and app[0] is not None:
                    return app[0]
        time.sleep(0.1)
    fail("the window is not on the accessibility bus")


def centre(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def control(frame, name):
    found = find(frame, lambda o: o.name == name and o.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    if found is None:
        fail("no button %s" % name)
    return found


def chart(frame):
    # A grid's chart is a table of its printed lines.
    return find(frame, lambda o: o.getRole() in (pyatspi.ROLE_CHART, pyatspi.ROLE_TABLE))


def values(frame):
    # A point's name starts with its value, before a comma.
    return [int(p.name.split(", ", 1)[0].replace("минус ", "-")) for p in chart(frame)]


def xs(count):
    return [20 * s - 120 if count == 10 else 2 * s - 102 for s in range(1, count + 1)]


def focused(frame):
    return next((k for k, p in enumerate(chart(frame)) if p.getState().contains(pyatspi.STATE_FOCUSED)), None)


def announced(act, seconds=1.5):
    """What the window says to assistive technology after act()."""
    heard = []

    def on(event):
        if event.source.getRoleName() == "notification" and event.detail1:
            # A notification is used again and again: not the name it had before.
            event.source.clear_cache()
            heard.append(event.source.name)

    pyatspi.Registry.registerEventListener(on, "object:state-changed:showing")

    def run():
        act()
        GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
        return False

    GLib.timeout_add(100, run)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on, "object:state-changed:showing")
    return heard


def start(env=None, trace=None):
    err = os.path.join(SESSION, "stderr-%d.txt" % time.monotonic_ns())
    command = [PROGRAM]
    if trace:
        command = ["strace", "-f", "-qq", "-e", "trace=connect,execve", "-o", trace] + command
    process = subprocess.Popen(command, env=dict(x11(), QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(env or {})),
                               stdout=subprocess.DEVNULL, stderr=open(err, "w"))
    process.err = err
    pid = child_of(process.pid) if trace else process.pid
    process.program = pid
    xid = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True, timeout=20, env=x11()).stdout.split()
    if not xid:
        fail("the window did not show")
    subprocess.run(["xdotool", "windowfocus", "--sync", xid[-1]], timeout=10, env=x11())
    time.sleep(1)
    return process, window(pid)


def child_of(pid):
    for _ in range(100):
        found = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
        if found:
            return int(found[0])
        time.sleep(0.05)
    harness("strace started no program")


def loaded(pid):
    """The sound libraries that the program has mapped."""
    with open("/proc/%d/maps" % pid) as maps:
        names = {line.split()[-1].rsplit("/", 1)[-1] for line in maps if "/" in line}
    return sorted(n for n in names if n.startswith(("minmax-trainer-sound", "libpulse.so")))


def stderr_lines(process):
    with open(process.err) as err:
        return [line for line in err.read().splitlines() if line.strip()]


# --- what the pupil hears ----------------------------------------------------

def tones_follow(heard, expected, what, latencies=None, sent=None, length=None, rightwards=True):
    """Each sound heard against the (value, x) expected, in order; each of
    the length given, if one is: whole, not in pieces; a series from left to
    right unless told it need not be."""
    tones = [h for h in heard if h[2] > 0]
    listed = ["%.3f s %.0f ms %.1f Hz x %.0f" % (t, 1000 * d, hz, x) for t, d, hz, x, _ in heard]
    check(len(tones) == len(expected) and len(heard) == len(expected),
          "%s: %d sounds, %d with a pitch, for %d points: %s" % (what, len(heard), len(tones), len(expected), listed))
    for k, ((t, duration, hz, x, peak), (value, place)) in enumerate(zip(tones, expected)):
        errors["pitch"].append(abs(hz / pitch(value) - 1))
        errors["balance"].append(abs(x - place))
        check(abs(hz / pitch(value) - 1) < 0.01,
              "%s, tone %d: %.1f Hz for the value %d (%.1f Hz)" % (what, k + 1, hz, value, pitch(value)))
        check(abs(x - place) < 3, "%s, tone %d: balance at x = %.1f for a point at %d" % (what, k + 1, x, place))
        check(peak <= -12.0 + 0.01, "%s, tone %d: peak %.1f dBFS" % (what, k + 1, peak))
        if length is not None:
            check(abs(duration - length) < 0.003, "%s, tone %d: %.1f ms long, not %.0f" % (what, k + 1, duration * 1000,
                                                                                         length * 1000))
        if latencies is not None and sent is not None and k < len(sent):
            latencies.append(t - sent[k])
    if rightwards and len(tones) > 1:
        check(all(a[3] < b[3] for a, b in zip(tones, tones[1:])) or len(set(p for _, p in expected)) < len(expected),
              "%s: the balance does not move from left to right" % what)
    return tones


def is_tick(sound):
    return sound[1] <= 0.031 and sound[2] == 0


# --- the verdicts, the compared pair and the layouts ---------------------------

EARCON_NOTES = {"right": (1046.5, 1568.0), "wrong": (146.8,)}


def earcons(heard):
    """The earcons among the sounds, in order: "right" (two notes rising),
    "wrong" (one low note), "end" (a chord, no single pitch), or "?"."""
    found, k = [], 0
    while k < len(heard):
        t, duration, hz, x, peak = heard[k]
        if abs(hz / EARCON_NOTES["right"][0] - 1) < 0.01 and k + 1 < len(heard) and \
                abs(heard[k + 1][2] / EARCON_NOTES["right"][1] - 1) < 0.01:
            found.append(("right", t, heard[k + 1][0] + heard[k + 1][1] - t, max(peak, heard[k + 1][4])))
            k += 2
            continue
        if hz and abs(hz / EARCON_NOTES["wrong"][0] - 1) < 0.01:
            found.append(("wrong", t, duration, peak))
        elif hz == 0 and duration > 0.1:
            found.append(("end", t, duration, peak))
        else:
            found.append(("?", t, duration, peak))
        k += 1
    return found


def check_earcons(heard, expected, what):
    got = earcons(heard)
    check([g[0] for g in got] == expected, "%s: earcons %s, not %s: %s" % (what, [g[0] for g in got], expected, heard))
    for kind, t, duration, peak in got:
        check(duration < 0.25, "%s: the %s earcon lasts %.0f ms" % (what, kind, duration * 1000))
        check(peak <= -12.0 + 0.01, "%s: the %s earcon peaks at %.1f dBFS" % (what, kind, peak))
        figures.append("%s: the %s earcon, %.0f ms, peak %.1f dBFS" % (what, kind, duration * 1000, peak))
    return got


def key_at(code, wait=0.3):
    """A key by its place (its X key code), whatever the layout makes of it."""
    sent = time.monotonic()
    xdotool("key", "--delay", "0", str(code))
    time.sleep(wait)
    return sent


def layout(*arguments):
    subprocess.run(["setxkbmap"] + list(arguments), check=True, timeout=10, env=x11())
    time.sleep(0.3)


def score_shown(frame):
    return find(frame, lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.name.startswith("Правильных")) is not None


def stop_server():
    """Ends what is left of the sound server, all its processes."""
    pids = [int(p) for p in os.environ["server_pids"].split()]
    for pid in pids:
        try:
            os.kill(pid, signal.SIGCONT)
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 3
    while any(alive(pid) for pid in pids) and time.monotonic() < deadline:
        time.sleep(0.05)
    for pid in pids:
        if alive(pid):
            os.kill(pid, signal.SIGKILL)


def start_server(runtime):
    """Starts the sound server again at the runtime directory given, as the
    harness did; it is stopped again when this ends, whatever happens."""
    stop_server()
    env = dict(os.environ, session=SESSION, XDG_RUNTIME_DIR=runtime, PULSE_SERVER="unix:%s/pulse/native" % runtime)
    os.makedirs(os.path.join(runtime, "pulse"), exist_ok=True)
    started = subprocess.run(["bash", "-c", 'pids=(); start_server >&2 && echo "$pulse_pid $server_pids"'], env=env,
                             capture_output=True, text=True, timeout=60)
    if started.returncode != 0 or not started.stdout.strip():
        harness("the sound server did not start again: %s" % started.stderr)
    pulse, *others = started.stdout.split()
    os.environ.update(PULSE_SERVER=env["PULSE_SERVER"], pulse_pid=pulse, server_pids=" ".join(others))
    atexit.register(stop_server)
    info = subprocess.run(["pactl", "info"], capture_output=True, text=True, timeout=10)
    if info.returncode != 0:
        harness("the sound server started again does not answer: %s" % info.stderr)
    return int(pulse)


def main(mode):
    # Every core kept busy meanwhile: what is checked is that every sound comes whole.
    loaded_machine = mode == "loaded"
    recorder = Recorder()
    marks = {}
    latencies = []
    cut = []

    def mark(name, t0, t1):
        marks[name] = (t0, t1)

    app, frame = start()

    # The mouse alone: a new exercise, presses on points and beside them, a
    # grid, and back to a line; not a sound.
    t0 = time.monotonic()
    click(centre(control(frame, "Массив1")))
    for k in (0, 4, 9):
        click(centre(chart(frame)[k]))
    click(centre(chart(frame)[3]), button=3)
    click(centre(control(frame, "Массив2")))
    click(centre(chart(frame)[55]))
    click(centre(control(frame, "Массив1")), wait=0.8)
    # For the README's picture, an exercise whose values spread wide.
    for _ in range(10 if mode == "record" else 0):
        if max(values(frame)) - min(values(frame)) >= 120:
            break
        click(centre(control(frame, "Массив1")), wait=0.8)
    mark("mouse", t0, time.monotonic())
    line = values(frame)
    check(not loaded(app.program), "the sound module or the sound server's library is loaded before a key: %s"
          % loaded(app.program))

    # Back to the chart with Shift+Tab, then step through the ten points.
    t0 = time.monotonic()
    steps_sent = [key("shift+Tab")] + [key("Right") for _ in range(9)]
    mark("steps", t0, time.monotonic())
    check(len(loaded(app.program)) == 2, "after the first key: %s" % loaded(app.program))

    # At the edges a tick; Home and End sound their points.
    t0 = time.monotonic()
    key("Right"), key("Home"), key("Left"), key("End")
    mark("edges", t0, time.monotonic())

    if mode == "record":
        box = chart(frame).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (box.width, box.height, box.x, box.y),
                        "+repage", "docs/series-chart.png"], check=True, timeout=30, env=x11())
    # P plays the series; the cursor stays on the last point.
    t0 = time.monotonic()
    key("p", wait=2.0)
    mark("series", t0, time.monotonic())
    check(focused(frame) == 9, "after P the cursor is on point %s, not 10" % focused(frame))

    # A press with Space plays its verdict's earcon, and no point.
    t0 = time.monotonic()
    key("space", wait=0.6)
    mark("press", t0, time.monotonic())
    press_verdict = ["right" if line[9] in (min(line), max(line)) else "wrong"] + (["end"] if score_shown(frame) else [])

    # Another key stops a series still playing: one that itself sounds nothing.
    t0 = time.monotonic()
    key("p", wait=0.38)
    stopped = key("a", wait=1.6)
    mark("stopped", t0, time.monotonic())

    # M: silence, said aloud; M again: sound.
    said_off = announced(lambda: key("m", wait=0.1))
    t0 = time.monotonic()
    key("Right"), key("Right"), key("p", wait=1.8), key("Left")
    mark("muted", t0, time.monotonic())
    said_on = announced(lambda: key("m", wait=0.1))
    t0 = time.monotonic()
    key("Right", wait=0.5)
    mark("unmuted", t0, time.monotonic())

    # Fast arrowing: each tone cuts the last one short, nothing queues up.
    t0 = time.monotonic()
    fast = [key(name, wait=0.06) for name in ("Left", "Left", "Left", "Right", "Left", "Left")]
    time.sleep(0.6)
    mark("fast", t0, time.monotonic())

    # A grid, by the mouse: silent; then its first line, its first column and
    # the edge above the first line.
    t0 = time.monotonic()
    click(centre(control(frame, "Массив2")), wait=0.8)
    mark("grid mouse", t0, time.monotonic())
    grid = values(frame)
    t0 = time.monotonic()
    key("shift+Tab"), key("shift+Tab")
    key("p", wait=2.0)
    key("shift+p", wait=2.0)
    key("Up"), key("Down")
    mark("grid", t0, time.monotonic())

    # One exercise by ear: the cursor's line, the lowest point remembered and
    # compared with its neighbour, a right press, a wrong one, and the score.
    key("Home")
    t0 = time.monotonic()
    exercise_from = t0
    key("p", wait=1.9)
    mark("exercise series", t0, time.monotonic())
    low = grid.index(min(grid))
    for _ in range(low // 10):
        key("Down", wait=0.12)
    for _ in range(low % 10):
        key("Right", wait=0.12)
    said_remember = announced(lambda: key("r", wait=0.1))
    # A neighbour in the same line, not itself an extreme where one can be had.
    around = [k for k in (low + 1, low - 1) if k // 10 == low // 10 and 0 <= k < 100]
    beside = next((k for k in around if grid[k] not in (min(grid), max(grid))), around[0])
    step_over, step_back = ("Right", "Left") if beside > low else ("Left", "Right")
    key(step_over)
    t0 = time.monotonic()
    key("c", wait=0.7)
    mark("compare", t0, time.monotonic())
    key(step_back)
    t0 = time.monotonic()
    key("space", wait=0.6)
    mark("right press", t0, time.monotonic())
    right_verdict = ["right"] + (["end"] if score_shown(frame) else [])
    key(step_over)
    t0 = time.monotonic()
    key("Return", wait=0.6)
    mark("wrong press", t0, time.monotonic())
    wrong_verdict = ["right" if grid[beside] in (min(grid), max(grid)) else "wrong"] + (["end"] if score_shown(frame) else [])
    t0 = time.monotonic()
    key("Menu", wait=0.6)
    mark("score", t0, time.monotonic())
    exercise_to = time.monotonic()

    # The letter keys by their place: the Russian layout, sent as the X key
    # code of P (33); then us,ru in its Russian group, which xdotool chooses
    # for a Cyrillic letter: з and ь are the keys of P and M.
    cursor_line = focused(frame) // 10
    layout("ru")
    t0 = time.monotonic()
    key_at(33, wait=1.9)
    mark("ru P", t0, time.monotonic())
    layout("-layout", "us,ru")
    said_ru_m = announced(lambda: key("Cyrillic_softsign", wait=0.1))
    t0 = time.monotonic()
    key("Cyrillic_ze", wait=1.9)
    mark("us,ru P muted", t0, time.monotonic())
    said_ru_m += announced(lambda: key("Cyrillic_softsign", wait=0.1))
    t0 = time.monotonic()
    key("Cyrillic_ze", wait=1.9)
    mark("us,ru P", t0, time.monotonic())
    layout("-layout", "us")

    block = sink_block_ms()
    recorder.stop()
    heard = {}
    for name, (a, b) in marks.items():
        # The next part's first key follows at once, and the recording's clock
        # is good to a few milliseconds: leave its last moment out.
        heard[name] = sounds(recorder.between(a, b - 0.03), a)
    print("recorded %.2f s; from the first chunk to the last %.2f s; chunks within %+.1f to %+.1f ms of the clock" %
          (len(recorder.audio) / RATE, recorder.arrivals[-1][0] - recorder.arrivals[0][0], *(1000 * d for d in recorder.spread)))

    for quiet in ("mouse", "muted", "grid mouse", "us,ru P muted"):
        check(not heard[quiet], "%s: sounds where there should be none: %s" % (quiet, heard[quiet]))
        piece = recorder.between(*marks[quiet])
        check(len(piece) > 0 and np.max(np.abs(piece)) == 0, "%s: the recording is not silent" % quiet)

    # How soon a sound follows its key depends on the machine: under load that is a figure, not a fault.
    def timed(ok, message):
        if not loaded_machine:
            check(ok, message)
        elif not ok:
            figures.append("with every core busy, slower than a quiet machine must be: " + message)

    one_d = list(zip(line, xs(10)))
    tones_follow(heard["steps"], one_d, "stepping", latencies, steps_sent, length=0.150)
    edges = heard["edges"]
    check(len(edges) == 4 and is_tick(edges[0]) and is_tick(edges[2]) and edges[1][2] > 0 and edges[3][2] > 0,
          "edges: a tick, a tone, a tick, a tone expected: %s" % edges)
    if len(edges) == 4:
        check(edges[0][3] > 50 and edges[2][3] < -50, "the ticks are not placed at their edges: %s" % edges)
        tones_follow([edges[1], edges[3]], [one_d[0], one_d[9]], "Home and End")
    series = tones_follow(heard["series"], one_d, "P")
    starts = [s[0] for s in series]
    if len(series) == 10:
        gaps = np.diff(starts)
        check(all(abs(g - 0.160) < 0.003 for g in gaps), "P: tones not 160 ms apart: %s" % gaps)
        check(all(abs(s[1] - 0.120) < 0.003 for s in series), "P: tones not 120 ms long")
        latencies.append(starts[0] - marks["series"][0])
    got = heard["stopped"]
    check(2 <= len(got) <= 4 and not [s for s in got if s[0] > stopped],
          "a key during a series: sounds after it, or not 2 to 4 tones before it: %s" % got)
    if got:
        ended = got[-1][0] + got[-1][1] - stopped
        figures.append("a key in the middle of a series tone: silence %.1f ms after the key" % (ended * 1000))
        timed(ended < 0.06, "the series went on for %.0f ms after a key" % (ended * 1000))
        # Where in its tone the key falls depends on how late xdotool and the X server deliver it: under
        # load the key can land in the tone's last few ms, so that is a figure there, as latency is.
        timed(got[-1][1] < 0.115, "the series tone the key fell in was not cut short: %s" % (got[-1],))
    check(said_off == ["Звук выключен"] and said_on == ["Звук включён"], "M said %s, then %s" % (said_off, said_on))
    tones_follow(heard["unmuted"], [one_d[9]], "after M again")
    check_earcons(heard["press"], press_verdict, "Space on the chart")

    run = heard["fast"]
    if run:
        # The cursor went from the last point to the sixth: its tone ends the run.
        over = run[-1][0] + run[-1][1] - fast[-1]
        figures.append("six keys 60 ms apart: the sound is over %.0f ms after the last key" % (over * 1000))
        timed(over < sound_seconds(0.150), "fast arrowing: sound went on %.0f ms after the last key" % (over * 1000))
        steady = steady_from(recorder.between(fast[-1], fast[-1] + 0.3), pitch(line[5]))
        if steady is not None:
            cut.append(steady)
        timed(steady is not None and steady < 0.05,
              "fast arrowing: the last key's point does not sound within 50 ms: %s" % steady)
    else:
        check(False, "fast arrowing: no sound")

    grid_x = xs(100)
    g = heard["grid"]
    want = [(grid[0], grid_x[0])] + [(grid[k], grid_x[k]) for k in range(10)] + \
           [(grid[10 * j], grid_x[10 * j]) for j in range(10)]
    tonal = [s for s in g if s[2] > 0]
    tones_follow(tonal[:len(want)], want, "grid: focus, P, Shift+P")
    check(len(g) == len(want) + 2 and is_tick(g[-2]) and g[-1][2] > 0
          and abs(g[-1][2] / pitch(grid[10]) - 1) < 0.01,
          "grid: Up on the first line a tick, Down the next line's tone: %s" % g[len(want):])

    late = np.array(latencies) * 1000
    figures.append("from a key to its first sample in the sink, with nothing playing: median %.1f ms, worst %.1f ms "
                   "over %d keys, the first of them, which loads the module and connects, %.1f ms (the recording's "
                   "clock is good to %+.1f/%+.1f ms, the sink's blocks are %.1f ms)" %
                   (np.median(late), np.max(late), len(late), late[0], 1000 * recorder.spread[0],
                    1000 * recorder.spread[1], block))
    if cut:
        figures.append("with a tone playing, from the key to the new tone's steady pitch (past the old one's 5 ms fade "
                       "and its own attack): %.1f ms" % (1000 * cut[0]))
    bound = LATENCY_MS[SERVER]
    timed(np.max(late) + block + 1000 * recorder.spread[1] <= bound, "latency over %d ms: %s" % (bound, late))

    series = tones_follow(heard["exercise series"], [(grid[k], grid_x[k]) for k in range(10)], "the exercise: P",
                          length=0.120)
    pair = tones_follow(heard["compare"], [(grid[low], grid_x[low]), (grid[beside], grid_x[beside])],
                        "C: the remembered point, then the cursor's", length=0.150,
                        # The cursor's point may lie left of the remembered one: each tone's own balance tells.
                        rightwards=False)
    if len(pair) == 2:
        between = pair[1][0] - pair[0][0] - pair[0][1]
        figures.append("C: %.1f ms between the remembered point and the cursor's" % (between * 1000))
        check(abs(between - 0.080) < 0.003, "C: %.1f ms between the two points, not 80" % (between * 1000))
    check(said_remember == ["Запомнена строка %d, столбец %d" % (low // 10 + 1, low % 10 + 1)],
          "R said %s" % said_remember)
    check_earcons(heard["right press"], right_verdict, "Space on the lowest point")
    check_earcons(heard["wrong press"], wrong_verdict, "Enter beside it")
    check_earcons(heard["score"], ["end"], "the Menu key, the score shown")
    own_line = [(grid[10 * cursor_line + k], grid_x[10 * cursor_line + k]) for k in range(10)]
    tones_follow(heard["ru P"], own_line, "the Russian layout: the key at P's place", length=0.120)
    tones_follow(heard["us,ru P"], own_line, "us,ru in its Russian group: the key at P's place", length=0.120)
    check(said_ru_m == ["Звук выключен", "Звук включён"], "us,ru: the key at M's place said %s" % said_ru_m)

    if mode == "record":
        keep(recorder, marks["series"], line)
        keep_exercise(recorder, exercise_from, exercise_to)
    if loaded_machine:
        for figure in figures:
            print(figure)
        if faults:
            sys.exit(1)
        print("sound with every core busy: every tone whole, the series evenly spaced, the verdicts heard")
        return

    # A server that hangs while a series plays: the keys work as before.
    pulse = int(os.environ["pulse_pid"])
    server_lives()
    key("p", wait=0.3)
    os.kill(pulse, signal.SIGSTOP)
    for name in ("Home", "Right", "p", "Right", "Right", "Left"):
        key(name, wait=0.1)
    here = focused(frame)
    check(here == 2, "with the server hanging the cursor is on point %s, not 3" % here)
    os.kill(pulse, signal.SIGCONT)
    time.sleep(0.5)
    server_lives()
    stalled_server(app, frame, pulse)

    # The server goes away while a series plays: the window goes on, and says so once.
    key("p", wait=0.3)
    os.kill(pulse, signal.SIGTERM)
    time.sleep(0.5)
    for name in ("Right", "Right", "p", "m", "m", "Left"):
        key(name, wait=0.2)
    here = focused(frame)
    check(app.poll() is None, "the window ended when the sound server went away")
    check(here == 3, "after the server went away the cursor is on point %s, not 4" % here)
    lines = stderr_lines(app)
    check(len(lines) <= 1, "more than one line on standard error: %s" % lines)
    print("server stopped while a series played: the window goes on; standard error: %s" % lines)

    # The server comes back: the next key is heard, with nothing more on standard error.
    next_key_heard(app, frame, os.environ["XDG_RUNTIME_DIR"], "Right", 100, "the next key once the server is back")
    os.kill(app.program, signal.SIGTERM)
    app.wait(timeout=10)

    # No server at all: an empty runtime directory and no address.
    empty = os.path.join(SESSION, "empty")
    os.makedirs(empty, mode=0o700, exist_ok=True)
    env = {"XDG_RUNTIME_DIR": empty}
    os.environ.pop("PULSE_SERVER", None)
    trace = os.path.join(SESSION, "strace.txt")
    started = time.monotonic()
    app, frame = start(env, trace)
    click(centre(control(frame, "Массив1")))
    for name in ("shift+Tab", "Right", "Right", "p", "Right", "m", "m", "Left", "End", "Right"):
        key(name, wait=0.2)
    time.sleep(1)
    here = focused(frame)
    check(here == 9, "without a server the cursor is on point %s, not 10" % here)
    check(app.poll() is None, "the window ended without a sound server")
    lines = stderr_lines(app)
    check(len(lines) <= 1, "without a server, standard error says %s" % lines)
    traced = open(trace).read().splitlines()
    tries = [t for t in traced if "connect(" in t and "pulse" in t]
    spawned = [t for t in traced if "execve(" in t and "pulseaudio" in t]
    check(not spawned, "it started a sound server: %s" % spawned)
    # Each try looks in the runtime directory first: no more than one a second.
    tries = [t for t in tries if empty in t]
    seconds = time.monotonic() - started
    check(1 <= len(tries) <= 1 + seconds, "it tried the server %d times in %.1f s: %s" % (len(tries), seconds, tries))
    print("no server: the window works; %d connection attempt(s) in %.1f s; standard error: %s" % (len(tries), seconds,
                                                                                                 lines))

    # A server started after the program: the next key is heard.
    lines = next_key_heard(app, frame, empty, "Left", 10, "the next key once a server has started")
    print("a server started after the program: the next key is heard; standard error: %s" % lines)
    os.kill(app.program, signal.SIGTERM)
    app.wait(timeout=10)

    never_answered()

    if errors["pitch"]:
        figures.insert(0, "%d tones found again: pitch within %.4f %% of f(v), balance within %.3f chart units of "
                       "the point's x, at worst" % (len(errors["pitch"]), 100 * max(errors["pitch"]),
                                                    max(errors["balance"])))
    for figure in figures:
        print(figure)
    if faults:
        sys.exit(1)
    print("sound: ten tones follow the values, their balance left to right; P, Shift+P, the edges and M as they "
          "should be; the mouse silent; the window unharmed without a server or when it goes")


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


STALL_S = 33


def stalled_server(app, frame, pulse):
    """The server stopped for longer than the client library's 30 s reply
    timeout while keys come about nine a second: the program keeps nothing
    of their sounds, and once the server goes on, nothing is heard that no
    key asked for since, bar the one sound handed over before the stall
    could show; the next key sounds at once. The cursor ends where it was."""
    was = focused(frame)
    key("Home", wait=0.3)
    for name in ("Right", "Left") * 5:
        key(name, wait=0.11)
    time.sleep(0.5)
    before = rss_kb(app.program)
    os.kill(pulse, signal.SIGSTOP)
    stopped = time.monotonic()
    keys = 0
    while time.monotonic() - stopped < STALL_S:
        key("Right" if keys % 2 == 0 else "Left", wait=0.1)
        keys += 1
    os.kill(pulse, signal.SIGCONT)
    resumed = time.monotonic()
    recorder = Recorder()
    time.sleep(max(0.0, resumed + 2.0 - time.monotonic()))
    after = rss_kb(app.program)
    t0 = key("Right", wait=0.5)
    recorder.stop()
    server_lives()
    late = sounds(recorder.between(resumed, t0), resumed)
    check(len(late) <= 1, "after a stall of %d s, %d sounds came with no key pressed: %s" % (STALL_S, len(late), late))
    heard = sounds(recorder.between(t0, t0 + 0.45), t0)
    point = focused(frame)
    latencies = []
    shown = values(frame)
    tones_follow(heard, [(shown[point], xs(len(shown))[point])], "the next key after the stall", latencies, [t0],
                 length=0.150)
    if latencies:
        check(latencies[0] * 1000 <= LATENCY_MS[SERVER], "the next key after the stall sounded %.0f ms late" %
              (latencies[0] * 1000))
    check(abs(after - before) <= 1024, "the program's memory went from %d KB to %d KB over the stall" % (before, after))
    lines = stderr_lines(app)
    check(not lines, "a stalled server put on standard error: %s" % lines)
    figures.append("server stopped %d s with %d keys: memory %d KB before, %d KB after; %d sound(s) in the %.1f s "
                   "after it went on before a key (%.0f ms of them), the next key's tone %s" %
                   (STALL_S, keys, before, after, len(late), 2.0, 1000 * sum(d for _, d, *_ in late),
                    "%.1f ms after it" % (1000 * latencies[0]) if latencies else "not heard"))
    key("Home")
    for _ in range(was % 10):
        key("Right")


def never_answered():
    """A server that accepts the connection and never answers, then a real
    one in its place: once the program has given the first up, the next
    key is heard."""
    runtime = os.path.join(SESSION, "mute")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.makedirs(os.path.join(runtime, "pulse"), exist_ok=True)
    path = os.path.join(runtime, "pulse", "native")
    mute = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    mute.bind(path)
    mute.listen(4)
    mute.settimeout(10)
    app, frame = start({"XDG_RUNTIME_DIR": runtime, "PULSE_SERVER": "unix:" + path})
    click(centre(control(frame, "Массив1")))
    key("shift+Tab")
    try:
        held, _ = mute.accept()
    except socket.timeout:
        fail("the program did not connect to the server that never answers")
    accepted = time.monotonic()
    mute.close()
    os.remove(path)
    start_server(runtime)
    held.settimeout(10)
    try:
        while held.recv(65536):
            pass
    except socket.timeout:
        pass
    given_up = time.monotonic() - accepted
    held.close()
    check(given_up < 4, "the connection to a server that never answers was held %.1f s" % given_up)
    lines = next_key_heard(app, frame, runtime, "Right", 10, "the next key once a real server took the place of "
                           "one that never answered", started=True)
    print("a server that never answers: given up after %.1f s, then the real one in its place heard the next key; "
          "standard error: %s" % (given_up, lines))
    os.kill(app.program, signal.SIGTERM)
    app.wait(timeout=10)


def next_key_heard(app, frame, runtime, name, count, what, started=False):
    """Starts a sound server at runtime, unless it was started already,
    and, past the second the program waits between tries, presses a key and
    hears its point; gives what standard error said."""
    if not started:
        start_server(runtime)
    recorder = Recorder()
    time.sleep(1.1)
    t0 = key(name, wait=0.5)
    recorder.stop()
    point = focused(frame)
    tones_follow(sounds(recorder.between(t0, t0 + 0.45), t0), [(values(frame)[point], xs(count)[point])], what,
                 length=0.150)
    lines = stderr_lines(app)
    check(len(lines) <= 1, "%s: standard error says %s" % (what, lines))
    server_lives()
    stop_server()
    return lines


def keep_exercise(recorder, a, b):
    """One exercise by ear, as a sound file and its spectrogram, for the README."""
    raw = os.path.join(SESSION, "exercise.raw")
    recorder.audio[recorder.frame(a):recorder.frame(b)].astype("<i2").tofile(raw)
    common = ["sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", raw]
    subprocess.run(common + ["docs/exercise.ogg"], check=True, timeout=30)
    subprocess.run(common + ["-n", "remix", "1,2", "rate", "8k", "spectrogram", "-x", "1200", "-y", "257", "-z", "80",
                             "-t", "One exercise by ear: P, the walk to the lowest point, R, C, Space, Enter, Menu",
                             "-o", "docs/exercise-spectrogram.png"], check=True, timeout=30)
    print("kept docs/exercise.ogg and docs/exercise-spectrogram.png")


def keep(recorder, span, line):
    """The series as a sound file and its spectrogram, for the README."""
    a, b = span
    piece = recorder.between(a, b)
    heard = sounds(piece, a)
    first = recorder.frame(heard[0][0]) - RATE // 20
    last = recorder.frame(heard[-1][0] + heard[-1][1]) + RATE // 20
    raw = os.path.join(SESSION, "series.raw")
    recorder.audio[first:last].astype("<i2").tofile(raw)
    common = ["sox", "-t", "raw", "-r", "48000", "-e", "signed", "-b", "16", "-c", "2", raw]
    subprocess.run(common + ["docs/series.ogg"], check=True, timeout=30)
    subprocess.run(common + ["-n", "remix", "1,2", "rate", "4k", "spectrogram", "-x", "800", "-y", "257", "-z", "80",
                             "-t", "P: " + " ".join(str(v) for v in line), "-o", "docs/series-spectrogram.png"],
                   check=True, timeout=30)
    print("kept docs/series.ogg and docs/series-spectrogram.png: values", line)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "check")
