#!/usr/bin/env python3
"""End-to-end test of the command line: --help and --version answer without a
display; everything else goes to the document: a file opens as the document,
an unknown option is passed over, and a file that cannot be opened is named
in a message box, after which the program ends.

Usage: CommandLineTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import subprocess
import tempfile

from Support import Program, arguments, case, expect, run, run_test, window_gone


def check_information_options(exe, shaders):
    """--help and --version print and exit 0 before any window system starts."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "xcb"  # a window would need a display it does not have
    cases = [
        (["--help"], ["Usage: kinetrope [FILE]", "--version"]),
        (["--version"], ["Kinetrope 1.0.0.1"]),
        (["some-file", "--version"], ["Kinetrope 1.0.0.1"]),
    ]
    for args, lines in cases:
        result = subprocess.run([exe, *args], cwd=shaders, env=env, capture_output=True, text=True, timeout=30)
        expect(result.returncode == 0, f"{args}: exit code {result.returncode}: {result.stderr.strip()}")
        for line in lines:
            expect(line in result.stdout, f"{args}: {line!r} not in the output {result.stdout!r}")


def check_opens_as_document(exe, shaders, config, args, caption):
    """The main window comes up with the caption; File, Exit ends it with code 0."""
    with case(args), Program(exe, shaders, config, args, title=f"^{caption}$") as program:
        program.exit()


def check_cannot_open(exe, shaders, config, path):
    """A message box comes up instead of the main window; after OK the program ends."""
    with case(path), Program(exe, shaders, config, [path], title="^Kinetrope$") as program:
        expect(window_gone("- Kinetrope$"), "a main window opened for a file that cannot be opened")
        run("xdotool", "windowfocus", "--sync", program.window)
        run("xdotool", "key", "Return")
        program.expect_end("OK in the message box")


def main():
    exe, shaders = arguments()
    check_information_options(exe, shaders)
    with tempfile.TemporaryDirectory(prefix="kinetrope-cmdline-") as config:
        document = os.path.join(config, "notes.txt")
        with open(document, "w") as f:
            f.write("any content\n")
        fifo = os.path.join(config, "pipe")
        os.mkfifo(fifo)
        check_opens_as_document(exe, shaders, config, [document], "notes.txt - Kinetrope")
        check_opens_as_document(exe, shaders, config, ["--no-such-option"], "Untitled - Kinetrope")
        check_cannot_open(exe, shaders, config, os.path.join(config, "missing.txt"))
        # Reading a FIFO would wait for a writer forever.
        check_cannot_open(exe, shaders, config, fifo)
    print("--help and --version answered without a display; a file, an unknown option and files that "
          "cannot be opened were handled.")


if __name__ == "__main__":
    run_test(main)
