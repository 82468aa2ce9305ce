"""What the end-to-end tests share: an X server of the test's own, the
program as a running process on it, real input through xdotool, screenshots
through ImageMagick, waits on what the screen or the program shows, and the
checks of the program's output.

A test script is run as `<script> <kinetrope executable> <folder with the
shaders>` (the package test builds its own executable), exits 0 when every
check passes and prints what failed otherwise. `run_test` starts the script's
own X server (Xvfb, on a display it picks itself) and stops it at the end, so
scripts that run at once never share a display. Every wait is on something
the program shows or does, with a time limit that only ends a wait that
failed; its failure says what was awaited. The tool that makes the
documentation's pictures and the soak benchmark drive the program with this
module too.

Run as a script, `Support.py <command> [<argument>...]` runs the command on
an X server of its own and exits with its exit code.
"""
import atexit
import contextlib
import ctypes
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import time

BACKGROUND = (0, 77, 128)  # the view's clear colour (0, 0.3, 0.5)
GREEN = (0, 255, 0)        # the Animate and Path Walk glyphs
SCREEN = "1280x1024x24"    # the X server's screen: width x height x depth
STARTUP_TIMEOUT = 60.0
END_TIMEOUT = 30.0
# The longest the program may take to answer input (a menu, a dialog, a
# redraw) on a loaded machine; a wait ends as soon as the answer shows.
WAIT_TIMEOUT = 30.0
# How often a wait looks again.
POLL_INTERVAL = 0.1
# A picture holds still when two captures this far apart are equal.
STILL_INTERVAL = 0.3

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


def _end_with_parent():
    """In a child process before it runs: it gets SIGTERM when this process
    ends, however it ends, so no X server outlives its test."""
    with contextlib.suppress(OSError, AttributeError):
        pr_set_pdeathsig = 1
        ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, signal.SIGTERM)


class XServer:
    """A virtual X server (Xvfb) on the first free display, which it picks
    itself and tells through a pipe (-displayfd) once it accepts clients: no
    guessing, no race with other servers starting or ending. It does not
    reset when its last client leaves, so a program started again finds it
    as the last one left it."""

    def __init__(self, screen=SCREEN, timeout=STARTUP_TIMEOUT):
        self.screen = screen
        self._log = tempfile.TemporaryFile()
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self._log,
                preexec_fn=_end_with_parent)
        except FileNotFoundError:
            os.close(read_end)
            raise Failure("Xvfb is not installed (scripts/install-deps.sh installs it)") from None
        finally:
            os.close(write_end)
        try:
            number = self._read_display(read_end, timeout)
        finally:
            os.close(read_end)
        self.display = f":{number}"

    def _read_display(self, read_end, timeout):
        deadline = time.monotonic() + timeout
        data = b""
        while not data.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                self.stop()
                raise Failure(f"Xvfb gave no display within {timeout:.0f} s:\n{self._errors()}")
            chunk = os.read(read_end, 64)
            if not chunk:
                self.stop()
                raise Failure(f"Xvfb ended before it gave a display:\n{self._errors()}")
            data += chunk
        return int(data)

    def _errors(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace").strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=END_TIMEOUT)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self._log.close()


_server = None


def own_display(screen=None):
    """Starts this process's own X server unless it runs already, and points
    DISPLAY at it for everything this process starts; the display's name.
    `screen` is the screen it must have (None: any, SCREEN when it starts).
    The server stops with close_display(), at the latest when the process
    ends."""
    global _server
    if _server is None:
        _server = XServer(screen or SCREEN)
        os.environ["DISPLAY"] = _server.display
        atexit.register(close_display)
    expect(screen in (None, _server.screen), f"the X server runs with screen {_server.screen}, not {screen}")
    return _server.display


def close_display():
    """Stops this process's own X server, if it started one."""
    global _server
    if _server is not None:
        _server.stop()
        _server = None


def run_test(main, screen=SCREEN):
    """Runs main on an X server of its own, stopped when main returns, with
    a cache folder of its own (XDG_CACHE_HOME, for every program it starts),
    removed then: the test never uses the user's cache nor another test's.
    A Failure is printed and ends the process with code 1."""
    with tempfile.TemporaryDirectory(prefix="kinetrope-cache-") as cache:
        os.environ["XDG_CACHE_HOME"] = cache
        try:
            own_display(screen)
            main()
        except Failure as failure:
            print(f"FAILED: {failure}", file=sys.stderr)
            sys.exit(1)
        finally:
            close_display()


def arguments():
    """The executable and the shaders folder the test was started with."""
    expect(len(sys.argv) == 3, f"usage: {sys.argv[0]} <kinetrope executable> <folder with the shaders>")
    return os.path.abspath(sys.argv[1]), sys.argv[2]


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout.strip()


def wait_until(condition, what, timeout=WAIT_TIMEOUT):
    """Asks condition() again and again until it gives a true value, and
    returns that value; fails saying that `what` (a text, or a function
    that gives it) did not happen within `timeout` seconds. A Failure raised
    by condition() ends the wait at once."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"{what() if callable(what) else what}: not within {timeout:.0f} s")
        time.sleep(POLL_INTERVAL)


def held_still(capture, what, timeout=WAIT_TIMEOUT):
    """The first capture() equal to the one taken STILL_INTERVAL seconds
    before it: a picture the program has finished drawing. Fails saying that
    `what` did not settle."""
    previous = [capture()]

    def still():
        time.sleep(STILL_INTERVAL)
        current = capture()
        same = current == previous[0]
        previous[0] = current
        return (current,) if same else None

    return wait_until(still, f"{what} holding still", timeout)[0]


def changed(capture, before, what, timeout=WAIT_TIMEOUT):
    """The first capture() that differs from `before`; fails saying that
    `what` did not happen."""
    return wait_until(lambda: (lambda now: (now,) if now != before else None)(capture()), what, timeout)[0]


def visible_windows():
    """The ids of the screen's visible top-level windows: main windows,
    dialogs, menus and other popups (no window manager reparents them)."""
    root = run("xdotool", "search", "--maxdepth", "0", "--name", "", check=False).split()
    found = run("xdotool", "search", "--onlyvisible", "--maxdepth", "1", "--name", "", check=False).split()
    return {window for window in found if window not in root}


def window_kinds(window):
    """The kinds the window's _NET_WM_WINDOW_TYPE names, such as
    _NET_WM_WINDOW_TYPE_POPUP_MENU or _NET_WM_WINDOW_TYPE_TOOLTIP."""
    answer = run("xprop", "-id", window, "_NET_WM_WINDOW_TYPE", check=False)
    return [kind.strip() for kind in answer.split("=", 1)[1].split(",")] if "=" in answer else []


def is_popup(window):
    """Whether the window is a popup other than a tooltip: a menu, a
    submenu, the picture a drag carries. Such windows are shown over the
    others without a window manager's say (override-redirect)."""
    return ("Override Redirect State: yes" in run("xwininfo", "-id", window, check=False)
            and "_NET_WM_WINDOW_TYPE_TOOLTIP" not in window_kinds(window))


def popups():
    """The visible popups (menus, a dragged picture), tooltips aside."""
    return [window for window in visible_windows() if is_popup(window)]


def menus():
    """The visible menus: the popups while nothing is dragged."""
    return popups()


def new_window(action, what, popup=False, timeout=WAIT_TIMEOUT):
    """Runs action() and waits for a top-level window that was not shown
    before it (a dialog; with `popup`, only a popup: a menu, a dragged
    picture); the new window's id. Fails saying that `what` did not show."""
    before = visible_windows()

    def shown():
        new = sorted(visible_windows() - before)
        return [window for window in new if is_popup(window)] if popup else new
    action()
    return wait_until(shown, f"{what} showing", timeout)[0]


def open_menu(keys, what, window=None, timeout=WAIT_TIMEOUT):
    """Presses the keys (to `window` when given, else to the focus) and
    waits for the menu they open; its window."""
    target = ["--window", window] if window is not None else []
    return new_window(lambda: run("xdotool", "key", *target, *keys), what, True, timeout)


def close_menus(timeout=WAIT_TIMEOUT):
    """Presses Escape until no menu is left, waiting for each to close:
    a submenu first, then the menu it came from."""
    while True:
        shown = menus()
        if not shown:
            return
        run("xdotool", "key", "Escape")
        wait_until(lambda: len(menus()) < len(shown), "a menu closing with Escape", timeout)


def click(window, x, y):
    """A left click at x, y of the window."""
    run("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")


def drag(start, end, window=None, steps=12):
    """A left-button drag from start to end, in steps as a hand makes it:
    in window's coordinates, or the screen's without one."""
    relative = ["--window", window] if window else []
    run("xdotool", "mousemove", *relative, str(start[0]), str(start[1]), "mousedown", "1")
    for step in range(1, steps + 1):
        run("xdotool", "mousemove", *relative, str(start[0] + (end[0] - start[0]) * step // steps),
            str(start[1] + (end[1] - start[1]) * step // steps))
        time.sleep(0.05)
    run("xdotool", "mouseup", "1")


def wait_for_window(name, timeout, process=None):
    """The first visible window whose name matches the pattern `name`; fails
    at once when `process` ended before it showed."""
    def shown():
        ids = run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
        if ids:
            return ids[0]
        if process is not None and process.poll() is not None:
            raise Failure(f"the program ended (code {process.returncode}) before a window named {name!r} showed")
        return None
    return wait_until(shown, f"a window named {name!r} showing", timeout)


def window_gone(name):
    return not run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()


def wait_until_gone(name, timeout):
    """Whether no visible window matches the pattern `name` within `timeout` seconds."""
    try:
        wait_until(lambda: window_gone(name), f"the window {name!r} closing", timeout)
    except Failure:
        return False
    return True


def window_geometry(window):
    """The window's x, y, width and height on the screen."""
    fields = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
    return tuple(int(fields[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def wait_for_geometry(window, x=None, y=None, width=None, height=None, timeout=WAIT_TIMEOUT):
    """Waits until the window has the position and size given (None: any);
    its geometry."""
    wanted = (x, y, width, height)

    def matches():
        geometry = window_geometry(window)
        return geometry if all(w is None or w == g for w, g in zip(wanted, geometry)) else None
    described = ", ".join(f"{name} {value}" for name, value in zip(("x", "y", "width", "height"), wanted)
                          if value is not None)
    return wait_until(matches, f"the window taking {described}", timeout)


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


def expect_sanitizers_clean(output, pid):
    """Fails on a sanitizer's report about the program's process `pid` in
    its output (a sanitizer build's program stops at its first, but one just
    before the test ends the program would go unseen). The shader compiler's
    process, which hostile sources may crash on purpose, writes there too."""
    report = re.compile(rf"=={pid}==ERROR: \w+Sanitizer:|WARNING: \w+Sanitizer: .*\(pid={pid}\)")
    reports = [line for line in output.splitlines() if report.search(line)]
    expect(not reports, "sanitizer reports:\n" + "\n".join(reports))


class Program:
    """Kinetrope on this process's own display (started if it is not yet),
    with validation on (unless `validation` is false), started with `args`
    in `folder` (the shaders' folder of a build) and its settings under
    `config`; its output is appended to `config`/output.txt. Use it in a with
    block: entering starts it, waits for its first window whose name matches
    `title` (`window`) and for that window to be drawn (`drawn`); leaving
    ends it if it still runs and, when the block finished normally with
    validation on, fails on any validation message of this run or when
    validation did not run; normally finished, it fails on a sanitizer's
    report in any case."""

    def __init__(self, exe, folder, config, args=(), title="Kinetrope", validation=True):
        self.exe, self.folder, self.config, self.args, self.title = exe, folder, config, list(args), title
        self.validation = validation
        self.process = None
        self.window = None

    def __enter__(self):
        own_display()
        env = dict(os.environ, XDG_CONFIG_HOME=self.config, QT_QPA_PLATFORM="xcb")
        if self.validation:
            env["KINETROPE_VALIDATION"] = "1"
        else:
            env.pop("KINETROPE_VALIDATION", None)
        self._log = open(os.path.join(self.config, "output.txt"), "a+")
        self._start = self._log.tell()
        self.process = subprocess.Popen([self.exe, *self.args], cwd=self.folder, env=env, stdout=self._log,
                                        stderr=subprocess.STDOUT, preexec_fn=_end_with_parent)
        try:
            self.window = self.wait_for_window(self.title, STARTUP_TIMEOUT)
            self.drawn(STARTUP_TIMEOUT)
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
            expect_sanitizers_clean(output, self.process.pid)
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

    def alive(self):
        """Fails when the program has ended."""
        if self.process.poll() is not None:
            raise Failure(f"the program ended (code {self.process.returncode})")

    def wait_for_window(self, name, timeout=WAIT_TIMEOUT):
        """A window of the program whose name matches `name`; fails at once
        when the program ended."""
        return wait_for_window(name, timeout, self.process)

    def drawn(self, timeout=WAIT_TIMEOUT):
        """Waits until the program's window is drawn: a main window shows its
        view (the figure, or the reason it cannot draw it, on the view's
        background), and its picture holds still unless the figure walks; a
        window without a view, such as a message box, holds still. The last
        screenshot."""
        # The main frame's caption names the document ("Untitled - Kinetrope").
        main = run("xdotool", "getwindowname", self.window, check=False).endswith(" - Kinetrope")

        def ready():
            self.alive()
            first = Shot(self.window)
            # Until its first frame the view shows the window's plain colour.
            if main and not shows_view(first):
                return None
            time.sleep(STILL_INTERVAL)
            second = Shot(self.window)
            if (second.width, second.height) != (first.width, first.height):
                return None
            if second.pixels == first.pixels:
                return second
            # A walking figure never holds still; the rows around the view do.
            if main and shows_view(second):
                top, bottom = view_band(second)
                if first.rows(0, top) == second.rows(0, top) and first.rows(bottom) == second.rows(bottom):
                    return second
            return None
        return wait_until(ready, f"the window {self.title!r} being drawn", timeout)

    def menu(self, keys, what=None):
        """Presses the keys that open a menu of the main window (alt+f) and,
        when they are given, the keys for the submenus to open in turn; the
        last menu's window."""
        run("xdotool", "windowfocus", "--sync", self.window)
        opened = open_menu(keys[:1], what or f"the menu of {keys[0]}", self.window)
        for key in keys[1:]:
            opened = open_menu([key], what or f"the submenu of {key}")
        return opened

    def open_about(self):
        """Help, About: the About box's window."""
        self.menu(["alt+h"])
        run("xdotool", "key", "a")
        return self.wait_for_window("About Kinetrope")

    def exit(self):
        """File, Exit: the program must end with exit code 0."""
        self.menu(["alt+f"])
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

    def rows(self, top, bottom=None):
        """The pixels of the rows from top to bottom (the last one if None)."""
        bottom = self.height if bottom is None else bottom
        return self.pixels[top * self.width * 3:bottom * self.width * 3]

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


def shows_view(shot):
    """Whether the window shows the view: rows of the view's background."""
    try:
        view_band(shot)
    except Failure:
        return False
    return True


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


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(f"usage: {sys.argv[0]} <command> [<argument>...]", file=sys.stderr)
        sys.exit(2)
    try:
        own_display()
        sys.exit(subprocess.run(sys.argv[1:]).returncode)
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    finally:
        close_display()
