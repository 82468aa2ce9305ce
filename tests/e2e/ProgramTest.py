#!/usr/bin/env python3
"""End-to-end test of the program: starts Kinetrope on the current X display,
drives it with real input (xdotool) and reads real screenshots (ImageMagick).

Usage: ProgramTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import subprocess
import sys
import tempfile
import time

BACKGROUND = (0, 77, 128)  # the clear colour (0, 0.3, 0.5)
GREEN = (0, 255, 0)        # the Animate and Path Walk glyphs
STARTUP_TIMEOUT = 30.0


class Failure(Exception):
    pass


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout.strip()


class Shot:
    """A screenshot of one window, as rows of RGB tuples."""

    def __init__(self, window):
        data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], capture_output=True,
                              timeout=60, check=True).stdout
        # P6 header: magic, width, height, maximum value, each ended by whitespace.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        pos += 1
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos:pos + self.width * self.height * 3]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def points(self, test, top=0, bottom=None):
        bottom = self.height if bottom is None else bottom
        found = []
        for y in range(top, bottom):
            row = y * self.width * 3
            for x in range(self.width):
                i = row + x * 3
                if test(self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]):
                    found.append((x, y))
        return found


def is_yellow(r, g, b):
    return r > 200 and g > 200 and b < 90


def is_background(r, g, b):
    return abs(r - BACKGROUND[0]) <= 3 and abs(g - BACKGROUND[1]) <= 3 and abs(b - BACKGROUND[2]) <= 3


def is_green(r, g, b):
    return (r, g, b) == GREEN


def view_band(shot):
    """The rows of the view: those where the background colour dominates."""
    rows = [y for y in range(shot.height)
            if sum(1 for x in range(0, shot.width, 8) if is_background(*shot.at(x, y))) > shot.width // 16]
    if not rows:
        raise Failure("no row of the window shows the view's background colour")
    return rows[0], rows[-1] + 1


def figure(shot):
    top, bottom = view_band(shot)
    return shot.points(is_yellow, top, bottom)


def centroid_x(points):
    return sum(x for x, _ in points) / len(points)


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_no_validation_messages(output):
    """Fails on any message of the Vulkan validation layer in the program's output."""
    problems = [line for line in output.splitlines() if "VUID" in line or "Validation" in line]
    expect(not problems, "validation messages:\n" + "\n".join(problems))


def run_test(main):
    """Runs main; a Failure is printed and ends the process with code 1."""
    try:
        main()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


def wait_for_window(name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
        if ids:
            return ids[0]
        time.sleep(0.2)
    raise Failure(f"no window named {name!r} within {timeout} s")


def window_gone(name):
    return not run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()


def toolbar_buttons(shot):
    """Centres of the Animate and Path Walk buttons: the green glyphs above the view."""
    top, _ = view_band(shot)
    green = shot.points(is_green, 0, top)
    expect(green, "no green toolbar glyph above the view")
    columns = sorted({x for x, _ in green})
    groups = [[columns[0]]]
    for x in columns[1:]:
        if x - groups[-1][-1] > 3:
            groups.append([])
        groups[-1].append(x)
    expect(len(groups) == 2, f"expected the Animate and Path Walk glyphs, found {len(groups)} green groups")
    centres = []
    for group in groups:
        ys = [y for x, y in green if group[0] <= x <= group[-1]]
        centres.append(((group[0] + group[-1]) // 2, (min(ys) + max(ys)) // 2))
    return centres


def click(window, x, y):
    run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")


def main():
    exe, shaders = sys.argv[1], sys.argv[2]
    config = tempfile.mkdtemp(prefix="kinetrope-e2e-")
    env = dict(os.environ, KINETROPE_VALIDATION="1", XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(config, "stderr.txt"), "w+")
    program = subprocess.Popen([exe], cwd=shaders, env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        window = wait_for_window("Kinetrope", STARTUP_TIMEOUT)
        time.sleep(2.0)

        # It draws the figure, standing still while Animate is off.
        first = Shot(window)
        standing = figure(first)
        expect(len(standing) > 100, f"the figure is not drawn ({len(standing)} yellow pixels)")
        time.sleep(0.5)
        expect(figure(Shot(window)) == standing, "the figure moves although Animate is off")

        # Animate makes it move.
        animate, path_walk = toolbar_buttons(first)
        click(window, *animate)
        time.sleep(1.0)
        a = figure(Shot(window))
        time.sleep(0.4)
        b = figure(Shot(window))
        expect(a and b and a != b, "the figure does not move with Animate on")
        animated_centre = centroid_x(b)

        # Path Walk moves the camera: the figure crosses the window.
        click(window, *path_walk)
        shifts = []
        previous = None
        for _ in range(4):
            time.sleep(0.5)
            points = figure(Shot(window))
            if points and previous is not None:
                shifts.append(abs(centroid_x(points) - previous))
            previous = centroid_x(points) if points else previous
        expect(shifts and max(shifts) > 40,
               f"the figure does not travel with Path Walk (shifts {shifts}, centre before {animated_centre:.0f})")
        click(window, *path_walk)

        # About stops the figure until it is closed.
        run("xdotool", "key", "--window", window, "alt+h")
        time.sleep(0.5)
        run("xdotool", "key", "a")
        about = wait_for_window("About Kinetrope", 10.0)
        time.sleep(0.5)
        c = figure(Shot(window))
        time.sleep(0.6)
        d = figure(Shot(window))
        expect(c == d, "the figure moves while the About box is open")
        # Return presses the default button, OK.
        run("xdotool", "windowfocus", "--sync", about)
        run("xdotool", "key", "Return")
        deadline = time.monotonic() + 10
        while not window_gone("About Kinetrope") and time.monotonic() < deadline:
            time.sleep(0.2)
        expect(window_gone("About Kinetrope"), "the About box does not close with Return")
        time.sleep(0.8)
        e = figure(Shot(window))
        time.sleep(0.4)
        expect(e != figure(Shot(window)), "the figure stands still after the About box closed")

        # Resizing keeps drawing, at the new size.
        run("xdotool", "windowsize", window, "640", "480")
        time.sleep(1.5)
        resized = Shot(window)
        expect((resized.width, resized.height) == (640, 480),
               f"the window is {resized.width} x {resized.height} after resizing to 640 x 480")
        f = figure(resized)
        time.sleep(0.4)
        g = figure(Shot(window))
        expect(len(f) > 100 and f != g, "the figure is not drawn and animated after resizing")

        # Closing (File, Exit) ends the program with exit code 0.
        run("xdotool", "key", "--window", window, "alt+f")
        time.sleep(0.5)
        run("xdotool", "key", "x")
        code = program.wait(timeout=15)
        expect(code == 0, f"the program exited with code {code}")
    except Exception:
        program.kill()
        program.wait()
        raise
    finally:
        log.seek(0)
        output = log.read()
    expect_no_validation_messages(output)
    print("The program drew, animated, walked, paused under About, resized and exited cleanly.")


if __name__ == "__main__":
    run_test(main)
