"""The desktop entry names the class of the program's real window: the class
of WM_CLASS that the running main window carries on X11 is the entry's
StartupWMClass, so docks and task bars tie the window to its launcher. The
entry's file is named in KINETROPE_DESKTOP_FILE."""
import configparser
import os
import re
import tempfile

import Support
from Support import Program, case, expect, run, run_test


def desktop_entry(path):
    """The [Desktop Entry] group of the file, keys as written."""
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    with open(path, encoding="utf-8") as file:
        parser.read_file(file)
    expect(parser.has_section("Desktop Entry"), f"{path} has no [Desktop Entry] group")
    return parser["Desktop Entry"]


def window_class(window):
    """The instance and class names of the window's WM_CLASS property."""
    line = run("xprop", "-id", window, "WM_CLASS")
    names = re.findall(r'"((?:[^"\\]|\\.)*)"', line)
    expect(len(names) == 2, f"WM_CLASS is not an instance and a class: {line!r}")
    return names[0], names[1]


def main():
    exe, folder = Support.arguments()
    entry_path = os.environ.get("KINETROPE_DESKTOP_FILE", "")
    expect(os.path.isfile(entry_path), f"no desktop entry at KINETROPE_DESKTOP_FILE={entry_path!r}")
    entry = desktop_entry(entry_path)
    with case("desktop entry"):
        expect("StartupWMClass" in entry, "the entry has no StartupWMClass")
        expect(os.path.basename(entry_path) == "Kinetrope.AppID.NoVersion.desktop",
               f"the entry is named {os.path.basename(entry_path)!r}")
    with tempfile.TemporaryDirectory() as config, Program(exe, folder, config) as program:
        with case("main window"):
            instance, klass = window_class(program.window)
            expect(klass == entry["StartupWMClass"],
                   f"the window's class is {klass!r}, the entry's StartupWMClass {entry['StartupWMClass']!r}")
            expect(instance == "kinetrope", f"the window's instance name is {instance!r}")
        program.exit()


if __name__ == "__main__":
    run_test(main)
