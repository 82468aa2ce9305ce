#!/usr/bin/env python3
"""End-to-end test of shader files edited while the program runs: Kinetrope
starts in a folder with copies of its shaders; the pixel shader is rewritten
to draw another colour (once renamed over the file, as most editors save,
once written in place), then with a syntax error, then restored. Every
change must show on the running figure within two seconds. Then the pixel
shader is made hostile twice (parentheses nested until the compiler
crashes, macros that expand without end until its time runs out): each
time the figure goes on with the last shaders that worked while the message
area says why, a fixed file brings it back, and File, Exit still ends the
program with code 0.

Usage: LiveShadersTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import shutil
import tempfile
import time

from HostileShaders import exponential_macros, nested_expressions
from Support import Program, Shot, arguments, case, expect, is_yellow, run_test, view_band

CHANGE_TIMEOUT = 2.0
# How long the compiler may work on a hostile file before the program stops
# it, with room to spare on a loaded machine.
STOPPED_TIMEOUT = 60.0
SHADERS = ("VertexShader.hlsl", "Geometry_Shader.hlsl", "PixelShader.hlsl")

# A pixel shader that draws every line in one colour.
SOLID = """struct PixelIn
{{
    float4 position : SV_Position;
    float3 color : COLOR;
}};

float4 PS(PixelIn input) : SV_Target
{{
    return float4({r:.1f}, {g:.1f}, {b:.1f}, 1.0f);
}}
"""

BROKEN = """struct PixelIn
{
    float4 position : SV_Position;
    float3 color : COLOR;
};

float4 PS(PixelIn input) : SV_Target
{
    return float4(input.color, 1.0f)
}
"""


def is_magenta(r, g, b):
    return r > 200 and g < 90 and b > 200


def is_cyan(r, g, b):
    return r < 90 and g > 200 and b > 200


def colours(shot):
    """How many pixels of the view are yellow, magenta and cyan, and the
    bottom row of the view's background (the message area covers the rows
    below it)."""
    top, bottom = view_band(shot)
    counts = {"yellow": 0, "magenta": 0, "cyan": 0}
    for test, name in ((is_yellow, "yellow"), (is_magenta, "magenta"), (is_cyan, "cyan")):
        counts[name] = len(shot.points(test, top, bottom))
    return counts, bottom


def wait_for(window, condition, what, timeout=CHANGE_TIMEOUT):
    """Screenshots until condition(counts, bottom) holds; fails after timeout
    seconds with the last counts."""
    deadline = time.monotonic() + timeout
    while True:
        counts, bottom = colours(Shot(window))
        if condition(counts, bottom):
            return counts, bottom
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} not seen within {timeout} s (view {counts}, background down to row {bottom})")


def only(colour):
    return lambda counts, bottom: counts[colour] > 100 and all(
        n == 0 for name, n in counts.items() if name != colour)


def replace_by_rename(path, text):
    """As most editors save: a new file written beside it, renamed over it."""
    temporary = path + ".new"
    with open(temporary, "w") as file:
        file.write(text)
    os.replace(temporary, path)


def write_in_place(path, text):
    with open(path, "w") as file:
        file.write(text)


def main():
    exe, shaders = arguments()
    folder = tempfile.mkdtemp(prefix="kinetrope-live-")
    for name in SHADERS:
        shutil.copy(os.path.join(shaders, name), folder)
    pixel = os.path.join(folder, "PixelShader.hlsl")
    with open(pixel) as file:
        original = file.read()

    with Program(exe, folder, tempfile.mkdtemp(prefix="kinetrope-e2e-")) as program:
        window = program.window
        try:
            with case("start"):
                counts, full_bottom = wait_for(window, only("yellow"), "the yellow figure")

            with case("saved by rename"):
                replace_by_rename(pixel, SOLID.format(r=1, g=0, b=1))
                wait_for(window, only("magenta"), "the magenta figure")

            with case("saved in place"):
                write_in_place(pixel, SOLID.format(r=0, g=1, b=1))
                wait_for(window, only("cyan"), "the cyan figure")

            with case("syntax error"):
                write_in_place(pixel, BROKEN)
                # The message area opens along the bottom of the view, and
                # the figure goes on in the last colour that compiled.
                _, bottom = wait_for(window, lambda counts, bottom: bottom < full_bottom - 40,
                                     "the message area")
                counts, _ = colours(Shot(window))
                expect(only("cyan")(counts, bottom), f"the figure is not drawn in cyan after the error: {counts}")

            with case("restored"):
                replace_by_rename(pixel, original)
                wait_for(window, lambda counts, bottom: only("yellow")(counts, bottom) and bottom >= full_bottom,
                         "the yellow figure without the message area")

            for name, hostile in (("nested too deeply", nested_expressions), ("macros without end", exponential_macros)):
                with case(f"hostile edit: {name}"):
                    replace_by_rename(pixel, hostile())
                    _, bottom = wait_for(window, lambda counts, bottom: bottom < full_bottom - 40,
                                         "the message area", STOPPED_TIMEOUT)
                    expect(program.process.poll() is None, "the program ended after the hostile edit")
                    counts, _ = colours(Shot(window))
                    expect(only("yellow")(counts, bottom),
                           f"the figure is not drawn with the last good shaders after the hostile edit: {counts}")
                    replace_by_rename(pixel, original)
                    wait_for(window, lambda counts, bottom: only("yellow")(counts, bottom) and bottom >= full_bottom,
                             "the yellow figure without the message area")
        except AssertionError as error:
            expect(False, str(error))
        program.exit()


if __name__ == "__main__":
    run_test(main)
