"""Floating bars with a real pointer and keyboard: the Standard toolbar and
the menu bar, dragged off their dock by their grippers, float with a caption
on top that carries the bar's name; a double click on the caption docks the
bar back where it was. The close button of the
caption hides the toolbar, and View, Toolbars and Docking Windows shows it
again. A bar left floating comes back floating at the next start, with its
caption within reach, and docks on a double click there too, back in its own
row below the menu bar rather than beside it."""
import tempfile
import time

import Support
from Support import (Program, Shot, case, drag, expect, is_green, run, run_test, toolbar_buttons, wait_until_gone,
                      window_geometry)

CONDITION_TIMEOUT = 15.0


def until(condition, timeout=CONDITION_TIMEOUT):
    """Polls condition until it gives a true value, which it returns; None
    when the time is up."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > deadline:
            return value or None
        time.sleep(0.2)


def docked_buttons(program):
    """The Animate and Path Walk glyphs above the view, or None."""
    try:
        return toolbar_buttons(Shot(program.window))
    except Support.Failure:
        return None


def placed_windows(name):
    """The caption and the bar of a floating bar named `name`, each with its
    geometry: its two visible windows of that name, once one of them sits
    right on top of the other, as wide as it: that one is the caption. None
    until then: while the program places the two, the caption may still
    stand where the bar is going, and which is which cannot be told by which
    is higher."""
    ids = run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$", check=False).split()
    if len(ids) != 2:
        return None
    try:
        placed = [(window, window_geometry(window)) for window in ids]
    except Support.Failure:
        return None  # one of them went while it was looked at
    for caption, bar in (placed, placed[::-1]):
        if on_top(caption[1], bar[1]):
            return caption, bar
    return None


def floating_windows(name):
    """The caption and the bar of a floating bar named `name` (see
    placed_windows), or None."""
    placed = placed_windows(name)
    return placed and (placed[0][0], placed[1][0])


def on_top(upper, lower):
    """Whether the window of geometry upper sits right on top of the one of
    geometry lower, as wide as it."""
    ux, uy, uwidth, uheight = upper
    lx, ly, lwidth, _ = lower
    return (ux, uwidth) == (lx, lwidth) and abs(uy + uheight - ly) <= 1


def expect_caption(caption, bar, name):
    """The caption stays right on top of the bar, as wide as it, a band of
    one colour; the toolbar's green glyphs are in the bar below it."""
    placed, below = window_geometry(caption), window_geometry(bar)
    expect(on_top(placed, below), f"the caption {placed} is not on top of the bar {below}")
    cheight = placed[3]
    expect(10 <= cheight <= 40, f"the caption is {cheight} pixels high")
    shot = Shot(caption)
    colours = {}
    for x in range(1, shot.width - 30):
        colour = shot.at(x, 1)
        colours[colour] = colours.get(colour, 0) + 1
    band, count = max(colours.items(), key=lambda item: item[1])
    expect(count > (shot.width - 31) * 0.9, f"the caption's top row is not one colour: {len(colours)} colours")
    text = [x for x in range(1, shot.width // 2) for y in range(2, cheight - 2)
            if sum(abs(a - b) for a, b in zip(shot.at(x, y), band)) > 150]
    expect(text, f"the caption of the {name} shows no title")
    if name == "Standard":
        expect(Shot(bar).points(is_green), "the floating toolbar shows no Animate or Path Walk glyph")


def float_bar(program, name, grip):
    """Drags the bar's gripper into the view; the caption and the bar once
    the bar has come to rest under the pointer, holding its gripper where
    the drag ended: a busy program may still be working through the drag's
    motions when the two first stand right."""
    wx, wy, width, height = window_geometry(program.window)
    end = (width // 2, height // 2)
    drag(grip, end, program.window)
    pointer = (wx + end[0], wy + end[1])
    seen = []

    def at_rest():
        placed = placed_windows(name)
        still = seen == [placed]
        seen[:] = [placed]
        if not placed:
            return None
        (caption, _), (bar, (bx, by, bwidth, bheight)) = placed
        under = bx <= pointer[0] < bx + bwidth and by <= pointer[1] < by + bheight
        return (caption, bar) if under and still else None

    windows = until(at_rest)
    expect(windows, f"no caption on top of a bar named {name!r} at rest under the pointer at {pointer} after "
                    f"dragging its gripper into the view; last seen: {seen}")
    return windows


def dock_back(program, name, caption):
    run("xdotool", "mousemove", "--window", caption, "30", "5", "click", "--repeat", "2", "--delay", "80", "1")
    expect(wait_until_gone(f"^{name}$", CONDITION_TIMEOUT),
           f"the {name} still floats after a double click on its caption")


def expect_in_its_row(program, toolbar_row):
    """The toolbar's glyphs are back in the row they were in at start."""
    # The floating window goes before the dock has laid the bar out again:
    # for a moment the toolbar may stand in the menu bar's row. Wait for
    # the rows as they were.
    seen = []

    def back_in_its_row():
        docked = docked_buttons(program)
        seen[:] = [docked]
        return docked and abs(docked[0][1] - toolbar_row) <= 2

    if not until(back_in_its_row):
        expect(seen[0], "the toolbar's glyphs are not above the view after the bar docked back")
        expect(False, f"the toolbar is back in another row: glyphs at y {seen[0][0][1]}, were at {toolbar_row}")


def main():
    exe, folder = Support.arguments()
    with tempfile.TemporaryDirectory() as config, Program(exe, folder, config) as program:
        buttons = until(lambda: docked_buttons(program))
        expect(buttons, "the toolbar is not docked above the view at start")
        toolbar_row = buttons[0][1]
        # The grippers are at the left end of each bar; the menu bar is the
        # top row of the window, the toolbar the row of its glyphs.
        cases = [("Standard", (5, toolbar_row)), ("Menu Bar", (5, 8))]
        for bar, grip in cases:
            with case(f"{bar}: float and dock back"):
                caption, floating = float_bar(program, bar, grip)
                expect_caption(caption, floating, bar)
                dock_back(program, bar, caption)
                expect_in_its_row(program, toolbar_row)

        with case("Standard: close and show again"):
            caption, _ = float_bar(program, "Standard", (5, toolbar_row))
            _, _, width, height = window_geometry(caption)
            run("xdotool", "mousemove", "--window", caption, str(width - 9), str(height // 2), "click", "1")
            expect(wait_until_gone("^Standard$", CONDITION_TIMEOUT), "the close button did not hide the toolbar")
            expect(docked_buttons(program) is None, "the closed toolbar shows above the view")
            run("xdotool", "windowfocus", "--sync", program.window)
            for key in ("alt+v", "t", "Down", "Return"):
                run("xdotool", "key", "--delay", "120", key)
            windows = until(lambda: floating_windows("Standard"))
            expect(windows, "View, Toolbars and Docking Windows, Standard did not show the toolbar again")
            dock_back(program, "Standard", windows[0])
            expect(until(lambda: docked_buttons(program)), "the toolbar did not dock back after it was shown again")

        with case("Standard: left floating"):
            float_bar(program, "Standard", (5, toolbar_row))
            program.exit()
            with Program(exe, folder, config) as again:
                windows = until(lambda: floating_windows("Standard"))
                expect(windows, "the toolbar left floating does not float at the next start")
                expect_caption(*windows, "Standard")
                dock_back(again, "Standard", windows[0])
                expect_in_its_row(again, toolbar_row)
                again.exit()


if __name__ == "__main__":
    run_test(main)
