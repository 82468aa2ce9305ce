#!/usr/bin/env python3
"""End-to-end test of SIGTERM during start-up, before the program's loop
runs: the program ends at once, as by the signal. Start-up is held where it
reads its settings file, which is a named pipe that the test opens for
writing and never writes, as a stalled file system would hold it.

Usage: StartUpSignalTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import errno
import os
import signal
import subprocess
import tempfile
import time

from Support import END_TIMEOUT, STARTUP_TIMEOUT, Failure, arguments, expect, run_test


def open_writer(path, process):
    """The pipe's write end, once the program opened it to read."""
    deadline = time.monotonic() + STARTUP_TIMEOUT
    while time.monotonic() < deadline:
        try:
            return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
        except OSError as error:
            if error.errno != errno.ENXIO:
                raise
        if process.poll() is not None:
            raise Failure(f"the program ended (code {process.returncode}) before it read its settings")
        time.sleep(0.05)
    raise Failure(f"the program did not read its settings within {STARTUP_TIMEOUT} s")


def main():
    exe, shaders = arguments()
    with tempfile.TemporaryDirectory(prefix="kinetrope-startup-") as config:
        folder = os.path.join(config, "Local AppWizard-Generated Applications")
        os.makedirs(folder)
        pipe = os.path.join(folder, "Kinetrope.conf")
        os.mkfifo(pipe)
        env = dict(os.environ, XDG_CONFIG_HOME=config)
        with open(os.path.join(config, "output.txt"), "w+") as log:
            process = subprocess.Popen([exe], cwd=shaders, env=env, stdout=log, stderr=subprocess.STDOUT)
            writer = None
            try:
                writer = open_writer(pipe, process)
                process.send_signal(signal.SIGTERM)
                try:
                    code = process.wait(timeout=END_TIMEOUT)
                except subprocess.TimeoutExpired:
                    raise Failure(f"the program still runs {END_TIMEOUT:.0f} s after SIGTERM during start-up") from None
                expect(code == -signal.SIGTERM, f"SIGTERM during start-up ended the program with code {code}")
            finally:
                if writer is not None:
                    os.close(writer)
                if process.poll() is None:
                    process.kill()
                    process.wait()
    print("SIGTERM during start-up ended the program at once.")


if __name__ == "__main__":
    run_test(main)
