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
import sys
import tempfile
import time

STARTUP_TIMEOUT = 30.0


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def windows(name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], capture_output=True,
                            text=True, timeout=60)
    return result.stdout.split()


def wait_for_window(name, program, timeout=STARTUP_TIMEOUT):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = windows(name)
        if found:
            return found[0]
        expect(program.poll() is None, f"the program ended (code {program.returncode}) before a window {name!r}")
        time.sleep(0.2)
    raise Failure(f"no window named {name!r} within {timeout} s")


def key(window, *keys):
    """Types keys into the window, given the focus first."""
    subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=60)
    subprocess.run(["xdotool", "key", *keys], check=True, timeout=60)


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


def expect_no_validation_messages(log):
    """Fails on any message of the Vulkan validation layer in the program's output."""
    log.seek(0)
    problems = [line for line in log.read().splitlines() if "VUID" in line or "Validation" in line]
    expect(not problems, "validation messages:\n" + "\n".join(problems))


def start(exe, shaders, config, *args):
    env = dict(os.environ, KINETROPE_VALIDATION="1", XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(config, "output.txt"), "w+")
    program = subprocess.Popen([exe, *args], cwd=shaders, env=env, stdout=log, stderr=subprocess.STDOUT)
    return program, log


def check_opens_as_document(exe, shaders, config, args, caption):
    """The main window comes up with the caption; File, Exit ends it with code 0."""
    program, log = start(exe, shaders, config, *args)
    try:
        window = wait_for_window(f"^{caption}$", program)
        key(window, "alt+f")
        time.sleep(0.5)
        key(window, "x")
        code = program.wait(timeout=30)
        expect(code == 0, f"{args}: exit code {code}")
        expect_no_validation_messages(log)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        log.close()


def check_cannot_open(exe, shaders, config, path):
    """A message box comes up instead of the main window; after OK the program ends."""
    program, log = start(exe, shaders, config, path)
    try:
        box = wait_for_window("^Kinetrope$", program)
        expect(not windows("- Kinetrope$"), f"{path}: a main window opened for a file that cannot be opened")
        key(box, "Return")
        code = program.wait(timeout=30)
        expect(code == 0, f"{path}: exit code {code}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        log.close()


def main():
    exe, shaders = os.path.abspath(sys.argv[1]), sys.argv[2]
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
    try:
        main()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
