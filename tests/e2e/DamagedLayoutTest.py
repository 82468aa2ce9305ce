#!/usr/bin/env python3
"""End-to-end test of a damaged saved layout: megabytes of absurd counts and
sizes (0x7fffffff, 0x80000000) in the saved toolbar layout and bars. The
program still shows its window, with its memory bounded, tells the user once
in a message box, ends cleanly with File, Exit, and leaves the damaged values
in its settings file for inspection.

Usage: DamagedLayoutTest.py <kinetrope executable> <folder with the shaders>
Exits 0 when every check passes; prints what failed otherwise.
"""
import os
import struct
import tempfile

from Support import Program, arguments, expect, run, run_test, wait_until_gone

MAIN_TITLE = "^Untitled - Kinetrope$"
BOX_TITLE = "^Kinetrope$"
DAMAGED_SIZE = 7 * 1024 * 1024
# Above a clean start's peak: room for the settings file's megabytes read
# and written again, far below what trusting the counts takes (gigabytes
# within seconds). Under AddressSanitizer (its options are set for such a
# build's tests) freed blocks stay resident in its quarantine, up to 256 MiB.
MEMORY_MARGIN_MB = 400 + (256 if "ASAN_OPTIONS" in os.environ else 0)


def damaged(head):
    """`head`, then counts of 0x7fffffff and 0x80000000 up to the size."""
    pair = struct.pack("<II", 0x7FFFFFFF, 0x80000000)
    return head + pair * ((DAMAGED_SIZE - len(head)) // len(pair))


def ini_bytes(value):
    """A byte value as the settings file writes it: every byte escaped."""
    return "@ByteArray(" + "".join(f"\\x{b:02x}" for b in value) + ")"


def write_settings(config):
    folder = os.path.join(config, "Local AppWizard-Generated Applications")
    os.makedirs(folder)
    # The toolbar layout's tag and version, the bars' state marker and version
    # and a section of bars claiming 0x7fffffff lines; the counts follow.
    toolbar_layout = damaged(b"KTBL\x01\x00")
    bars = damaged(struct.pack(">iiBi", 0xFF, 1, 0xFC, 0x7FFFFFFF))
    with open(os.path.join(folder, "Kinetrope.conf"), "w") as settings:
        settings.write("[Workspace]\n")
        settings.write(f"Bars={ini_bytes(bars)}\n")
        settings.write("LayoutVersion=1\n")
        settings.write(f"ToolBarLayout={ini_bytes(toolbar_layout)}\n")
    return os.path.join(folder, "Kinetrope.conf")


def peak_memory_mb(process):
    """The process's peak resident memory so far, in MiB."""
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) // 1024
    raise AssertionError("no VmHWM in the process status")


def saved_value_sizes(path):
    """The length of each saved value's line in the settings file."""
    sizes = {}
    with open(path) as settings:
        for line in settings:
            key, _, value = line.partition("=")
            sizes[key] = len(value)
    return sizes


def main():
    exe, shaders = arguments()
    with tempfile.TemporaryDirectory(prefix="kinetrope-clean-") as config:
        with Program(exe, shaders, config, title=MAIN_TITLE) as program:
            clean_peak = peak_memory_mb(program.process)
            program.exit()

    with tempfile.TemporaryDirectory(prefix="kinetrope-damaged-") as config:
        path = write_settings(config)
        with Program(exe, shaders, config, title=MAIN_TITLE) as program:
            peak = peak_memory_mb(program.process)
            print(f"peak resident memory: {peak} MiB, {clean_peak} MiB without saved settings")
            expect(peak <= clean_peak + MEMORY_MARGIN_MB,
                   f"the damaged layout took the program to {peak} MiB, a clean start to {clean_peak} MiB")
            box = program.wait_for_window(BOX_TITLE)
            run("xdotool", "windowfocus", "--sync", box)
            run("xdotool", "key", "Return")
            expect(wait_until_gone(BOX_TITLE, 10.0), "the message about the damaged layout did not close")
            program.exit()
        sizes = saved_value_sizes(path)
        for key in ("Bars", "ToolBarLayout"):
            expect(sizes.get(key, 0) >= DAMAGED_SIZE,
                   f"the damaged {key} was rewritten ({sizes.get(key, 0)} characters left)")
    print("A damaged layout gave the defaults at once, with bounded memory, and was left for inspection.")


if __name__ == "__main__":
    run_test(main)
