"""What a screen reader finds of the program through AT-SPI, Qt's
accessibility bridge: the test starts a session bus and the AT-SPI bus of its
own, starts the program on it and reads its tree of accessible objects. The
main window is a frame named by its caption, the view an animation with a
name, menu items are named by their text alone with the shortcut as their key
binding, every toolbar button (the customise button too) has a name, the
status bar's message pane reads "Ready", no "<placeholder>" shows anywhere,
and moving the keyboard focus to the menu bar (F10) is reported."""
import os
import shutil
import subprocess
import tempfile
import time

import Support
from Support import Program, case, expect, run, run_test

CONDITION_TIMEOUT = 30.0
# Where Debian installs the AT-SPI bus launcher.
BUS_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")


def until(condition, timeout=CONDITION_TIMEOUT, pump=None):
    deadline = time.monotonic() + timeout
    while True:
        if pump:
            pump()
        value = condition()
        if value or time.monotonic() > deadline:
            return value or None
        time.sleep(0.1)


class AccessibilityBus:
    """A session bus with the AT-SPI bus on it, for this test alone; the
    environment points at it while the block runs."""

    def __enter__(self):
        self.processes = []
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                  stdout=subprocess.PIPE, text=True)
        self.processes.append(daemon)
        address = daemon.stdout.readline().strip()
        expect(address, "the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = next((path for path in BUS_LAUNCHERS if os.path.exists(path)), None)
        expect(launcher, "the AT-SPI bus launcher is not installed (at-spi2-core)")
        self.processes.append(subprocess.Popen([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        ready = until(lambda: subprocess.run(
            ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], capture_output=True).returncode == 0)
        expect(ready, "the AT-SPI bus did not come up")
        # Qt's bridge starts when asked to, whatever the desktop's setting.
        os.environ["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        return False


def walk(node, depth=0):
    """Every object under node, with node, depth first."""
    yield node
    if depth > 40:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find_application(Atspi, process):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == process.pid:
            return app
    return None


def key_bindings(Atspi, node):
    action = node.get_action_iface()
    if action is None:
        return []
    return [action.get_key_binding(i) for i in range(action.get_n_actions())]


def main():
    exe, folder = Support.arguments()
    with AccessibilityBus(), tempfile.TemporaryDirectory() as config:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        Atspi.init()
        context = GLib.MainContext.default()

        def pump():
            while context.iteration(False):
                pass

        with Program(exe, folder, config) as program:
            app = until(lambda: find_application(Atspi, program.process), pump=pump)
            expect(app, "the program did not show up on the AT-SPI bus")
            roles = Atspi.Role

            def windows():
                return [(app.get_child_at_index(i).get_role(), app.get_child_at_index(i).get_name())
                        for i in range(app.get_child_count())]

            with case("main window"):
                frame = until(lambda: (roles.FRAME, "Untitled - Kinetrope") in windows())
                expect(frame, f"no frame named 'Untitled - Kinetrope' among the windows {windows()}")
            nodes = list(walk(app))

            with case("view"):
                views = [node for node in nodes if node.get_role() == roles.ANIMATION]
                expect(len(views) == 1, f"{len(views)} animations, not one view")
                expect(views[0].get_name() == "Walking figure", f"the view is named {views[0].get_name()!r}")

            with case("menu items"):
                items = [node for node in nodes if node.get_role() in (roles.MENU_ITEM, roles.CHECK_MENU_ITEM,
                                                                      roles.RADIO_MENU_ITEM, roles.MENU)]
                names = [item.get_name() for item in items]
                expect(names, "no menu items")
                expect(all(names), "a menu item without a name")
                with_tab = [name for name in names if "\t" in name or "&" in name]
                expect(not with_tab, f"menu item names with a tab or '&': {with_tab}")
                for name, key in (("New", "Ctrl+N"), ("Open...", "Ctrl+O"), ("Cut", "Ctrl+X"),
                                  ("Undo", "Ctrl+Z")):
                    item = next((item for item in items if item.get_name() == name), None)
                    expect(item is not None, f"no menu item named {name!r} among {sorted(set(names))}")
                    bindings = key_bindings(Atspi, item)
                    expect(any(key in binding for binding in bindings),
                           f"{name!r} has the key bindings {bindings}, not {key}")
                expect("About Kinetrope..." in names, "no menu item named 'About Kinetrope...'")
                expect("Control" in names, "no menu named 'Control'")

            with case("toolbar buttons"):
                bars = [node for node in nodes if node.get_role() == roles.TOOL_BAR and node.get_name() == "Standard"]
                expect(len(bars) == 1, f"{len(bars)} toolbars named 'Standard'")
                buttons = [node for node in walk(bars[0])
                           if node.get_role() in (roles.PUSH_BUTTON, roles.TOGGLE_BUTTON, roles.CHECK_BOX)
                           and node.get_state_set().contains(Atspi.StateType.SHOWING)]
                # Ten buttons of the toolbar's resource (Animate and Path Walk are
                # check boxes: they stay down while on) and the customise button.
                shown = [(node.get_role().value_nick, node.get_name()) for node in walk(bars[0])
                         if node.get_state_set().contains(Atspi.StateType.SHOWING)]
                expect(len(buttons) == 11, f"the Standard toolbar shows {len(buttons)} buttons, not 11: {shown}")
                unnamed = [i for i, button in enumerate(buttons) if not button.get_name()]
                expect(not unnamed, f"toolbar buttons without a name at {unnamed}")
                names = [button.get_name() for button in buttons]
                for name in ("Animate", "Path Walk", "Customize"):
                    expect(name in names, f"no toolbar button named {name!r} among {names}")

            with case("status bar"):
                bars = [node for node in nodes if node.get_role() == roles.STATUS_BAR]
                expect(len(bars) == 1, f"{len(bars)} status bars")
                texts = [node.get_name() for node in walk(bars[0])]
                expect("Ready" in texts, f"the status bar's panes read {texts}")

            with case("no placeholder"):
                placeholders = [node.get_name() for node in nodes if "placeholder" in (node.get_name() or "")]
                expect(not placeholders, f"objects named {placeholders}")

            with case("focus"):
                focused = []

                def on_focus(event):
                    if event.detail1 == 1:
                        focused.append((event.source.get_role(), event.source.get_name()))

                listener = Atspi.EventListener.new(on_focus)
                listener.register("object:state-changed:focused")
                pump()
                run("xdotool", "windowfocus", "--sync", program.window)
                run("xdotool", "key", "F10")
                seen = until(lambda: any(role in (roles.MENU_BAR, roles.MENU_ITEM, roles.MENU)
                                         for role, _ in focused), pump=pump)
                expect(seen, f"F10 moved the focus, and AT-SPI reported {focused}")
                run("xdotool", "key", "Escape")
                listener.deregister("object:state-changed:focused")
            program.exit()


if __name__ == "__main__":
    if not shutil.which("dbus-daemon"):
        print("FAILED: dbus-daemon is not installed", flush=True)
        raise SystemExit(1)
    run_test(main)
