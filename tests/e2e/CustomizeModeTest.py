#!/usr/bin/env python3
"""End-to-end test of customise mode with real input: while the
customisation dialog is open, Path Walk dragged off the toolbar without Alt
goes; a right-click on Animate opens the button's menu, which casts a shadow
on the screen beneath it, and its "Start Group" puts a separator before
Animate; after quitting and starting again the toolbar is as it was left.

Usage: CustomizeModeTest.py <kinetrope executable> <folder with the shaders>
"""
import tempfile
import time

from Support import (Program, Shot, arguments, click, column_groups, drag, expect, is_green, run, run_test, screen,
                     view_band, wait_for_window, wait_until_gone, window_geometry)

TIMEOUT = 10.0


def green_groups(window):
    """The x ranges of the green glyphs above the view, left to right."""
    shot = Shot(window)
    top, _ = view_band(shot)
    green = shot.points(is_green, 0, top)
    return [(g[0], g[-1]) for g in column_groups({x for x, _ in green})] if green else []


def wait_for_groups(window, test, what):
    """The glyph groups once `test` accepts them; fails after TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        groups = green_groups(window)
        if test(groups):
            return groups
        if time.monotonic() > deadline:
            raise AssertionError
        time.sleep(0.2)


def expect_groups(window, test, what):
    try:
        return wait_for_groups(window, test, what)
    except AssertionError:
        expect(False, f"{what}: the toolbar shows {green_groups(window)}")


def pixels(x, y, width, height):
    data = screen(x, y, width, height)
    return [[tuple(data[(row * width + col) * 3:(row * width + col) * 3 + 3]) for col in range(width)]
            for row in range(height)]


def changed_box(before, after):
    """The bounding box (left, top, right, bottom) of the pixels that differ."""
    xs, ys = [], []
    for y, (old, new) in enumerate(zip(before, after)):
        for x, (a, b) in enumerate(zip(old, new)):
            if a != b:
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def main():
    exe, shaders = arguments()
    config = tempfile.mkdtemp(prefix="kinetrope-e2e-customize-mode-")
    with Program(exe, shaders, config) as program:
        window = program.window
        wx, wy, width, height = window_geometry(window)
        shot = Shot(window)
        view_top, view_bottom = view_band(shot)
        groups = expect_groups(window, lambda g: len(g) == 2, "the Animate and Path Walk glyphs")
        (animate_left, animate_right), (walk_left, walk_right) = groups
        green = shot.points(is_green, 0, view_top)
        row_y = (min(y for _, y in green) + max(y for _, y in green)) // 2
        animate_x = (animate_left + animate_right) // 2
        walk_x = (walk_left + walk_right) // 2

        # The customise button follows Path Walk; its menu ends with
        # "Customize...". The dialog moves off the main window.
        click(window, walk_x + 22, row_y)
        time.sleep(0.7)
        run("xdotool", "key", "Up", "Return")
        dialog = wait_for_window("^Customize$", TIMEOUT)
        run("xdotool", "windowmove", dialog, str(wx + width + 20), "40")

        # A plain drag of Path Walk into the view takes it off the toolbar.
        drag((walk_x, row_y), (walk_x, (view_top + view_bottom) // 2), window, steps=5)
        expect_groups(window, lambda g: len(g) == 1 and g[0] == (animate_left, animate_right),
                      "Path Walk dragged into the view without Alt is not gone")

        # A right-click on Animate opens its menu at the pointer; the window
        # down to the end of the view is read before and after.
        area = (wx, wy, width, view_bottom)
        before = pixels(*area)
        run("xdotool", "mousemove", "--window", window, str(animate_x), str(row_y), "click", "3")
        deadline = time.monotonic() + TIMEOUT
        box = None
        while box is None or box[2] - box[0] < 40:
            expect(time.monotonic() < deadline, "a right-click on Animate opens no menu")
            time.sleep(0.2)
            after = pixels(*area)
            box = changed_box(before, after)
        time.sleep(0.5)
        after = pixels(*area)
        left, top, right, bottom = changed_box(before, after)
        # The right edge of what changed is the shadow: the pixels that were
        # there, darker, not the menu's own.
        darker = 0
        rows = range(top + 12, bottom - 12, 4)
        for y in rows:
            old, new = sum(before[y][right - 1]), sum(after[y][right - 1])
            if old > 60 and 0.45 * old <= new <= 0.9 * old:
                darker += 1
        expect(darker >= len(rows) * 3 // 4,
               f"no shadow right of the button menu: {darker} of {len(rows)} points are the screen darkened")

        # "Start Group" puts a separator before Animate, which moves right.
        run("xdotool", "key", "g")
        expect_groups(window, lambda g: len(g) == 1 and g[0][0] >= animate_left + 4,
                      "Start Group did not put a separator before Animate")
        grouped = green_groups(window)

        run("xdotool", "windowfocus", "--sync", dialog)
        run("xdotool", "key", "Escape")
        expect(wait_until_gone("^Customize$", TIMEOUT), "the customisation dialog does not close")
        program.exit()

    with Program(exe, shaders, config) as program:
        expect_groups(program.window, lambda g: g == grouped,
                      f"after a restart the toolbar is not as it was left ({grouped})")
        program.exit()
    print("In customise mode a plain drag took Path Walk off the toolbar, the button menu cast a shadow and its "
          "Start Group put a separator before Animate; both came back after a restart.")


if __name__ == "__main__":
    run_test(main)
