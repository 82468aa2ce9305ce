"""The menu bar from the keyboard, with real key presses: F10 and a lone Alt
put the focus on the menu bar with its first menu highlighted, the arrow keys
move along it, Down opens the highlighted menu with its first item active and
Enter chooses it; Escape gives the focus back, so a second F10 enters again.
Each case walks to Help, opens it and chooses "About Kinetrope...": the About
box shows only if every key did its part."""
import tempfile

import Support
from Support import Program, case, expect, run, run_test, wait_until_gone

ABOUT = "About Kinetrope"


def keys(*names):
    """Real key presses, to whichever window has the focus."""
    for name in names:
        run("xdotool", "key", "--delay", "120", name)


def expect_about_from(program, cause, *names):
    run("xdotool", "windowfocus", "--sync", program.window)
    keys(*names)
    # File, Edit, View, Control, Help: four steps right to Help.
    keys("Right", "Right", "Right", "Right", "Down", "Return")
    about = program.wait_for_window(ABOUT, timeout=15.0)
    expect(about, f"{cause} did not lead to the About box")
    run("xdotool", "windowfocus", "--sync", about)
    keys("Return")
    expect(wait_until_gone(ABOUT, 15.0), "the About box did not close")


def main():
    exe, folder = Support.arguments()
    with tempfile.TemporaryDirectory() as config, Program(exe, folder, config) as program:
        with case("F10"):
            expect_about_from(program, "F10", "F10")
        with case("a lone Alt"):
            expect_about_from(program, "Alt pressed and released", "alt")
        with case("Escape leaves the menu bar"):
            expect_about_from(program, "F10, Escape, F10", "F10", "Escape", "F10")
        program.exit()


if __name__ == "__main__":
    run_test(main)
