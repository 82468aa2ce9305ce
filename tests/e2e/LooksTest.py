#!/usr/bin/env python3
"""End-to-end test of the application look: chooses a look through the View
menu with real input, quits, starts the program again and finds the look
back, in the bars and in the menus. (The radio marks themselves are checked
item by item by the shell tests.)

Usage: LooksTest.py <kinetrope executable> <folder with the shaders>
"""
import configparser
import os
import tempfile

from Support import (Program, arguments, changed, close_menus, expect, held_still, menus, run, run_test, screen,
                     wait_for_geometry, wait_until)

SETTINGS = os.path.join("Local AppWizard-Generated Applications", "Kinetrope.conf")
BARS = (0, 0, 600, 56)   # the menu bar and the toolbar
MENU = (0, 0, 420, 260)  # the View menu and its Application Look submenu


def row_difference(row_a, row_b, dx):
    """Pixels that differ between two rows when row_b is moved dx pixels right."""
    count = 0
    width = len(row_a) // 3
    for x in range(width):
        xa = x - dx
        if 0 <= xa < width and row_a[xa * 3:xa * 3 + 3] != row_b[x * 3:x * 3 + 3]:
            count += 1
    return count


def differing(a, b, width, shift=2):
    """Pixels of b that differ from a, each row of b compared with the best of
    the rows of a up to `shift` pixels away in either direction: bars laid out
    a pixel or two apart still count as drawn alike."""
    stride = width * 3
    rows = min(len(a), len(b)) // stride
    total = 0
    for y in range(rows):
        row_b = b[y * stride:(y + 1) * stride]
        best = width
        for dy in range(-shift, shift + 1):
            if 0 <= y + dy < rows:
                row_a = a[(y + dy) * stride:(y + dy + 1) * stride]
                for dx in range(-shift, shift + 1):
                    best = min(best, row_difference(row_a, row_b, dx))
                    if best == 0:
                        break
            if best == 0:
                break
        total += best
    return total


def bars():
    """The menu bar and toolbar, where the look shows most, once drawn."""
    return held_still(lambda: screen(*BARS), "the bars")


def look_menu(program):
    """The View menu with its Application Look submenu open, once drawn."""
    program.menu(["alt+v", "a"])
    return held_still(lambda: screen(*MENU), "the Application Look menu")


def to_corner(program):
    """Moves the main window to the top left corner, where the regions above are."""
    run("xdotool", "windowmove", "--sync", program.window, "0", "0")
    wait_for_geometry(program.window, x=0, y=0)


def stored_look(config):
    parser = configparser.ConfigParser()
    parser.read(os.path.join(config, SETTINGS))
    return parser.get("Workspace", "ApplicationLook", fallback=None)


def main():
    exe, shaders = arguments()
    config = tempfile.mkdtemp(prefix="kinetrope-looks-")

    with Program(exe, shaders, config) as first:
        to_corner(first)
        wait_until(lambda: stored_look(config) == "210",
                   lambda: f"the default look written at start (the settings say {stored_look(config)})")
        default_bars = bars()
        default_menu = look_menu(first)
        # "Office 200&3" in the open Application Look submenu; the menus close.
        run("xdotool", "key", "3")
        wait_until(lambda: not menus(), "the menus closing after a look was chosen")
        changed(lambda: screen(*BARS), default_bars, "the bars changing after a look was chosen")
        chosen_bars = bars()
        expect(differing(default_bars, chosen_bars, BARS[2]) > 500, "choosing Office 2003 does not change the bars")
        chosen_menu = look_menu(first)
        expect(differing(default_menu, chosen_menu, MENU[2]) > 500, "the menus look the same after choosing a look")
        close_menus()
        first.exit()
    expect(stored_look(config) == "208", f"the chosen look is not stored ({stored_look(config)})")

    with Program(exe, shaders, config) as second:
        to_corner(second)
        # The restarted bars are far closer to the chosen look than to the
        # default one; a pixel or two of layout may differ.
        again = bars()
        to_chosen = differing(chosen_bars, again, BARS[2])
        to_default = differing(default_bars, again, BARS[2])
        expect(to_chosen * 5 < to_default,
               f"the bars do not come back in the chosen look ({to_chosen} pixels differ from it, "
               f"{to_default} from the default look)")
        menu_again = look_menu(second)
        to_chosen = differing(chosen_menu, menu_again, MENU[2])
        to_default = differing(default_menu, menu_again, MENU[2])
        expect(to_chosen * 5 < to_default,
               f"the look menu does not come back ({to_chosen} pixels differ from the chosen "
               f"look's, {to_default} from the default one's)")
        close_menus()
        second.exit()
    print("The chosen look was stored and came back after a restart.")


if __name__ == "__main__":
    run_test(main)
