#!/usr/bin/env python3
"""End-to-end test of the customise button with a real pointer: clicked, its
menu's "Customize..." clicked, the dialog's Close clicked, the pointer back
over the view, the button is drawn as it was before the pointer came near it,
while the dialog is open and after it closed. (Only a real window system sends
the pointer's crossings as they happen around a menu and a dialog.)

Usage: CustomizeButtonTest.py <kinetrope executable> <folder with the shaders>
"""
import tempfile

from Support import (Program, Shot, arguments, changed, expect, held_still, new_window, run, run_test,
                     screen, toolbar_buttons, view_band, wait_for_geometry, wait_until, wait_until_gone,
                     window_geometry)


def changed_box(before, after, width):
    """The bounding box (left, top, right, bottom) of the pixels that differ."""
    stride = width * 3
    xs, ys = [], []
    for i in range(0, min(len(before), len(after)), 3):
        if before[i:i + 3] != after[i:i + 3]:
            xs.append((i % stride) // 3)
            ys.append(i // stride)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def main():
    exe, shaders = arguments()
    config = tempfile.mkdtemp(prefix="kinetrope-e2e-customize-button-")
    with Program(exe, shaders, config) as program:
        window = program.window
        run("xdotool", "windowmove", "--sync", window, "0", "0")
        wait_for_geometry(window, x=0, y=0)
        shot = Shot(window)
        view_top, view_bottom = view_band(shot)
        view = (shot.width // 2, (view_top + view_bottom) // 2)
        # The customise button follows Path Walk at the end of the toolbar.
        _, (path_walk_x, row_y) = toolbar_buttons(shot)
        button = (path_walk_x + 22, row_y)
        box = (button[0] - 14, button[1] - 12, 28, 24)

        run("xdotool", "mousemove", str(view[0]), str(view[1]))
        plain = held_still(lambda: screen(*box), "the customise button with the pointer away")
        run("xdotool", "mousemove", str(button[0]), str(button[1]))
        changed(lambda: screen(*box), plain, "the pointer over the customise button highlighting it")

        # Its menu opens below it; "Customize..." is the menu's last item.
        below = (0, view_top, shot.width, 200)
        closed = screen(*below)
        new_window(lambda: run("xdotool", "click", "1"), "the customise button's menu", popup=True)
        opened = held_still(lambda: screen(*below), "the customise button's menu")
        menu = changed_box(closed, opened, below[2])
        expect(menu is not None, "the customise button's menu does not open")
        left, _, right, bottom = menu
        run("xdotool", "mousemove", str((left + right) // 2), str(view_top + bottom - 10))
        # The item under the pointer lights up.
        changed(lambda: screen(*below), opened, "the menu's last item lighting up under the pointer")
        run("xdotool", "click", "1")
        dialog = program.wait_for_window("^Customize$")
        held_still(lambda: Shot(dialog).pixels, "the customisation dialog")

        # The pointer goes into the dialog: the button is plain again.
        x, y, w, h = window_geometry(dialog)
        run("xdotool", "mousemove", str(x + w // 2), str(y + h // 2))
        wait_until(lambda: screen(*box) == plain, "the customise button losing its highlight while the dialog is open")

        # The dialog's Close button sits in its bottom right corner.
        run("xdotool", "mousemove", str(x + w - 50), str(y + h - 25))
        run("xdotool", "click", "1")
        expect(wait_until_gone("^Customize$", 30.0), "the customisation dialog does not close with its Close button")
        run("xdotool", "mousemove", str(view[0]), str(view_bottom - 5))
        wait_until(lambda: screen(*box) == plain, "the customise button plain after the dialog closed")

        program.exit()
    print("The customise button let go of its highlight through its menu and the dialog.")


if __name__ == "__main__":
    run_test(main)
