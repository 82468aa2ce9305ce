#!/usr/bin/env python3
"""End-to-end test of the menus in customise mode with real input: while the
customisation dialog is open, a click on "Control" in the menu bar shows
that menu in a window of its own that stays open; Path Walk, dragged out of
it into the view, leaves it (the window gets shorter by an item); the
keyboard opens no real menu meanwhile (a mnemonic shows its menu for
customisation, F10 does nothing); the toolbar's Animate button dragged into
the File menu shown for customisation becomes its item, and that menu's New
item dragged onto the toolbar becomes a button there; after
quitting and starting again the Control menu is shorter by Path Walk, and
the toolbar shows Path Walk without Animate, and the New button.

Usage: CustomizeMenusTest.py <kinetrope executable> <folder with the shaders>
"""
import tempfile
import time

from Support import (Program, Shot, arguments, click, close_menus, column_groups, drag, expect, is_green, menus,
                     open_menu, run, run_test, new_window, view_band, wait_for_window, wait_until, wait_until_gone,
                     window_geometry)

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


def glyph_groups(window):
    """The x ranges of the green glyphs on the toolbar; None while none show."""
    shot = Shot(window)
    top, _ = view_band(shot)
    green = shot.points(is_green, 0, top)
    if not green:
        return None
    return [(g[0], g[-1]) for g in column_groups({x for x, _ in green})]


def dark_pixels(window, left, row):
    """The pixels of the toolbar's row from x `left` on much darker than
    its light background: outlines of images, letters."""
    shot = Shot(window)
    return sum(1 for y in range(row - 7, row + 8) for x in range(left, shot.width)
               if sum(shot.at(x, y)) < 450)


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
        drag((sx + sw // 2, sy + sh * 3 // 4), target, steps=7)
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
        shown_file = new_window(lambda: keys("F10", "Right", "Right", "Right", "Right", "Down", "Return", "alt+f"),
                                "the File menu shown for customisation by its mnemonic")
        expect(not menus(), "F10 or Alt+F opened a real menu in customise mode")
        about = run("xdotool", "search", "--onlyvisible", "--name", "About Kinetrope", check=False).split()
        expect(not about, "F10 and the keys after it chose Help, About in customise mode")

        # The toolbar's Animate button, dragged into the File menu shown for
        # customisation, becomes its item there: the menu grows by an item
        # and the toolbar keeps one glyph.
        groups = glyph_groups(window)
        expect(groups and len(groups) == 2, f"the toolbar shows {groups} glyphs, not Animate and Path Walk")
        fx, fy, fw, fh = window_geometry(shown_file)
        drag((wx + (groups[0][0] + groups[0][1]) // 2, wy + row), (fx + fw // 2, fy + fh // 2), steps=7)
        expect(wait_until(lambda: window_geometry(shown_file)[3] > fh + 8, "Animate joining the File menu", TIMEOUT),
               "the File menu shown for customisation did not grow")
        expect(wait_until(lambda: len(glyph_groups(window) or [0, 0]) == 1, "one glyph on the toolbar",
                          TIMEOUT), "the toolbar kept its Animate button")
        # The File menu's first item, New, dragged onto the toolbar past its
        # last button, becomes a button there: new dark pixels of its image
        # right of Path Walk and the customise button.
        path_walk = glyph_groups(window)[0]
        letters = lambda: dark_pixels(window, path_walk[1] + 30, row)
        before = letters()
        fx, fy, fw, fh = window_geometry(shown_file)
        drag((fx + fw // 2, fy + 8), (wx + width - 60, wy + row), steps=7)
        expect(wait_until(lambda: window_geometry(shown_file)[3] < fh - 8, "New leaving the File menu", TIMEOUT),
               "the File menu shown for customisation kept New")
        expect(wait_until(lambda: letters() > before + 20, "the New button on the toolbar", TIMEOUT),
               "the New item did not become a toolbar button")

        run("xdotool", "windowfocus", "--sync", dialog)
        run("xdotool", "key", "Escape")
        expect(wait_until_gone("^Customize$", TIMEOUT), "the customisation dialog does not close")
        program.exit()

    with Program(exe, shaders, config) as program:
        groups = wait_until(lambda: glyph_groups(program.window), "the toolbar's glyphs", TIMEOUT)
        expect(len(groups) == 1, f"after a restart the toolbar shows {len(groups)} glyphs, not Path Walk alone")
        expect(dark_pixels(program.window, groups[0][1] + 30, row) > before + 20,
               "after a restart the toolbar is without its New button past Path Walk")
        menu = control_menu(program)
        height = window_geometry(menu)[3]
        close_menus()
        expect(height < full_height - 8,
               f"after a restart the Control menu is {height} high, as high as with Path Walk ({full_height})")
        program.exit()
    print("In customise mode Path Walk, dragged out of the Control menu shown for customisation, left it; Animate "
          "moved from the toolbar into the File menu, New from there onto the toolbar; all kept after a "
          "restart.")


if __name__ == "__main__":
    run_test(main)
