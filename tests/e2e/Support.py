"""What the end-to-end tests share: the program as a running process on the
current X display, real input through xdotool, screenshots through
ImageMagick, and the checks of the program's output.

A test script is run as `<script> <kinetrope executable> <folder with the
shaders>` (the package test builds its own executable), exits 0 when every
check passes and prints what failed otherwise. The tool that makes the
documentation's pictures drives the program with this module too.
"""
import contextlib
import os
import signal
import subprocess
import sys
import time

BACKGROUND = (0, 77, 128)  # the view's clear colour (0, 0.3, 0.5)
GREEN = (0, 255, 0)        # the Animate and Path Walk glyphs
STARTUP_TIMEOUT = 60.0
END_TIMEOUT = 30.0

# What the Direct3D layer prints from its validation callback, and when the
# validation layer it was asked for is missing.
VALIDATION_MESSAGE_PREFIXES = ("Vulkan validation error:", "Vulkan validation warning:")
VALIDATION_MISSING_PREFIX = "Vulkan validation asked for, but"


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


@contextlib.contextmanager
def case(name):
    """Failures inside the block name the case they come from."""
    try:
        yield
    except Failure as failure:
        raise Failure(f"{name}: {failure}") from None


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


def click(window, x, y):
    """A left click at x, y of the window."""
    run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")


def wait_for_window(name, timeout, process=None):
    """The first visible window whose name matches the pattern `name`; fails
    at once when `process` ended before it showed."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
        if ids:
            return ids[0]
        if process is not None and process.poll() is not None:
            raise Failure(f"the program ended (code {process.returncode}) before a window named {name!r} showed")
        time.sleep(0.2)
    raise Failure(f"no window named {name!r} within {timeout} s")


def window_gone(name):
    return not run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()


def wait_until_gone(name, timeout):
    deadline = time.monotonic() + timeout
    while not window_gone(name) and time.monotonic() < deadline:
        time.sleep(0.2)
    return window_gone(name)


def window_geometry(window):
    """The window's x, y, width and height on the screen."""
    fields = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
    return tuple(int(fields[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def screen(x, y, width, height):
    """The screen's pixels in the rectangle, whatever window shows them
    (menus and dialogs included), as RGB bytes row after row."""
    return subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "-depth", "8", "rgb:-"],
                          capture_output=True, timeout=60, check=True).stdout


def expect_validation_clean(output):
    """Fails on any message of the Vulkan validation layer in the program's
    output, and when validation was asked for but the layer is not running."""
    missing = [line for line in output.splitlines() if line.startswith(VALIDATION_MISSING_PREFIX)]
    expect(not missing, "validation was asked for and is not running:\n" + "\n".join(missing))
    problems = [line for line in output.splitlines() if line.startswith(VALIDATION_MESSAGE_PREFIXES)]
    expect(not problems, "validation messages:\n" + "\n".join(problems))


class Program:
    """Kinetrope on the current display, with validation on (unless
    `validation` is false), started with `args` in `folder` (the shaders'
    folder of a build) and its settings under `config`; its output is
    appended to `config`/output.txt. Use it in a with block: entering starts
    it and waits for its first window whose name matches `title` (`window`);
    leaving ends it if it still runs and, when the block finished normally
    with validation on, fails on any validation message of this run or when
    validation did not run."""

    def __init__(self, exe, folder, config, args=(), title="Kinetrope", validation=True):
        self.exe, self.folder, self.config, self.args, self.title = exe, folder, config, list(args), title
        self.validation = validation
        self.process = None
        self.window = None

    def __enter__(self):
        env = dict(os.environ, XDG_CONFIG_HOME=self.config, QT_QPA_PLATFORM="xcb")
        if self.validation:
            env["KINETROPE_VALIDATION"] = "1"
        else:
            env.pop("KINETROPE_VALIDATION", None)
        self._log = open(os.path.join(self.config, "output.txt"), "a+")
        self._start = self._log.tell()
        self.process = subprocess.Popen([self.exe, *self.args], cwd=self.folder, env=env, stdout=self._log,
                                        stderr=subprocess.STDOUT)
        try:
            self.window = self.wait_for_window(self.title, STARTUP_TIMEOUT)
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
            if self.validation:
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

    def wait_for_window(self, name, timeout=10.0):
        """A window of the program whose name matches `name`; fails at once
        when the program ended."""
        return wait_for_window(name, timeout, self.process)

    def open_about(self):
        """Help, About: the About box's window."""
        run("xdotool", "key", "--window", self.window, "alt+h")
        time.sleep(0.5)
        run("xdotool", "key", "a")
        return self.wait_for_window("About Kinetrope")

    def exit(self):
        """File, Exit: the program must end with exit code 0."""
        run("xdotool", "windowfocus", "--sync", self.window)
        run("xdotool", "key", "--window", self.window, "alt+f")
        time.sleep(0.5)
        run("xdotool", "key", "x")
        self.expect_end("File, Exit")

    def terminate(self):
        """SIGTERM, as a logout sends it: the program must end with exit code 0."""
        self.process.send_signal(signal.SIGTERM)
        self.expect_end("SIGTERM")

    def expect_end(self, cause):
        """The program ends within END_TIMEOUT seconds after `cause`, with exit code 0."""
        try:
            code = self.process.wait(timeout=END_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {END_TIMEOUT:.0f} s after {cause}") from None
        expect(code == 0, f"{cause} ended the program with exit code {code}")


class Shot:
    """A screenshot of one window, as rows of RGB tuples."""

    @classmethod
    def of_screen(cls, x, y, width, height):
        """A rectangle of the screen instead, whatever windows show there
        (open menus included)."""
        shot = cls.__new__(cls)
        shot.width, shot.height, shot.pixels = width, height, screen(x, y, width, height)
        return shot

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


def is_yellow(r, g, b):
    """The figure's lines."""
    return r > 200 and g > 200 and b < 90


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


def toolbar_buttons(shot):
    """Centres of the Animate and Path Walk buttons: the green glyphs above the view."""
    top, _ = view_band(shot)
    green = shot.points(is_green, 0, top)
    expect(green, "no green toolbar glyph above the view")
    groups = column_groups({x for x, _ in green})
    expect(len(groups) == 2, f"expected the Animate and Path Walk glyphs, found {len(groups)} green groups")
    centres = []
    for group in groups:
        ys = [y for x, y in green if group[0] <= x <= group[-1]]
        centres.append(((group[0] + group[-1]) // 2, (min(ys) + max(ys)) // 2))
    return centres
