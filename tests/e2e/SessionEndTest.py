#!/usr/bin/env python3
"""End-to-end test of SIGTERM (a logout, a service manager, `kill`): the
program closes as File, Exit closes it, also while the About box is open. The
window's size and the hidden status bar, saved only as the main window
closes, come back at the next start, and the exit code is 0.

Usage: SessionEndTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import tempfile

from Support import (Program, Shot, arguments, case, expect, is_background, run, run_test, wait_for_geometry,
                     wait_until, window_geometry)

WIDTH, HEIGHT = 640, 480


def status_bar_shown(window):
    """The status bar's message pane reads "Ready" on a light pane at the bottom: its rows are not the view's blue."""
    shot = Shot(window)
    row = shot.height - 6
    blue = sum(1 for x in range(0, shot.width, 4) if is_background(*shot.at(x, row)))
    return blue < shot.width // 8


def check_case(exe, shaders, before_signal):
    with tempfile.TemporaryDirectory(prefix="kinetrope-sigterm-") as config:
        with Program(exe, shaders, config) as program:
            window = program.window
            # A layout that only the closing main window saves: a new size and
            # the status bar hidden (View, Status Bar).
            run("xdotool", "windowsize", "--sync", window, str(WIDTH), str(HEIGHT))
            wait_for_geometry(window, width=WIDTH, height=HEIGHT)
            program.menu(["alt+v"])
            run("xdotool", "key", "s")
            wait_until(lambda: not status_bar_shown(window), "View, Status Bar hiding the status bar")
            before_signal(program)
            program.terminate()

        with case("restarted"), Program(exe, shaders, config) as program:
            size = window_geometry(program.window)[2:]
            expect(size == (WIDTH, HEIGHT), f"the window came back at {size}, not {WIDTH} x {HEIGHT}")
            expect(not status_bar_shown(program.window), "the hidden status bar came back shown")
            program.terminate()


def main():
    exe, shaders = arguments()
    cases = [
        ("main window", lambda program: None),
        ("About box open", Program.open_about),
    ]
    for name, before_signal in cases:
        with case(name):
            check_case(exe, shaders, before_signal)
    print("SIGTERM closed the program like File, Exit: exit code 0, layout saved, also under the About box.")


if __name__ == "__main__":
    run_test(main)
