#!/usr/bin/env python3
"""Makes the documentation's pictures from the real program: the contact sheet
of the application looks (docs/looks/contact-sheet.png) and the README's
screenshot (docs/kinetrope.png).

For each look the program starts with that look stored in its settings (the
way a user's look comes back, and the only way to the Windows 7 look), sets
the figure walking with the toolbar's "Animate" button and opens the
"Control" menu; the window with its open menu is the look's picture. The
README's screenshot is the default look, walking, at 800 x 600.

It runs on a virtual display of its own (xvfb-run), so the pictures do not
depend on the desktop it is started from, and it checks every capture: the
figure is drawn and the menu is open. With KINETROPE_VALIDATION=1 the program
runs with the Vulkan validation layer and any message from it is a failure.

Usage: docs_screenshots.py <kinetrope executable> [<output folder>]
The output folder defaults to the repository's docs/ folder. Needs xvfb-run,
xdotool and ImageMagick (installed by scripts/install-deps.sh).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHADERS = os.path.join(ROOT, "shaders")
SETTINGS = os.path.join("Local AppWizard-Generated Applications", "Kinetrope.conf")
SCREEN = "1280x1024x24"
ON_OWN_DISPLAY = "KINETROPE_DOCS_DISPLAY"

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
DEFAULT_LOOK = 210
TILE = (560, 400)
SCREENSHOT = (800, 600)
GREEN = (0, 255, 0)  # the Animate and Path Walk images
STARTUP_TIMEOUT = 60.0


class Failure(Exception):
    pass


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout.strip()


def wait_for_window(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    raise Failure(f"no window named {name!r} within {timeout} s")


class Picture:
    """A rectangle of the screen at the top-left corner, as RGB rows."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = subprocess.run(
            ["import", "-window", "root", "-crop", f"{width}x{height}+0+0", "-depth", "8", "rgb:-"],
            capture_output=True, timeout=60, check=True).stdout

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def count(self, test):
        return sum(1 for i in range(0, len(self.pixels), 3) if test(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]))

    def green(self):
        return [(i // 3 % self.width, i // 3 // self.width) for i in range(0, len(self.pixels), 3)
                if tuple(self.pixels[i:i + 3]) == GREEN]

    def save(self, path):
        subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-", "-strip", path],
                       input=self.pixels, timeout=60, check=True)


def is_yellow(r, g, b):
    return r > 200 and g > 200 and b < 90


class Program:
    """Kinetrope on the current display, as a context manager: started in the
    shader folder with its settings in `config` (the stored look written
    there first), its window at the top-left corner in the size asked for;
    on leaving, quit through File > Exit, or killed when that fails."""

    def __init__(self, exe, config, look, size):
        self.exe, self.config, self.look, self.size = exe, config, look, size

    def __enter__(self):
        settings = os.path.join(self.config, SETTINGS)
        os.makedirs(os.path.dirname(settings), exist_ok=True)
        with open(settings, "w") as stored:
            stored.write(f"[Workspace]\nApplicationLook={self.look}\n")
        env = dict(os.environ, XDG_CONFIG_HOME=self.config, QT_QPA_PLATFORM="xcb")
        self.log = open(os.path.join(self.config, "output.txt"), "a+")
        self.process = subprocess.Popen([self.exe], cwd=SHADERS, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        try:
            self.window = wait_for_window("Kinetrope", STARTUP_TIMEOUT)
            run("xdotool", "windowmove", "--sync", self.window, "0", "0")
            run("xdotool", "windowsize", "--sync", self.window, str(self.size[0]), str(self.size[1]))
            self.pointer_away()
            time.sleep(2.0)
        except Failure as failure:
            code = self.process.poll()
            self.kill()
            state = "it ran on" if code is None else f"it ended with code {code}"
            raise Failure(f"look {self.look}: {failure}; {state}, saying:\n{self.output()[-2000:]}") from None
        return self

    def __exit__(self, *exc):
        try:
            run("xdotool", "windowfocus", "--sync", self.window)
            run("xdotool", "key", "--window", self.window, "alt+f")
            time.sleep(0.5)
            run("xdotool", "key", "x")
            self.process.wait(timeout=15)
        except Exception:
            self.kill()
        self.log.close()
        return False

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def output(self):
        self.log.seek(0)
        return self.log.read()

    def pointer_away(self):
        run("xdotool", "mousemove", "1270", "1010")

    def picture(self):
        return Picture(*self.size)

    def animate(self):
        """Clicks "Animate": the green triangle, the left one of the two green
        images on the toolbar."""
        green = [(x, y) for x, y in self.picture().green() if y < 120]
        if not green:
            raise Failure(f"look {self.look}: no Animate image on the toolbar")
        left = min(x for x, _ in green)
        triangle = [(x, y) for x, y in green if x < left + 14]
        x = sum(x for x, _ in triangle) // len(triangle)
        y = sum(y for _, y in triangle) // len(triangle)
        run("xdotool", "mousemove", str(x), str(y), "click", "1")
        self.pointer_away()
        time.sleep(1.5)

    def open_control_menu(self):
        """Opens "Control" (it has no mnemonic) from "Help", the menu to its
        right, and points at "Path Walk", so "Animate" shows its own state."""
        run("xdotool", "windowfocus", "--sync", self.window)
        run("xdotool", "key", "--window", self.window, "alt+h")
        time.sleep(0.8)
        run("xdotool", "key", "Left")
        time.sleep(0.8)
        run("xdotool", "key", "Down")
        time.sleep(0.8)

    def close_menus(self):
        run("xdotool", "key", "Escape")
        time.sleep(0.3)
        run("xdotool", "key", "Escape")
        time.sleep(0.3)


def expect_no_validation_messages(program):
    problems = [line for line in program.output().splitlines() if "VUID" in line or "Validation" in line]
    if problems:
        raise Failure("validation messages:\n" + "\n".join(problems))


def look_picture(exe, config, look, path):
    """The look's window, walking, with its Control menu open, saved to path;
    the bars' pixels are returned for comparison with the other looks."""
    with Program(exe, config, look, TILE) as program:
        program.animate()
        walking = program.picture()
        if walking.count(is_yellow) < 100:
            raise Failure(f"look {look}: the figure is not drawn")
        program.open_control_menu()
        menu = program.picture()
        # The menu shows Animate's and Path Walk's images beside the toolbar's.
        if len(menu.green()) < 1.5 * len(walking.green()):
            raise Failure(f"look {look}: the Control menu did not open")
        menu.save(path)
        program.close_menus()
        expect_no_validation_messages(program)
        return walking.pixels[:walking.width * 3 * 60]


def readme_screenshot(exe, config, path):
    with Program(exe, config, DEFAULT_LOOK, SCREENSHOT) as program:
        program.animate()
        picture = program.picture()
        if picture.count(is_yellow) < 100:
            raise Failure("the figure is not drawn")
        picture.save(path)
        expect_no_validation_messages(program)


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
    if os.environ.get(ON_OWN_DISPLAY) != "1":
        os.environ[ON_OWN_DISPLAY] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN}", sys.executable,
                               os.path.abspath(__file__), exe, out])

    work = tempfile.mkdtemp(prefix="kinetrope-docs-")
    try:
        tiles, bars = [], []
        for look, name in LOOKS:
            tile = os.path.join(work, f"look-{look}.png")
            bars.append(look_picture(exe, os.path.join(work, f"config-{look}"), look, tile))
            tiles.append(tile)
            print(f"{name}: done")
        # Every look must show: two identical captures mean a look did not apply.
        for i in range(len(LOOKS)):
            for j in range(i + 1, len(LOOKS)):
                if bars[i] == bars[j]:
                    raise Failure(f"{LOOKS[i][1]} and {LOOKS[j][1]} look the same")
        os.makedirs(os.path.join(out, "looks"), exist_ok=True)
        contact_sheet(tiles, os.path.join(out, "looks", "contact-sheet.png"))
        readme_screenshot(exe, os.path.join(work, "config-readme"), os.path.join(out, "kinetrope.png"))
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"Wrote {os.path.join(out, 'looks', 'contact-sheet.png')} and {os.path.join(out, 'kinetrope.png')}")


if __name__ == "__main__":
    main()
