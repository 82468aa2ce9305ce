#!/usr/bin/env python3
"""Makes the documentation's pictures from the real program: the contact sheet
of the application looks (docs/looks/contact-sheet.png), the README's
screenshot (docs/kinetrope.png) and the screenshot the AppStream metadata
shows (docs/screenshots/main-window.png).

For each look the program starts with that look stored in its settings (the
way a user's look comes back, and the only way to the Windows 7 look), sets
the figure walking with the toolbar's "Animate" button and opens the
"Control" menu; the window with its open menu is the look's picture. The
README's screenshot and the AppStream screenshot are the program as it first
starts (no settings: the default look and layout, 800 x 600), walking; the
AppStream one is caught in the figure's widest stride.

It runs on a virtual display of its own (Xvfb), so the pictures do not
depend on the desktop it is started from, and it checks every capture: the
figure is drawn and the menu is open. The program runs with the Vulkan
validation layer and any message from it is a failure. The program is driven
with the end-to-end tests' support (tests/e2e/Support.py).

Usage: docs_screenshots.py <kinetrope executable> [<output folder>]
The output folder defaults to the repository's docs/ folder. Needs Xvfb,
xdotool, ImageMagick and the validation layer (installed by
scripts/install-deps.sh).
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from Support import (Failure, Program, Shot, case, close_display, expect, is_green, is_yellow, own_display, run,
                     view_band)

SHADERS = os.path.join(ROOT, "shaders")
SETTINGS = os.path.join("Local AppWizard-Generated Applications", "Kinetrope.conf")
SCREEN = "1280x1024x24"

# The looks as the View menu names them, by their command ids; Windows 7 has
# no menu item.
LOOKS = [
    (205, "Windows 2000"),
    (206, "Office XP"),
    (207, "Windows XP"),
    (208, "Office 2003"),
    (209, "Visual Studio 2005"),
    (210, "Visual Studio 2008"),
    (215, "Office 2007, Blue Style"),
    (216, "Office 2007, Black Style"),
    (217, "Office 2007, Silver Style"),
    (218, "Office 2007, Aqua Style"),
    (219, "Windows 7"),
]
TILE = (560, 400)
SCREENSHOT = (800, 600)  # the main window's default size, as the AppStream metadata states
STRIDE_CAPTURES = 12


@contextlib.contextmanager
def started(exe, config, look, size):
    """The program with `look` stored in its settings (None: no settings at
    all), its window at the top-left corner in `size` and the pointer away
    from it; File, Exit ends it."""
    os.makedirs(config, exist_ok=True)
    if look is not None:
        settings = os.path.join(config, SETTINGS)
        os.makedirs(os.path.dirname(settings), exist_ok=True)
        with open(settings, "w") as stored:
            stored.write(f"[Workspace]\nApplicationLook={look}\n")
    with Program(exe, SHADERS, config) as program:
        run("xdotool", "windowmove", "--sync", program.window, "0", "0")
        run("xdotool", "windowsize", "--sync", program.window, str(size[0]), str(size[1]))
        pointer_away()
        time.sleep(2.0)
        yield program
        program.exit()


def pointer_away():
    run("xdotool", "mousemove", "1270", "1010")


def picture(size):
    """The window at the top-left corner with whatever menu it has open."""
    return Shot.of_screen(0, 0, *size)


def save(shot, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    subprocess.run(["convert", "-size", f"{shot.width}x{shot.height}", "-depth", "8", "rgb:-", "-strip", path],
                   input=shot.pixels, timeout=60, check=True)


def expect_figure(shot):
    yellow = len(shot.points(is_yellow))
    expect(yellow >= 100, f"the figure is not drawn ({yellow} yellow pixels)")


def animate(size):
    """Clicks "Animate": the green triangle, the left one of the two green
    images on the toolbar."""
    green = picture(size).points(is_green, 0, 120)
    expect(green, "no Animate image on the toolbar")
    left = min(x for x, _ in green)
    triangle = [(x, y) for x, y in green if x < left + 14]
    x = sum(x for x, _ in triangle) // len(triangle)
    y = sum(y for _, y in triangle) // len(triangle)
    run("xdotool", "mousemove", str(x), str(y), "click", "1")
    pointer_away()
    time.sleep(1.5)


def open_control_menu(program):
    """Opens "Control" (it has no mnemonic) from "Help", the menu to its
    right, and points at "Path Walk", so "Animate" shows its own state."""
    run("xdotool", "windowfocus", "--sync", program.window)
    run("xdotool", "key", "--window", program.window, "alt+h")
    time.sleep(0.8)
    run("xdotool", "key", "Left")
    time.sleep(0.8)
    run("xdotool", "key", "Down")
    time.sleep(0.8)


def close_menus():
    run("xdotool", "key", "Escape")
    time.sleep(0.3)
    run("xdotool", "key", "Escape")
    time.sleep(0.3)


def look_picture(exe, config, look, path):
    """The look's window, walking, with its Control menu open, saved to path;
    the bars' pixels are returned for comparison with the other looks."""
    with case(f"look {look}"), started(exe, config, look, TILE) as program:
        animate(TILE)
        walking = picture(TILE)
        expect_figure(walking)
        open_control_menu(program)
        menu = picture(TILE)
        # The menu shows Animate's and Path Walk's images beside the toolbar's.
        expect(len(menu.points(is_green)) >= 1.5 * len(walking.points(is_green)), "the Control menu did not open")
        save(menu, path)
        close_menus()
        return walking.pixels[:walking.width * 3 * 60]


def stride(shot):
    """How wide the figure's yellow spreads in the view, in pixels."""
    top, bottom = view_band(shot)
    xs = [x for x, _ in shot.points(is_yellow, top, bottom)]
    return max(xs) - min(xs) if xs else 0


def first_start_pictures(exe, config, readme_path, appstream_path):
    """The program as it first starts, walking: the README's screenshot at
    once, the AppStream screenshot in the widest stride of a dozen captures."""
    with case("first start"), started(exe, config, None, SCREENSHOT) as program:
        animate(SCREENSHOT)
        walking = picture(SCREENSHOT)
        expect_figure(walking)
        save(walking, readme_path)
        captures = []
        for _ in range(STRIDE_CAPTURES):
            time.sleep(0.23)
            captures.append(picture(SCREENSHOT))
        widest = max(captures, key=stride)
        expect_figure(widest)
        save(widest, appstream_path)


def contact_sheet(tiles, path):
    args = ["montage"]
    for (look, name), tile in zip(LOOKS, tiles):
        args += ["-label", name, tile]
    args += ["-tile", "3x", "-geometry", "+12+8", "-background", "#505050", "-fill", "white",
             "-font", "DejaVu-Sans-Bold", "-pointsize", "15", "-strip", path]
    subprocess.run(args, timeout=120, check=True)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    exe = os.path.abspath(sys.argv[1])
    out = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else os.path.join(ROOT, "docs")
    sheet = os.path.join(out, "looks", "contact-sheet.png")
    readme = os.path.join(out, "kinetrope.png")
    appstream = os.path.join(out, "screenshots", "main-window.png")
    work = tempfile.mkdtemp(prefix="kinetrope-docs-")
    try:
        own_display(SCREEN)
        tiles, bars = [], []
        for look, name in LOOKS:
            tile = os.path.join(work, f"look-{look}.png")
            bars.append(look_picture(exe, os.path.join(work, f"config-{look}"), look, tile))
            tiles.append(tile)
            print(f"{name}: done")
        # Every look must show: two identical captures mean a look did not apply.
        for i in range(len(LOOKS)):
            for j in range(i + 1, len(LOOKS)):
                expect(bars[i] != bars[j], f"{LOOKS[i][1]} and {LOOKS[j][1]} look the same")
        os.makedirs(os.path.dirname(sheet), exist_ok=True)
        contact_sheet(tiles, sheet)
        first_start_pictures(exe, os.path.join(work, "config-first-start"), readme, appstream)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        close_display()
        shutil.rmtree(work, ignore_errors=True)
    print(f"Wrote {sheet}, {readme} and {appstream}")


if __name__ == "__main__":
    main()
