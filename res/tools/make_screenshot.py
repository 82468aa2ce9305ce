#!/usr/bin/env python3
"""Takes the screenshot the AppStream metadata shows: the real program's main
window at its default size with the figure walking, caught in its widest
stride.

Usage, on a display of its own:
  xvfb-run -a -s "-screen 0 1280x1024x24" python3 res/tools/make_screenshot.py \\
      build/release/app/kinetrope shaders docs/screenshots/main-window.png

Starts the program with empty settings (the default look and layout), drives
it with real input (xdotool) and saves the window with ImageMagick's import.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

GREEN = (0, 255, 0)  # the Animate and Path Walk glyphs
BACKGROUND = (0, 77, 128)  # the view's clear colour


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=60).stdout.strip()


def wait_for_window(name, timeout=60.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name).split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    sys.exit(f"no window named {name!r} within {timeout} s")


def pixels(window):
    """Width, height and the RGB bytes of the window."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=60, check=True).stdout
    magic, size, depth, rest = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return width, height, rest


def stride(width, height, data):
    """How wide the figure's yellow spreads in the view, in pixels."""
    def pixel(x, y):
        i = (y * width + x) * 3
        return data[i], data[i + 1], data[i + 2]

    view_rows = [y for y in range(height)
                 if all(abs(a - b) <= 2 for a, b in zip(pixel(width - 8, y), BACKGROUND))]
    xs = [x for y in view_rows[::2] for x in range(0, width, 2)
          if pixel(x, y)[0] > 200 and pixel(x, y)[1] > 200 and pixel(x, y)[2] < 90]
    return max(xs) - min(xs) if xs else 0


def animate_button(width, height, data):
    """The leftmost green glyph of the toolbar: the Animate button."""
    for y in range(0, height // 4):
        for x in range(width):
            if tuple(data[(y * width + x) * 3:(y * width + x) * 3 + 3]) == GREEN:
                return x + 4, y + 4
    sys.exit("no Animate button on the toolbar")


def main():
    exe, shaders, out = sys.argv[1:4]
    config = tempfile.mkdtemp(prefix="kinetrope-screenshot-")
    env = dict(os.environ, XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([os.path.abspath(exe)], cwd=shaders, env=env)
    try:
        window = wait_for_window("Kinetrope")
        time.sleep(2.0)
        width, height, data = pixels(window)
        x, y = animate_button(width, height, data)
        run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")
        # Away from the toolbar, so that no button is hovered in the picture.
        run("xdotool", "mousemove", "--window", window, str(width // 2), str(height - 60))
        best, best_stride = None, -1
        with tempfile.TemporaryDirectory() as shots:
            for i in range(12):
                time.sleep(0.23)
                shot = os.path.join(shots, f"{i}.png")
                subprocess.run(["import", "-window", window, shot], check=True, timeout=60)
                converted = subprocess.run(["convert", shot, "-depth", "8", "ppm:-"], capture_output=True,
                                           check=True, timeout=60).stdout
                magic, size, depth, rest = converted.split(b"\n", 3)
                width, height = map(int, size.split())
                spread = stride(width, height, rest)
                if spread > best_stride:
                    best, best_stride = shot, spread
            if best_stride <= 0:
                sys.exit("the figure was not drawn")
            os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
            shutil.copyfile(best, out)
        print(f"{out}: {width} x {height}, the figure {best_stride} pixels wide")
    finally:
        program.terminate()
        program.wait(timeout=30)
        shutil.rmtree(config, ignore_errors=True)


if __name__ == "__main__":
    main()
