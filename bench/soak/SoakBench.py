#!/usr/bin/env python3
"""Soak benchmark: the program in a real window on an X display of its own,
driven with real input (xdotool) for a long time: window resizes between
extremes, the Animate and Path Walk toolbar buttons, and look switches
through the View menu. It reports the program's resident memory after a
warm-up, at each quarter of the run and at the end, all taken in the same
state (800 x 600, the Visual Studio 2008 look, Animate on, Path Walk off),
the growth from the first to the last and the mappings that grew; it exits
1 when the growth reaches the limit.

Usage: SoakBench.py <kinetrope executable> <folder with the shaders>
                    [--minutes 10] [--warm-up-rounds 2] [--limit-kib 1024]
It runs on a virtual display of its own, large enough for the largest
window it asks for. soak.sh beside it builds the release program and runs
this.
"""
import argparse
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from Support import Failure, Program, Shot, click, run, run_test, toolbar_buttons  # noqa: E402

# The View > Application Look mnemonics, one per look, in menu order; the
# Office 2007 looks sit in a submenu of their own.
LOOK_KEYS = [["2"], ["x"], ["w"], ["3"], ["5"], ["8"], ["7", "b"], ["7", "l"], ["7", "s"], ["7", "a"]]
DEFAULT_LOOK = ["8"]
# Resizes of one step: the largest and the smallest the window can take,
# then an ordinary size.
SIZES = [(2500, 1900), (1, 1), (640, 480)]
TOGGLE_SIZE = (1024, 768)
MEASURE_SIZE = (800, 600)
# The screen holds the largest window the soak asks for.
SCREEN = "2560x2048x24"
SETTLE_SECONDS = 5.0


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise Failure("the program has no resident set: it has ended")


def resident_by_mapping(pid):
    """Resident KiB by what is mapped: a file's name, [heap], [anon], ..."""
    totals = {}
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if "-" in fields[0] and not fields[0].endswith(":"):
                name = os.path.basename(fields[5]) if len(fields) > 5 else "[anon]"
            elif fields[0] == "Rss:":
                totals[name] = totals.get(name, 0) + int(fields[1])
    return totals


def print_changes(start, end):
    """The mappings whose resident memory changed by 64 KiB or more."""
    for name in sorted(set(start) | set(end), key=lambda n: end.get(n, 0) - start.get(n, 0), reverse=True):
        change = end.get(name, 0) - start.get(name, 0)
        if abs(change) >= 64:
            print(f"  {name}: {start.get(name, 0)} -> {end.get(name, 0)} KiB ({change:+d})")


class Soak:
    """Drives a started program through the soak's steps."""

    def __init__(self, program):
        self.program = program
        self.window = program.window
        run("xdotool", "windowmove", "--sync", self.window, "0", "0")
        self.animate = False
        self.path_walk = False

    def alive(self):
        process = self.program.process
        if process.poll() is not None:
            raise Failure(f"the program ended with code {process.returncode}")

    def resize(self, size, pause):
        run("xdotool", "windowsize", self.window, str(size[0]), str(size[1]))
        time.sleep(pause)
        self.alive()

    def look(self, keys):
        run("xdotool", "key", "--window", self.window, "alt+v")
        time.sleep(0.4)
        run("xdotool", "key", "a")
        time.sleep(0.4)
        for key in keys:
            run("xdotool", "key", key)
            time.sleep(0.4)
        time.sleep(0.6)
        self.alive()

    def toggle(self, animate, path_walk):
        """Clicks the Animate and Path Walk buttons whose state must change."""
        if animate == self.animate and path_walk == self.path_walk:
            return
        buttons = toolbar_buttons(Shot(self.window))
        if animate != self.animate:
            click(self.window, *buttons[0])
            self.animate = animate
            time.sleep(0.3)
        if path_walk != self.path_walk:
            click(self.window, *buttons[1])
            self.path_walk = path_walk
            time.sleep(0.3)
        self.alive()

    def step(self, index):
        """One step: a toggle, a look switch, then the resizes."""
        self.resize(TOGGLE_SIZE, 1.0)
        # Animate flips every step, Path Walk every other step.
        self.toggle(index % 2 == 0, index % 4 in (0, 1))
        self.look(LOOK_KEYS[index % len(LOOK_KEYS)])
        for size in SIZES:
            self.resize(size, 0.8)

    def measure(self):
        """The resident memory in the state every measurement shares."""
        self.resize(TOGGLE_SIZE, 1.0)
        self.toggle(True, False)
        self.look(DEFAULT_LOOK)
        self.resize(MEASURE_SIZE, SETTLE_SECONDS)
        pid = self.program.process.pid
        samples = []
        for _ in range(5):
            samples.append(resident_kib(pid))
            time.sleep(1.0)
        return sorted(samples)[len(samples) // 2], resident_by_mapping(pid)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exe")
    parser.add_argument("shaders")
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--warm-up-rounds", type=int, default=2,
                        help="rounds of every look before the first measurement")
    parser.add_argument("--limit-kib", type=int, default=1024)
    args = parser.parse_args()

    config = tempfile.mkdtemp(prefix="kinetrope-soak-")
    with Program(os.path.abspath(args.exe), os.path.abspath(args.shaders), config, validation=False) as program:
        soak = Soak(program)
        warm_up_steps = args.warm_up_rounds * len(LOOK_KEYS)
        began = time.monotonic()
        for index in range(warm_up_steps):
            soak.step(index)
        start, start_mappings = soak.measure()
        print(f"warm-up: {warm_up_steps} steps in {time.monotonic() - began:.0f} s", flush=True)
        print(f"resident memory after the warm-up: {start} KiB", flush=True)

        # Measured again at each quarter: memory that grows with the work
        # grows from quarter to quarter, memory that fills once does not.
        began = time.monotonic()
        steps = 0
        for quarter in range(1, 5):
            deadline = began + args.minutes * 60.0 * quarter / 4
            while time.monotonic() < deadline:
                soak.step(warm_up_steps + steps)
                steps += 1
            if quarter < 4:
                resident, _ = soak.measure()
                print(f"  after {quarter}/4 ({steps} steps, {(time.monotonic() - began) / 60:.1f} min): "
                      f"{resident} KiB ({resident - start:+d})", flush=True)
        soak_seconds = time.monotonic() - began
        end, end_mappings = soak.measure()
        growth = end - start
        print(f"soak: {steps} steps in {soak_seconds / 60:.1f} min: {steps * (len(SIZES) + 1)} resizes, "
              f"{steps} look switches, {steps} Animate and {steps // 2} Path Walk toggles")
        print(f"resident memory at the end: {end} KiB")
        print(f"growth: {growth} KiB (limit {args.limit_kib} KiB)")
        print_changes(start_mappings, end_mappings)
        program.exit()
    if growth >= args.limit_kib:
        raise Failure(f"the resident memory grew by {growth} KiB")


if __name__ == "__main__":
    run_test(main, screen=SCREEN)
