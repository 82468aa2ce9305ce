#!/usr/bin/env python3
"""End-to-end test of the program: starts Kinetrope on an X display of its own,
drives it with real input (xdotool) and reads real screenshots (ImageMagick).

Usage: ProgramTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import tempfile
import time

from Support import (Program, Shot, arguments, click, expect, held_still, is_yellow, run, run_test, toolbar_buttons,
                     view_band, wait_for_geometry, wait_until, wait_until_gone)

# How long the checks that the figure does NOT move watch it.
WATCH = 0.6


def figure(shot):
    top, bottom = view_band(shot)
    return shot.points(is_yellow, top, bottom)


def centroid_x(points):
    return sum(x for x, _ in points) / len(points)


def moves_from(window, before):
    """The figure's points once they differ from `before`, else None."""
    points = figure(Shot(window))
    return points if points and points != before else None


def main():
    exe, shaders = arguments()
    with Program(exe, shaders, tempfile.mkdtemp(prefix="kinetrope-e2e-")) as program:
        window = program.window

        # It draws the figure, standing still while Animate is off.
        first = Shot(window)
        standing = figure(first)
        expect(len(standing) > 100, f"the figure is not drawn ({len(standing)} yellow pixels)")
        time.sleep(WATCH)
        expect(figure(Shot(window)) == standing, "the figure moves although Animate is off")

        # Animate makes it move, and it keeps moving.
        animate, path_walk = toolbar_buttons(first)
        click(window, *animate)
        a = wait_until(lambda: moves_from(window, standing), "the figure moving with Animate on")
        b = wait_until(lambda: moves_from(window, a), "the figure moving on with Animate on")
        animated_centre = centroid_x(b)

        # Path Walk moves the camera: the figure crosses the window.
        click(window, *path_walk)
        shifts = []

        def travelled():
            points = figure(Shot(window))
            if points:
                shifts.append(round(abs(centroid_x(points) - animated_centre)))
            return shifts and shifts[-1] > 40
        wait_until(travelled, lambda: f"the figure travelling with Path Walk (from x {animated_centre:.0f}, "
                                      f"shifts {shifts})")
        click(window, *path_walk)

        # About stops the figure until it is closed.
        about = program.open_about()
        c = held_still(lambda: figure(Shot(window)), "the figure while the About box is open")
        time.sleep(WATCH)
        d = figure(Shot(window))
        expect(c == d, "the figure moves while the About box is open")
        # Return presses the default button, OK.
        run("xdotool", "windowfocus", "--sync", about)
        run("xdotool", "key", "Return")
        expect(wait_until_gone("About Kinetrope", 10.0), "the About box does not close with Return")
        e = figure(Shot(window))
        wait_until(lambda: moves_from(window, e), "the figure moving again after the About box closed")

        # Resizing keeps drawing, at the new size.
        run("xdotool", "windowsize", window, "640", "480")
        wait_for_geometry(window, width=640, height=480)
        f = wait_until(lambda: (lambda points: points if len(points) > 100 else None)(figure(Shot(window))),
                       "the figure drawn after resizing")
        resized = Shot(window)
        expect((resized.width, resized.height) == (640, 480),
               f"the window is {resized.width} x {resized.height} after resizing to 640 x 480")
        wait_until(lambda: moves_from(window, f), "the figure moving after resizing")

        # Closing (File, Exit) ends the program with exit code 0.
        program.exit()
    print("The program drew, animated, walked, paused under About, resized and exited cleanly.")


if __name__ == "__main__":
    run_test(main)
