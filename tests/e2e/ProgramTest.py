#!/usr/bin/env python3
"""End-to-end test of the program: starts Kinetrope on the current X display,
drives it with real input (xdotool) and reads real screenshots (ImageMagick).

Usage: ProgramTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import tempfile
import time

from Support import (Program, Shot, arguments, click, expect, is_yellow, run, run_test, toolbar_buttons, view_band,
                     wait_until_gone)


def figure(shot):
    top, bottom = view_band(shot)
    return shot.points(is_yellow, top, bottom)


def centroid_x(points):
    return sum(x for x, _ in points) / len(points)


def main():
    exe, shaders = arguments()
    with Program(exe, shaders, tempfile.mkdtemp(prefix="kinetrope-e2e-")) as program:
        window = program.window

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
        about = program.open_about()
        time.sleep(0.5)
        c = figure(Shot(window))
        time.sleep(0.6)
        d = figure(Shot(window))
        expect(c == d, "the figure moves while the About box is open")
        # Return presses the default button, OK.
        run("xdotool", "windowfocus", "--sync", about)
        run("xdotool", "key", "Return")
        expect(wait_until_gone("About Kinetrope", 10.0), "the About box does not close with Return")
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
        program.exit()
    print("The program drew, animated, walked, paused under About, resized and exited cleanly.")


if __name__ == "__main__":
    run_test(main)
