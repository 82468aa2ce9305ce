#!/usr/bin/env python3
"""End-to-end test of hostile shader files: the real program is started in a
folder whose shader crashes the shader compiler (200 KB of nested
parentheses), makes it expand macros without end, or makes it need more
memory than it may have. Each time the window comes up, its view shows the
reason in writing instead of the figure, the program keeps running, and
File, Exit ends it with exit code 0.

Usage: HostileShaderTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import shutil
import tempfile
import time

from HostileShaders import expression_beyond_memory, exponential_macros, nested_expressions
from Support import Failure, Program, Shot, arguments, case, expect, is_yellow, run_test, view_band

SHADERS = ("VertexShader.hlsl", "Geometry_Shader.hlsl", "PixelShader.hlsl")
# How long the compiler may take before the program stops it, with room to spare.
COMPILE_TIMEOUT = 60.0

CASES = [
    ("nested expressions", "VertexShader.hlsl", nested_expressions),
    ("exponential macros", "PixelShader.hlsl", exponential_macros),
    ("more memory than allowed", "Geometry_Shader.hlsl", expression_beyond_memory),
]


def is_white(r, g, b):
    return r >= 240 and g >= 240 and b >= 240


def wait_for_reason(program):
    """The view's written reason: white text on the view's background, no figure."""
    deadline = time.monotonic() + COMPILE_TIMEOUT
    while True:
        expect(program.process.poll() is None, f"the program ended with code {program.process.returncode}")
        shot = Shot(program.window)
        try:
            top, bottom = view_band(shot)
            white = len(shot.points(is_white, top, bottom))
        except Failure:
            white = 0
        if white > 50:
            yellow = len(shot.points(is_yellow, top, bottom))
            expect(yellow == 0, f"the view draws a figure ({yellow} yellow pixels) beside its reason")
            return
        expect(time.monotonic() < deadline, f"the view shows no reason within {COMPILE_TIMEOUT:.0f} s")
        time.sleep(0.2)


def main():
    exe, shaders = arguments()
    for name, file, source in CASES:
        with case(name), tempfile.TemporaryDirectory(prefix="kinetrope-hostile-") as folder:
            for shader in SHADERS:
                shutil.copy(os.path.join(shaders, shader), folder)
            with open(os.path.join(folder, file), "w") as hostile:
                hostile.write(source())
            config = os.path.join(folder, "config")
            os.makedirs(config)
            with Program(exe, folder, config) as program:
                wait_for_reason(program)
                program.exit()
    print("With each hostile shader the window came up, wrote why it cannot draw, and File, Exit ended the "
          "program cleanly.")


if __name__ == "__main__":
    run_test(main)
