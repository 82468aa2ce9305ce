#!/usr/bin/env python3
"""End-to-end test of SIGTERM during start-up, before the program's loop
runs: the program ends at once, as by the signal. Start-up is held where the
program first looks at its settings file, on a file system that stopped
answering; the double preloaded for that (its path in
$STALLED_FILE_SYSTEM_DOUBLE) marks the moment with a file.

Usage: StartUpSignalTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import signal
import subprocess
import tempfile
import time

from Support import END_TIMEOUT, STARTUP_TIMEOUT, Failure, arguments, expect, run_test


def wait_for_stall(marker, process):
    deadline = time.monotonic() + STARTUP_TIMEOUT
    while not os.path.exists(marker):
        if process.poll() is not None:
            raise Failure(f"the program ended (code {process.returncode}) before it looked at its settings")
        if time.monotonic() > deadline:
            raise Failure(f"the program did not look at its settings within {STARTUP_TIMEOUT} s")
        time.sleep(0.05)


def main():
    exe, shaders = arguments()
    double = os.environ.get("STALLED_FILE_SYSTEM_DOUBLE")
    expect(double and os.path.exists(double), "STALLED_FILE_SYSTEM_DOUBLE names no library")
    with tempfile.TemporaryDirectory(prefix="kinetrope-startup-") as config:
        marker = os.path.join(config, "stalled")
        env = dict(os.environ, XDG_CONFIG_HOME=config, LD_PRELOAD=double, STALLED_FILE_NAME="/Kinetrope.conf",
                   STALLED_MARKER=marker)
        # The sanitizer build's run-time must otherwise come first.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        with open(os.path.join(config, "output.txt"), "w+") as log:
            process = subprocess.Popen([exe], cwd=shaders, env=env, stdout=log, stderr=subprocess.STDOUT)
            try:
                wait_for_stall(marker, process)
                process.send_signal(signal.SIGTERM)
                try:
                    code = process.wait(timeout=END_TIMEOUT)
                except subprocess.TimeoutExpired:
                    raise Failure(f"the program still runs {END_TIMEOUT:.0f} s after SIGTERM during start-up") from None
                expect(code == -signal.SIGTERM, f"SIGTERM during start-up ended the program with code {code}")
            finally:
                if process.poll() is None:
                    process.kill()
                    process.wait()
    print("SIGTERM during start-up ended the program at once.")


if __name__ == "__main__":
    run_test(main)
