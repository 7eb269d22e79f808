#!/usr/bin/python3
"""Works the real window over AT-SPI, as assistive technology sees it, and
from the keyboard only, with xdotool.

  atspi.py check    checks the chart's points, the focus of the keyboard
                    cursor and what one judged press announces; exits 1 on
                    the first fault
  atspi.py series   plays a whole one- and two-dimensional series and the
                    reveal, for a screen reader to listen to
"""
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def key(*names, wait=0.7):
    for name in names:
        subprocess.run(["xdotool", "key", name], check=True)
        time.sleep(wait)


def find(root, test, depth=0):
    if test(root):
        return root
    if depth > 12:
        return None
    for child in root:
        if child is not None:
            found = find(child, test, depth + 1)
            if found is not None:
                return found
    return None


def window():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "minmax-trainer":
                frame = find(app, lambda o: o.name == "Form1")
                if frame is not None:
                    return frame
        time.sleep(0.1)
    sys.exit("the window is not on the accessibility bus")


def chart(frame):
    return find(frame, lambda o: o.getRole() == pyatspi.ROLE_CHART)


def points(frame):
    """The chart's points: (name, value, extents in screen coordinates)."""
    found = []
    for child in chart(frame):
        value = int(child.name.rsplit(": ", 1)[1].replace("\u2212", "-"))
        found.append((child.name, value, child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
    return found


def listen(types, act, seconds=2.0):
    """Runs act() and gives the events of those types that follow it."""
    heard = []

    def on(event):
        source = event.source
        heard.append((event.type, source.getRoleName(), source.name, event.detail1))

    pyatspi.Registry.registerEventListener(on, *types)

    def run():
        act()
        GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
        return False

    GLib.timeout_add(200, run)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on, *types)
    return heard


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check():
    frame = window()
    if chart(frame) is None:
        fail("no chart among the window's objects")
    if chart(frame).childCount != 0:
        fail("points before any exercise")
    # Tab from the chart to "Массив1", Enter; back to the chart with Shift+Tab.
    key("Tab", "Return", "shift+Tab")
    found = points(frame)
    if len(found) != 10:
        fail("%d points after Массив1" % len(found))
    for k, (name, value, box) in enumerate(found):
        if not re.fullmatch(r"Точка %d из 10: \u2212?\d+" % (k + 1), name):
            fail("point %d is called %r" % (k + 1, name))
        if not -100 <= value <= 100 or box.width <= 0 or box.height <= 0:
            fail("point %d: value %d, extents %s" % (k + 1, value, box))
    if not found[0][2].x < found[1][2].x < found[9][2].x:
        fail("the points do not stand left to right")
    focus = listen(["object:state-changed:focused"], lambda: key("Right"))
    if ("object:state-changed:focused", "list item", found[1][0], 1) not in focus:
        fail("Right did not focus the second point: %s" % focus)
    if not chart(frame)[1].getState().contains(pyatspi.STATE_FOCUSED):
        fail("the second point is not focused")
    said = listen(["object:state-changed:showing"], lambda: key("space"))
    verdicts = [name for kind, role, name, shown in said if role == "notification" and shown]
    if verdicts not in (["Верно"], ["Ошибка"]):
        fail("a judged press announced %s" % said)
    print("AT-SPI: 10 points with names, places and values; the cursor's point has the focus;",
          "a judged press said %r" % verdicts[0])


def series():
    frame = window()

    def answer(count):
        """From the chart's first point: two misses in a row, then the
        minimum and the maximum, stepping as a pupil would."""
        values = [value for _, value, _ in points(frame)]
        here = next(k for k, point in enumerate(chart(frame)) if point.getState().contains(pyatspi.STATE_FOCUSED))
        low = max(k for k, v in enumerate(values) if v == min(values))
        high = max(k for k, v in enumerate(values) if v == max(values))
        other = next(k for k, v in enumerate(values) if v not in (min(values), max(values)))
        for target in (other, low, high):
            while count > 10 and here // 10 != target // 10:
                step = 10 if target > here else -10
                key("Down" if step > 0 else "Up")
                here += step
            while here != target:
                key("Right" if target > here else "Left")
                here += 1 if target > here else -1
            key("space", *(["space"] if target == other else []))

    # The tab order: the chart, Массив1, Массив2, Очистить, Помощь Линии,
    # Точки, MIN, MAX, Проверка, Вопросы; hidden ones are passed over.
    key("Tab", "Return", "shift+Tab", wait=1.0)  # Массив1, and back to the chart
    answer(10)
    key("shift+Tab", "shift+Tab", "Return", wait=1.0)  # Проверка
    key("shift+Tab", "Return", "shift+Tab", "Return", wait=1.0)  # MAX, MIN
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Return", wait=1.0)  # Массив2
    key("shift+Tab", "shift+Tab", wait=1.0)  # back to the chart
    answer(100)
    key("Menu", wait=1.0)  # a grid's series never closes by itself: the score
    key("shift+Tab", "shift+Tab", "Return", "shift+Tab", "Return", wait=1.5)  # Проверка, MAX


if __name__ == "__main__":
    {"check": check, "series": series}[sys.argv[1] if len(sys.argv) > 1 else "check"]()
