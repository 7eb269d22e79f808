#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Works the real window over AT-SPI, as assistive technology sees it, and
from the keyboard only, with xdotool.

  atspi.py check    checks the chart's points, the focus of the keyboard
                    cursor, what one judged press announces, a grid's
                    table and where things are said to be, in the screen's
                    pixels; exits 1 on the first fault
  atspi.py series   plays a whole one- and two-dimensional series and the
                    reveal, for a screen reader to listen to
  atspi.py click    clicks the seventh point, then presses Right
  atspi.py held     holds Space on Массив1, then presses it twice quickly,
                    then the same on a point; exits 1 unless that is one
                    task, then two, and one verdict, then two
  atspi.py exercise plays one one-dimensional exercise by the keys alone:
                    "Массив1", the ten points read, then the minimum and
                    the maximum stepped to and pressed
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

import netpbm


# What a key can change that assistive technology is told of.
CHANGES = ["object:state-changed:focused", "object:state-changed:showing", "object:children-changed"]


def send(name):
    subprocess.run(["xdotool", "key", name], check=True)


def key(*names, timeout=1.5):
    """Sends each key and waits until the window has told what it changed,
    or, for a key that changes nothing, until the timeout."""
    for name in names:
        listen(CHANGES, lambda name=name: send(name), seconds=timeout, settle=0.25)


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
                # Its one window, whatever assistive technology calls it.
                if app.childCount and app[0] is not None:
                    return app[0]
        time.sleep(0.1)
    sys.exit("the window is not on the accessibility bus")


def chart(frame):
    # A grid's chart is a table of its printed lines.
    return find(frame, lambda o: o.getRole() in (pyatspi.ROLE_CHART, pyatspi.ROLE_TABLE))


def points(frame):
    """The chart's points: (name, value, extents in screen coordinates)."""
    found = []
    for child in chart(frame):
        # The value comes first, before a comma or alone.
        sign, digits = re.match(r"(минус )?(\d+)(,|$)", child.name).groups()[:2]
        value = -int(digits) if sign else int(digits)
        found.append((child.name, value, child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
    return found


# Events are heard through one listener for the whole run: registering a
# listener makes the program ask the registry again which events to send,
# and a key pressed meanwhile can be lost.
_heard = None
_wait = {}


def _on(event):
    source = event.source
    # Of a child added or removed, the child's name: while it is still shown.
    name = source.name
    if event.type.startswith("object:children-changed"):
        name = answer(lambda: event.any_data.name)
    _heard.append((event.type, source.getRoleName(), name, event.detail1))
    if _wait.get("settle") is not None and _wait.get("stop") is None \
            and any(event.type.startswith(t) for t in _wait["types"]):
        _wait["stop"] = GLib.timeout_add(int(_wait["settle"] * 1000), pyatspi.Registry.stop)


def listen(types, act, seconds=2.0, settle=None):
    """Runs act() and gives the events of those types that follow it within
    the seconds, or, with settle, up to settle seconds after the first one."""
    global _heard
    if _heard is None:
        _heard = []
        # Name changes too, so that what this client keeps of a name is renewed.
        pyatspi.Registry.registerEventListener(_on, *CHANGES, "object:property-change:accessible-name")
    start = len(_heard)
    _wait.clear()
    _wait.update(types=types, settle=settle, stop=None)
    timers = []

    def run():
        act()
        timers.append(GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop))
        return False

    timers.append(GLib.timeout_add(50, run))
    pyatspi.Registry.start()
    for timer in timers + [_wait["stop"]]:
        if timer is not None and GLib.MainContext.default().find_source_by_id(timer):
            GLib.source_remove(timer)
    _wait.clear()
    return [e for e in _heard[start:] if any(e[0].startswith(t) for t in types)]


def send_all(*names):
    for name in names:
        send(name)
        time.sleep(0.15)


def notifications(events):
    """The texts of the notifications shown among the events."""
    return [name for kind, role, name, shown in events if role == "notification" and shown]


def answer(question):
    """What a question to the program gives, or None where it answers with an error."""
    try:
        return question()
    except Exception:
        return None


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def describe_focus(frame):
    owner = find(frame, lambda o: o is not frame and o.getState().contains(pyatspi.STATE_FOCUSED))
    return "%s %r" % (owner.getRoleName(), owner.name) if owner is not None else "nothing"


def until(test, what, seconds=5.0):
    """Waits for test() to hold, or fails saying what did not happen."""
    end = time.monotonic() + seconds
    while not test():
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.05)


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
        # In a row the name is the value; the place is the place in the list.
        if not re.fullmatch(r"(минус )?\d+", name) or chart(frame)[k].getIndexInParent() != k:
            fail("point %d is called %r, at %d in its list" % (k + 1, name, chart(frame)[k].getIndexInParent()))
        if not -100 <= value <= 100 or box.width <= 0 or box.height <= 0:
            fail("point %d: value %d, extents %s" % (k + 1, value, box))
    if not found[0][2].x < found[1][2].x < found[9][2].x:
        fail("the points do not stand left to right")
    focus = listen(["object:state-changed:focused"], lambda: send("Right"))
    if ("object:state-changed:focused", "list item", found[1][0], 1) not in focus:
        fail("Right did not focus the second point: %s" % focus)
    if not chart(frame)[1].getState().contains(pyatspi.STATE_FOCUSED):
        fail("the second point is not focused")
    said = listen(["object:state-changed:showing"], lambda: send("space"))
    verdicts = [name for kind, role, name, shown in said if role == "notification" and shown]
    if verdicts not in (["Верно"], ["Ошибка"]):
        fail("a judged press announced %s" % said)

    # "Очистить" leaves the bare axes: no points to list or step through,
    # and a screen reader that keeps the chart's children is told they went.
    key("Tab", "Tab", "Tab")
    changed = listen(["object:children-changed"], lambda: send("Return"))
    removed = [e for e in changed if e[0] == "object:children-changed:remove" and e[1] == "chart"]
    if len(removed) != 10 or len(changed) != len(removed):
        fail("Очистить told the chart's children changed as %s" % changed)
    key("shift+Tab", "shift+Tab", "shift+Tab")
    if chart(frame).childCount != 0:
        fail("%d points listed after Очистить" % chart(frame).childCount)
    # Space on nothing presses nothing and says so; the menu key still asks for the score.
    said = listen(["object:state-changed:showing"], lambda: send("space"))
    if notifications(said) != ["На графике нет точек"]:
        fail("Space on a bare chart announced %s" % said)
    # A miss between the first two slots, where no point can be, plots them
    # again, and they come as children added, at their places.
    box = chart(frame).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    changed = listen(["object:children-changed"], lambda: subprocess.run(
        ["xdotool", "mousemove", str(box.x + box.width // 20), str(box.y + box.height // 2), "click", "1"],
        check=True))
    # Qt 6.4 gives each child added the index of the end of the list.
    added = [e[2] for e in changed if e[0] == "object:children-changed:add" and e[1] == "chart"]
    until(lambda: chart(frame).childCount == 10, "the points are not listed again after a miss")
    if added != [name for name, _, _ in points(frame)]:
        fail("after a miss the chart told of its children as %s" % changed)
    # "Помощь Линии" plots the same points again: the task, which Очистить
    # took away, comes back and is said once, not at the second toggle; no
    # child comes or goes, and the cursor is where it was, on the second point.
    said = listen(["object:state-changed:showing", "object:children-changed"],
                  lambda: send_all("Tab", "Tab", "Tab", "Tab", "space", "space"), seconds=2.5)
    if notifications(said) != ["Одномерный массив из 10 чисел. Найдите на графике минимум и максимум"] \
            or any(e[0].startswith("object:children-changed") for e in said):
        fail("Помощь Линии, ticked and unticked, told %s" % said)
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")
    until(lambda: chart(frame)[1].getState().contains(pyatspi.STATE_FOCUSED),
          "after Помощь Линии the cursor is not on the second point (%s has the focus)" % describe_focus(frame))
    # A point's own action judges it: the lowest one is a right answer.
    values = [value for _, value, _ in points(frame)]
    lowest = chart(frame)[values.index(min(values))]
    said = listen(["object:state-changed:showing"], lambda: lowest.queryAction().doAction(0))
    if notifications(said) != ["Верно"]:
        fail("the lowest point's action announced %s" % said)

    # A click on a point takes the keyboard cursor there: the point clicked
    # has the focus, and the next Right goes on from it.
    box = points(frame)[6][2]
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1"],
                   check=True)
    until(lambda: chart(frame)[6].getState().contains(pyatspi.STATE_FOCUSED),
          "a click on the seventh point did not give it the focus (%s has it)" % describe_focus(frame))
    key("Right")
    until(lambda: chart(frame)[7].getState().contains(pyatspi.STATE_FOCUSED),
          "Right after a click on the seventh point did not go to the eighth (%s has it)" % describe_focus(frame))

    # "Проверка" is a push button whose Press works, and leads on to "MIN".
    key("Menu")
    check_label = find(frame, lambda o: o.name == "Проверка")
    if check_label is None or check_label.getRoleName() != "push button":
        fail("Проверка is %s" % (check_label and check_label.getRoleName()))
    actions = check_label.queryAction()
    names = [actions.getName(k) for k in range(actions.nActions)]
    if "Press" not in names:
        fail("Проверка has the actions %s" % names)
    actions.doAction(names.index("Press"))
    min_button = find(frame, lambda o: o.name == "Минимум" and o.getRoleName() == "push button")
    until(lambda: min_button.getState().contains(pyatspi.STATE_SHOWING)
          and min_button.getState().contains(pyatspi.STATE_FOCUSED), "after Проверка, MIN is not shown with the focus")

    # A new exercise reads out its own values, not the last one's, and a
    # point held from the last one is that point or none, never a new one.
    before = [name for name, _, _ in points(frame)]
    held = chart(frame)[9]
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Return")  # Массив1
    now = [name for name, _, _ in points(frame)]
    if now == before:
        fail("a new exercise lists the points of the last one")
    held_name = answer(lambda: held.name)
    if held_name not in (None, "", before[9]):
        fail("the tenth point held from the last exercise is now called %r" % held_name)
    if answer(lambda: held.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).width) not in (None, 0, -1):
        fail("the tenth point held from the last exercise has extents")
    said = listen(["object:state-changed:showing"], lambda: answer(lambda: held.queryAction().doAction(0)))
    if notifications(said):
        fail("the tenth point held from the last exercise was pressed: %s" % said)
    # Every point held through a few more new exercises stays its own point or none.
    tries = 0
    for _ in range(5):
        held = [(point, point.name) for point in chart(frame)]
        key("Return")  # Массив1, which keeps the focus
        for point, name in held:
            tries += 1
            if answer(lambda: point.name) not in (None, "", name):
                fail("a point held through a new exercise, %r, is now called %r" % (name, point.name))
    # A storm of questions about points gone, as a screen reader that walks
    # its cached tree asks them: each is answered as no point.
    gone = [point for point, _ in held]
    key("Return")
    storm = 0
    for _ in range(20):
        for point in gone:
            answer(lambda: point.name)
            answer(lambda: point.getState())
            answer(lambda: point.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            storm += 3
    table_said = check_table(frame)
    extents_said = check_extents(frame)
    print("AT-SPI: 10 points with names, places and values; the cursor's point has the focus;",
          "a judged press said %r; none listed after Очистить (10 children removed)," % verdicts[0],
          "where Space said \"На графике нет точек\"; all again after a miss (10 added, in order);",
          "Помощь Линии ticked and unticked said the task once and left the cursor on its point; a point's action judged it;",
          "a click on a point took the cursor there;",
          "Проверка is a push button whose Press leads to MIN; a new exercise lists its own points,",
          "and a point held from the last one is no point (its name: %r; %d more held, none another;" % (held_name, tries),
          "%d more questions about points gone);" % storm, table_said + ";", extents_said)


def check_extents(frame):
    """The window's extents are where the X server has it, a push button's
    are where a click presses it, and each point's middle is on its dot in
    a screenshot, at whatever scale the program runs."""
    def extents(obj):
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def near(a, b):
        return all(abs(p - q) <= 1 for p, q in zip(a, b))

    window_id = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                               capture_output=True, text=True, check=True).stdout.split()[0]
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window_id],
                           capture_output=True, text=True, check=True).stdout
    geometry = dict(line.split("=", 1) for line in shell.split())
    real = tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
    said = extents(frame)
    if not near(said, real):
        fail("the window is said to be at %s, the X server has it at %s" % (said, real))
    # Массив1 pressed by a click in the middle of its extents makes a new exercise.
    button = find(frame, lambda o: o.name == "Массив1" and o.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    bx, by, bw, bh = extents(button)
    before = [name for name, _, _ in points(frame)]
    subprocess.run(["xdotool", "mousemove", str(bx + bw // 2), str(by + bh // 2), "click", "1"], check=True)
    until(lambda: len(points(frame)) == 10 and [name for name, _, _ in points(frame)] != before,
          "a click in the middle of Массив1's extents %s made no new exercise" % ((bx, by, bw, bh),))
    # Every dot has the exercise's one colour at the middle of its point's extents.
    time.sleep(0.5)
    shot = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    width, _, pixels = netpbm.read(shot, b"P6")
    middles = [(box.x + box.width // 2, box.y + box.height // 2) for _, _, box in points(frame)]
    colours = [pixels[3 * (y * width + x):3 * (y * width + x) + 3] for x, y in middles]
    if len(set(colours)) != 1 or colours[0] == b"\xff\xff\xff":
        fail("the middles of the points' extents %s show the colours %s, not one dot colour" % (middles, colours))
    point = points(frame)[2][2]
    return ("the window said to be at (%d,%d) %d×%d, where the X server has it at (%d,%d) %d×%d; Массив1 at"
            " (%d,%d) %d×%d, where a click pressed it; point 3 at (%d,%d) %d×%d, and each point's middle on its dot"
            " (colour #%s)") % (said + real + (bx, by, bw, bh) + (point.x, point.y, point.width, point.height)
                                + (colours[0].hex(),))


def check_table(frame):
    """Массив2 makes the chart a table of 10 rows and 10 columns whose cells
    are the points of the printed lines; Массив1 makes it a list again,
    whose table interface, which a client asks for once, is one row.
    Starts and ends with the focus on Массив1."""
    key("Tab", "Return")  # Массив2
    until(lambda: chart(frame).childCount == 100, "Массив2 did not list 100 points")
    grid = chart(frame)
    if grid.getRole() != pyatspi.ROLE_TABLE:
        fail("a grid's chart is a %s, not a table" % grid.getRoleName())
    table = grid.queryTable()
    if (table.nRows, table.nColumns) != (10, 10):
        fail("a grid's table has %d rows and %d columns" % (table.nRows, table.nColumns))
    for row in range(10):
        for column in range(10):
            cell = table.getAccessibleAt(row, column)
            index = 10 * row + column
            if not re.fullmatch(r"(минус )?\d+, строка %d, столбец %d" % (row + 1, column + 1), cell.name):
                fail("the cell at row %d, column %d is called %r" % (row, column, cell.name))
            if cell.getRole() != pyatspi.ROLE_TABLE_CELL or cell.name != grid[index].name:
                fail("the cell at row %d, column %d is the %s %r" % (row, column, cell.getRoleName(), cell.name))
            if (table.getRowAtIndex(index), table.getColumnAtIndex(index), table.getIndexAt(row, column)) \
                    != (row, column, index):
                fail("child %d is in row %d, column %d, and (%d, %d) is child %d" % (
                    index, table.getRowAtIndex(index), table.getColumnAtIndex(index), row, column,
                    table.getIndexAt(row, column)))
    # The cell that the cursor is on is the one selected.
    key("shift+Tab", "shift+Tab", "Down", "Right")
    until(lambda: grid[11].getState().contains(pyatspi.STATE_FOCUSED),
          "Down and Right did not focus row 2, column 2 (%s has the focus)" % describe_focus(frame))
    if not table.isSelected(1, 1) or table.isSelected(0, 0):
        fail("the cursor's cell is not the one selected")
    key("Tab", "Return")  # Массив1
    until(lambda: chart(frame).childCount == 10, "Массив1 after Массив2 did not list 10 points")
    if chart(frame).getRole() != pyatspi.ROLE_CHART or chart(frame)[0].getRole() != pyatspi.ROLE_LIST_ITEM:
        fail("a line's chart is a %s of %s" % (chart(frame).getRoleName(), chart(frame)[0].getRoleName()))
    line = chart(frame).queryTable()
    if (line.nRows, line.nColumns) != (1, 10) or line.getAccessibleAt(0, 6).name != chart(frame)[6].name:
        fail("a line's chart answers as a table of %d rows and %d columns" % (line.nRows, line.nColumns))
    return ("Массив2 made the chart a table of 10 rows and 10 columns whose cells are the points, each in its row"
            " and column, the cursor's selected; Массив1 a chart of list items again, a table of one row")


def series():
    frame = window()

    def values():
        return [value for _, value, _ in points(frame)]

    def answer(count):
        """From the cursor's point: in a row of ten, every point read first;
        then two misses in a row, the minimum at its first place (in a row,
        twice, and "Помощь Линии" ticked and back to the chart, where the
        cursor stays) and the maximum, stepping as a pupil would."""
        if count == 10:
            key(*["Right"] * 9)
        found = values()
        def focused():
            return [k for k, point in enumerate(chart(frame)) if point.getState().contains(pyatspi.STATE_FOCUSED)]
        until(focused, "no point of the chart has the focus (%s has it)" % describe_focus(frame))
        here = focused()[0]
        low = found.index(min(found))
        high = max(k for k, v in enumerate(found) if v == max(found))
        other = next(k for k, v in enumerate(found) if v not in (min(found), max(found)))
        for target in (other, low, high):
            while count > 10 and here // 10 != target // 10:
                step = 10 if target > here else -10
                key("Down" if step > 0 else "Up")
                here += step
            while here != target:
                key("Right" if target > here else "Left")
                here += 1 if target > here else -1
            key("space", *(["space"] if target == other or (count == 10 and target == low) else []))
            if count == 10 and target == low:
                key("Tab", "Tab", "Tab", "Tab", "space", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab")

    # The tab order: the chart, Массив1, Массив2, Очистить, Помощь Линии,
    # Точки, MIN, MAX, Проверка, Вопросы; hidden ones are passed over.
    key("Tab", "Return")  # Массив1
    # Until the smallest value stands in two places, to press the first.
    for _ in range(40):
        if values().count(min(values())) > 1:
            break
        key("Return")
    key("shift+Tab")  # back to the chart
    answer(10)
    key("shift+Tab", "shift+Tab", "Return")  # Проверка, which leads on to MIN
    key("Return", "Tab", "Return")  # MIN, MAX
    key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "Return")  # Очистить
    key("shift+Tab", "shift+Tab", "shift+Tab", "Right", "Right", "space")  # the bare chart: nothing to step through or press
    key("F1")  # the chart's keys
    key("Tab", "Tab", "Return")  # Массив2
    key("shift+Tab", "shift+Tab")  # back to the chart
    answer(100)
    key("Menu")  # a grid's series never closes by itself: the score
    key("shift+Tab", "shift+Tab", "Return", "Tab", "Return")  # Проверка, then MAX


def exercise():
    """As many one-dimensional exercises as $EXERCISES says (5 unless given),
    each made from the chart and played by the keys alone: read the points
    from the first to the last, then go to the minimum and the maximum,
    nearer first, and press each."""
    frame = window()
    for _ in range(int(os.environ.get("EXERCISES", "5"))):
        key("Tab", "Return")  # Массив1
        key("shift+Tab")  # back to the chart, on the first point
        key(*["Right"] * 9)
        found = [value for _, value, _ in points(frame)]
        here = 9
        targets = sorted((found.index(min(found)), found.index(max(found))), key=lambda t: abs(t - here))
        for target in targets:
            while here != target:
                key("Right" if target > here else "Left")
                here += 1 if target > here else -1
            key("space")
        print("exercise: %s, minimum at point %d, maximum at point %d" % (
            found, found.index(min(found)) + 1, found.index(max(found)) + 1), file=sys.stderr)


def held():
    """Space held on a point for a second and a half: one verdict, whatever
    the X server repeats meanwhile; then two quick presses: two. The same
    on Массив1, whose click says the task: once, then twice."""
    frame = window()

    def hold_then_twice():
        said = listen(["object:state-changed:showing"], lambda: subprocess.run(
            ["sh", "-c", "xdotool keydown space; sleep 1.5; xdotool keyup space"], check=True), seconds=3.0)
        held_said = notifications(said)
        said = listen(["object:state-changed:showing"], lambda: subprocess.run(
            ["xdotool", "key", "--delay", "40", "space", "space"], check=True), seconds=2.0)
        return held_said, notifications(said)

    key("Tab", "Return")  # Массив1
    tasks, two_tasks = hold_then_twice()
    key("shift+Tab")  # back to the chart, on the first point
    once, twice = hold_then_twice()
    print("held: Space held 1.5 s on Массив1 said %s; two quick presses said %s" % (tasks, two_tasks))
    print("held: Space held 1.5 s on a point said %s; two quick presses said %s" % (once, twice))
    if len(tasks) != 1 or len(two_tasks) != 2:
        fail("a held Space on Массив1 is not one click, or two quick presses not two")
    if len(once) != 1 or len(twice) != 2:
        fail("a held Space is not one press, or two quick presses not two")


def click():
    """A click on the seventh point, then Right: the screen reader goes on from it."""
    frame = window()
    key("Tab", "Return")  # Массив1
    key("shift+Tab")  # back to the chart, on the first point
    box = points(frame)[6][2]
    listen(["object:state-changed:focused"], lambda: subprocess.run(
        ["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1"],
        check=True), settle=0.5)
    key("Right")


def place():
    """The third point, then the screen reader's own "where am I" (the
    keypad's Enter): it gives the place in the row that the name leaves out."""
    window()
    key("Tab", "Return")  # Массив1
    key("shift+Tab")  # back to the chart, on the first point
    key("Right", "Right")
    key("KP_Enter")


if __name__ == "__main__":
    {"check": check, "series": series, "exercise": exercise, "held": held, "click": click, "place": place}[sys.argv[1] if len(sys.argv) > 1 else "check"]()
