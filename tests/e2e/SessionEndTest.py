#!/usr/bin/env python3
"""End-to-end test of SIGTERM (a logout, a service manager, `kill`): the
program closes as File, Exit closes it, also while the About box is open. The
window's size and the hidden status bar, saved only as the main window
closes, come back at the next start, and the exit code is 0.

Usage: SessionEndTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

STARTUP_TIMEOUT = 30.0
WIDTH, HEIGHT = 640, 480


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout.strip()


def wait_for_window(name, program, timeout=STARTUP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name, check=False).split()
        if ids:
            return ids[0]
        if program.poll() is not None:
            program.log.seek(0)
            raise Failure(f"the program ended (code {program.returncode}) before a window {name!r}; "
                          f"its output:\n{program.log.read()}")
        time.sleep(0.2)
    raise Failure(f"no window named {name!r} within {timeout} s")


def window_size(window):
    """Width and height of the window, from xdotool's geometry."""
    fields = dict(line.split("=", 1) for line in run("xdotool", "getwindowgeometry", "--shell", window).splitlines())
    return int(fields["WIDTH"]), int(fields["HEIGHT"])


def status_bar_shown(window):
    """The status bar's message pane reads "Ready" on a light pane at the bottom: its rows are not the view's blue."""
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], capture_output=True, timeout=60,
                          check=True).stdout
    magic, size, depth, rest = data.split(b"\n", 3)
    width, height = map(int, size.split())
    row = height - 6
    blue = sum(1 for x in range(0, width, 4)
               if abs(rest[(row * width + x) * 3 + 1] - 77) <= 3 and abs(rest[(row * width + x) * 3 + 2] - 128) <= 3)
    return blue < width // 8


def start(exe, shaders, config):
    env = dict(os.environ, KINETROPE_VALIDATION="1", XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(config, "output.txt"), "a+")
    program = subprocess.Popen([exe], cwd=shaders, env=env, stdout=log, stderr=subprocess.STDOUT)
    program.log = log
    return program, log


def stop(program, log):
    if program.poll() is None:
        program.kill()
        program.wait()
    log.seek(0)
    problems = [line for line in log.read().splitlines() if "VUID" in line or "Validation" in line]
    log.close()
    expect(not problems, "validation messages:\n" + "\n".join(problems))


def open_about(window, program):
    run("xdotool", "key", "--window", window, "alt+h")
    time.sleep(0.5)
    run("xdotool", "key", "a")
    wait_for_window("About Kinetrope", program, 10.0)


def check_case(exe, shaders, name, before_signal):
    with tempfile.TemporaryDirectory(prefix="kinetrope-sigterm-") as config:
        program, log = start(exe, shaders, config)
        try:
            window = wait_for_window("Kinetrope", program)
            time.sleep(1.0)
            # A layout that only the closing main window saves: a new size and
            # the status bar hidden (View, Status Bar).
            run("xdotool", "windowsize", "--sync", window, str(WIDTH), str(HEIGHT))
            run("xdotool", "key", "--window", window, "alt+v")
            time.sleep(0.5)
            run("xdotool", "key", "s")
            time.sleep(0.8)
            expect(not status_bar_shown(window), f"{name}: View, Status Bar did not hide the status bar")
            before_signal(window, program)
            program.send_signal(signal.SIGTERM)
            code = program.wait(timeout=30)
            expect(code == 0, f"{name}: SIGTERM ended the program with code {code}")
        finally:
            stop(program, log)

        program, log = start(exe, shaders, config)
        try:
            window = wait_for_window("Kinetrope", program)
            time.sleep(1.5)
            expect(window_size(window) == (WIDTH, HEIGHT),
                   f"{name}: the window came back at {window_size(window)}, not {WIDTH} x {HEIGHT}")
            expect(not status_bar_shown(window), f"{name}: the hidden status bar came back shown")
            program.send_signal(signal.SIGTERM)
            code = program.wait(timeout=30)
            expect(code == 0, f"{name}: SIGTERM ended the restarted program with code {code}")
        finally:
            stop(program, log)


def main():
    exe, shaders = os.path.abspath(sys.argv[1]), sys.argv[2]
    cases = [
        ("main window", lambda window, program: None),
        ("About box open", open_about),
    ]
    for name, before_signal in cases:
        check_case(exe, shaders, name, before_signal)
    print("SIGTERM closed the program like File, Exit: exit code 0, layout saved, also under the About box.")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
