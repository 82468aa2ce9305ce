#!/usr/bin/env python3
"""End-to-end test of the menus in customise mode with real input: while the
customisation dialog is open, a click on "Control" in the menu bar shows
that menu in a window of its own that stays open; Path Walk, dragged out of
it into the view, leaves it (the window gets shorter by an item); the
keyboard opens no real menu meanwhile (a mnemonic shows its menu for
customisation, F10 does nothing); after quitting and starting again the
Control menu, opened from the keyboard, is shorter than it was by that item.

Usage: CustomizeMenusTest.py <kinetrope executable> <folder with the shaders>
"""
import tempfile
import time

from Support import (Program, Shot, arguments, click, close_menus, column_groups, expect, is_green, menus, open_menu,
                     run, run_test, new_window, view_band, wait_for_window, wait_until, wait_until_gone, window_geometry)

TIMEOUT = 30.0


def keys(*names):
    """Real key presses, to whichever window has the focus."""
    for name in names:
        run("xdotool", "key", "--delay", "120", name)


def control_menu(program):
    """Opens the Control menu from the keyboard (File, Edit, View, Control:
    three steps right) and returns its window."""
    run("xdotool", "windowfocus", "--sync", program.window)
    keys("F10", "Right", "Right", "Right")
    return open_menu(["Down"], "the Control menu")


def glyph_row(window):
    """The x ranges of the Animate and Path Walk glyphs on the toolbar and
    the y of their row."""
    def found():
        shot = Shot(window)
        top, _ = view_band(shot)
        green = shot.points(is_green, 0, top)
        if not green:
            return None
        groups = [(g[0], g[-1]) for g in column_groups({x for x, _ in green})]
        row = (min(y for _, y in green) + max(y for _, y in green)) // 2
        return (groups, row) if len(groups) == 2 else None
    return wait_until(found, "the Animate and Path Walk glyphs", TIMEOUT)


def main():
    exe, shaders = arguments()
    config = tempfile.mkdtemp(prefix="kinetrope-e2e-customize-menus-")
    with Program(exe, shaders, config) as program:
        window = program.window
        wx, wy, width, _ = window_geometry(window)
        menu = control_menu(program)
        mx, my, _, full_height = window_geometry(menu)
        close_menus()
        # The menu opened right below its title on the menu bar.
        title = (mx - wx + 12, my - wy - 6)

        # The customise button follows Path Walk; its menu ends with
        # "Customize...". The dialog moves off the main window.
        (_, (walk_left, walk_right)), row = glyph_row(window)
        click(window, (walk_left + walk_right) // 2 + 22, row)
        time.sleep(0.7)
        run("xdotool", "key", "Up", "Return")
        dialog = wait_for_window("^Customize$", TIMEOUT)
        run("xdotool", "windowmove", dialog, str(wx + width + 20), "40")

        shown = new_window(lambda: click(window, *title), "the Control menu shown for customisation")
        sx, sy, sw, sh = window_geometry(shown)
        expect(abs(sh - full_height) <= 4, f"the shown Control menu is {sh} high, the menu {full_height}")
        # Path Walk is its second and last item, in its lower half; dragged
        # into the middle of the view it leaves the menu.
        shot = Shot(window)
        view_top, view_bottom = view_band(shot)
        target = (wx + width // 2, wy + (view_top + view_bottom) // 2)
        start = (sx + sw // 2, sy + sh * 3 // 4)
        run("xdotool", "mousemove", str(start[0]), str(start[1]))
        run("xdotool", "mousedown", "1")
        for step in range(1, 8):
            run("xdotool", "mousemove", str(start[0] + (target[0] - start[0]) * step // 7),
                str(start[1] + (target[1] - start[1]) * step // 7))
            time.sleep(0.05)
        run("xdotool", "mouseup", "1")
        shorter = wait_until(lambda: window_geometry(shown)[3] < sh - 8, "Path Walk leaving the shown menu", TIMEOUT)
        expect(shorter, "the shown menu kept its height")

        # The keyboard opens no real menu while the dialog is open: a
        # mnemonic shows its menu for customisation (a window, no popup),
        # and F10 does nothing, so the keys that would walk from it to
        # Help, About run nothing. The File menu shown by the last mnemonic
        # comes after every key before it was handled.
        run("xdotool", "windowfocus", "--sync", window)
        new_window(lambda: keys("alt+h"), "the Help menu shown for customisation by its mnemonic")
        expect(not menus(), "Alt+H opened a real menu in customise mode")
        new_window(lambda: keys("F10", "Right", "Right", "Right", "Right", "Down", "Return", "alt+f"),
                   "the File menu shown for customisation by its mnemonic")
        expect(not menus(), "F10 or Alt+F opened a real menu in customise mode")
        about = run("xdotool", "search", "--onlyvisible", "--name", "About Kinetrope", check=False).split()
        expect(not about, "F10 and the keys after it chose Help, About in customise mode")

        run("xdotool", "windowfocus", "--sync", dialog)
        run("xdotool", "key", "Escape")
        expect(wait_until_gone("^Customize$", TIMEOUT), "the customisation dialog does not close")
        program.exit()

    with Program(exe, shaders, config) as program:
        menu = control_menu(program)
        height = window_geometry(menu)[3]
        close_menus()
        expect(height < full_height - 8,
               f"after a restart the Control menu is {height} high, as high as with Path Walk ({full_height})")
        program.exit()
    print("In customise mode Path Walk, dragged out of the Control menu shown for customisation, left it, and the "
          "menu was without it after a restart.")


if __name__ == "__main__":
    run_test(main)
