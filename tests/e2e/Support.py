"""What the end-to-end tests share: the program as a running process on the
current X display, real input through xdotool, screenshots through
ImageMagick, and the checks of the program's output.

A test script is run as `<script> <kinetrope executable> <folder with the
shaders>`, exits 0 when every check passes and prints what failed otherwise.
"""
import os
import subprocess
import sys
import time

BACKGROUND = (0, 77, 128)  # the view's clear colour (0, 0.3, 0.5)
GREEN = (0, 255, 0)        # the Animate and Path Walk glyphs
STARTUP_TIMEOUT = 30.0

# What the Direct3D layer prints from its validation callback, and when the
# validation layer it was asked for is missing.
VALIDATION_MESSAGE_PREFIXES = ("Vulkan validation error:", "Vulkan validation warning:")
VALIDATION_MISSING_PREFIX = "Vulkan validation asked for, but"


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run_test(main):
    """Runs main; a Failure is printed and ends the process with code 1."""
    try:
        main()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


def arguments():
    """The executable and the shaders folder the test was started with."""
    expect(len(sys.argv) == 3, f"usage: {sys.argv[0]} <kinetrope executable> <folder with the shaders>")
    return os.path.abspath(sys.argv[1]), sys.argv[2]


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


def window_gone(name):
    return not run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()


def wait_until_gone(name, timeout):
    deadline = time.monotonic() + timeout
    while not window_gone(name) and time.monotonic() < deadline:
        time.sleep(0.2)
    return window_gone(name)


def expect_validation_clean(output):
    """Fails on any message of the Vulkan validation layer in the program's
    output, and when validation was asked for but the layer is not running."""
    missing = [line for line in output.splitlines() if line.startswith(VALIDATION_MISSING_PREFIX)]
    expect(not missing, "validation was asked for and is not running:\n" + "\n".join(missing))
    problems = [line for line in output.splitlines() if line.startswith(VALIDATION_MESSAGE_PREFIXES)]
    expect(not problems, "validation messages:\n" + "\n".join(problems))


class Program:
    """Kinetrope on the current display, with validation on, started in the
    shaders folder with its settings under `config`; its output is appended
    to `config`/output.txt. Use it in a with block: entering starts it and
    waits for its main window (`window`); leaving ends it if it still runs
    and, when the block finished normally, fails on any validation message
    of this run or when validation did not run."""

    def __init__(self, exe, shaders, config):
        self.exe, self.shaders, self.config = exe, shaders, config
        self.process = None
        self.window = None

    def __enter__(self):
        env = dict(os.environ, KINETROPE_VALIDATION="1", XDG_CONFIG_HOME=self.config, QT_QPA_PLATFORM="xcb")
        self._log = open(os.path.join(self.config, "output.txt"), "a+")
        self._start = self._log.tell()
        self.process = subprocess.Popen([self.exe], cwd=self.shaders, env=env, stdout=self._log,
                                        stderr=subprocess.STDOUT)
        try:
            self.window = wait_for_window("Kinetrope", STARTUP_TIMEOUT)
            time.sleep(2.0)
        except BaseException:
            self.__exit__(*sys.exc_info())
            raise
        return self

    def __exit__(self, kind, value, traceback):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        output = self.output()
        self._log.close()
        if kind is None:
            expect_validation_clean(output)
        elif output.strip():
            print(f"The program's output:\n{output}", file=sys.stderr)
        return False

    def output(self):
        """What the program printed since it started."""
        self._log.flush()
        self._log.seek(self._start)
        text = self._log.read()
        self._log.seek(0, os.SEEK_END)
        return text

    def exit(self):
        """File, Exit: the program must end with exit code 0."""
        run("xdotool", "key", "--window", self.window, "alt+f")
        time.sleep(0.5)
        run("xdotool", "key", "x")
        code = self.process.wait(timeout=15)
        expect(code == 0, f"the program exited with code {code}")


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


def column_groups(xs, gap=3):
    """Sorted x positions split where neighbours are more than `gap` apart."""
    xs = sorted(xs)
    groups = [[xs[0]]]
    for x in xs[1:]:
        if x - groups[-1][-1] > gap:
            groups.append([])
        groups[-1].append(x)
    return groups
