#!/usr/bin/env python3
"""End-to-end test of toolbar customisation with real input: the standard
toolbar's customise button opens the customisation dialog, whose Toolbars
page makes a new toolbar; a command dragged from its Commands page and a
button dragged with Alt held from the standard toolbar land on the new one;
after quitting and starting again the new toolbar is back with both.

Usage: CustomizeTest.py <kinetrope executable> <folder with the shaders>
"""
import tempfile

from Support import (Program, Shot, arguments, click, column_groups, expect, held_still, is_green, new_window, run,
                     run_test, view_band, visible_windows, wait_for_geometry, wait_until, wait_until_gone)


def green_rows(shot):
    """The bands of rows above the view that hold green toolbar glyphs, each
    as (top, bottom, [x centres of the glyphs])."""
    top, _ = view_band(shot)
    green = shot.points(is_green, 0, top)
    bands = []
    for y in sorted({y for _, y in green}):
        if bands and y - bands[-1][1] <= 2:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    result = []
    for low, high in bands:
        groups = column_groups({x for x, y in green if low <= y <= high})
        result.append((low, high, [(g[0] + g[-1]) // 2 for g in groups]))
    return result


def picture_under_pointer(before):
    """The window under the pointer when it is a top-level window shown
    since `before`: the picture that a drag carries."""
    under = dict(field.split(":", 1) for field in run("xdotool", "getmouselocation").split())["window"]
    return under if under not in before and under in visible_windows() else None


def main():
    exe, shaders = arguments()
    config = tempfile.mkdtemp(prefix="kinetrope-e2e-customize-")
    with Program(exe, shaders, config) as program:
        window = program.window
        start = Shot(window)
        bands = green_rows(start)
        expect(len(bands) == 1 and len(bands[0][2]) == 2,
               f"expected the Animate and Path Walk glyphs in one toolbar row, found {bands}")
        low, high, (animate_x, path_walk_x) = bands[0]
        row_y = (low + high) // 2
        first_view_top, _ = view_band(start)

        # The customise button follows Path Walk at the end of the toolbar;
        # its menu ends with "Customize...".
        new_window(lambda: click(window, path_walk_x + 22, row_y), "the customise button's menu", popup=True)
        run("xdotool", "key", "Up", "Return")
        dialog = program.wait_for_window("^Customize$")
        run("xdotool", "windowfocus", "--sync", dialog)

        # Toolbars page, New...: the name prompt, then the toolbar.
        run("xdotool", "key", "ctrl+Tab", "alt+n")
        prompt = program.wait_for_window("^New Toolbar$")
        run("xdotool", "windowfocus", "--sync", prompt)
        run("xdotool", "key", "ctrl+a")
        run("xdotool", "type", "Walks")
        run("xdotool", "key", "Return")
        expect(wait_until_gone("^New Toolbar$", 30.0), "the name prompt does not close with Return")

        # Commands page, category Control: Animate is dragged from the
        # list onto the new toolbar, the row just above the view. The dialog
        # moves aside so that the toolbars stay in sight.
        view_top = wait_until(lambda: (lambda top: top if top > first_view_top else None)(view_band(Shot(window))[0]),
                              "the new toolbar showing above the view")
        main_shot = Shot(window)
        run("xdotool", "windowmove", "--sync", dialog, str(min(main_shot.width + 20, 900)), "40")
        wait_for_geometry(dialog, x=min(main_shot.width + 20, 900), y=40)
        run("xdotool", "windowfocus", "--sync", dialog)
        run("xdotool", "key", "ctrl+shift+Tab", "Tab", "Down", "Down", "Down")
        wait_until(lambda: Shot(dialog).points(is_green), "the Commands page listing Animate and Path Walk")
        listed = held_still(lambda: Shot(dialog).points(is_green), "the Commands page's list")
        top_y = min(y for _, y in listed)
        first = [(x, y) for x, y in listed if y <= top_y + 15]
        command_x = sum(x for x, _ in first) // len(first)
        command_y = sum(y for _, y in first) // len(first)
        run("xdotool", "mousemove", "--window", dialog, str(command_x), str(command_y))
        run("xdotool", "mousedown", "1")
        # Moved past the drag distance, the command's picture follows the
        # pointer in a window of its own while the drag lasts.
        before = visible_windows()
        for step in range(1, 4):
            run("xdotool", "mousemove", "--window", dialog, str(command_x + 6 * step), str(command_y + 2 * step))
        picture = wait_until(lambda: picture_under_pointer(before), "the command's drag starting")
        for step in range(1, 9):
            run("xdotool", "mousemove", "--window", window, str(12 + 2 * step), str(view_top - 10))
        run("xdotool", "mouseup", "1")
        wait_until(lambda: picture not in visible_windows(), "the drag ending with the drop")
        wait_until(lambda: [len(b[2]) for b in green_rows(Shot(window))] == [2, 1],
                   lambda: f"the dropped Animate showing on the new toolbar ({green_rows(Shot(window))})")

        run("xdotool", "windowfocus", "--sync", dialog)
        run("xdotool", "key", "Escape")
        expect(wait_until_gone("^Customize$", 30.0), "the customisation dialog does not close")

        # The new toolbar is the row just above the view; Path Walk, dragged
        # there with Alt held, moves onto it.
        view_top, _ = view_band(Shot(window))
        run("xdotool", "mousemove", "--window", window, str(path_walk_x), str(row_y))
        run("xdotool", "keydown", "alt")
        run("xdotool", "mousedown", "1")
        for step in range(1, 6):
            y = row_y + (view_top - 10 - row_y) * step // 5
            run("xdotool", "mousemove", "--window", window, str(max(path_walk_x - 20 * step, 12)), str(y))
        run("xdotool", "mouseup", "1")
        run("xdotool", "keyup", "alt")

        # The standard toolbar keeps Animate; the new one has Path Walk and
        # the dragged Animate.
        wait_until(lambda: [len(b[2]) for b in green_rows(Shot(window))] == [1, 2],
                   lambda: f"Animate on the standard toolbar and two glyphs on the new one "
                           f"(found {green_rows(Shot(window))})")
        program.exit()

    # Started again, the toolbar is back with its button.
    with Program(exe, shaders, config) as program:
        again = green_rows(Shot(program.window))
        expect([len(b[2]) for b in again] == [1, 2],
               f"the customised toolbars are not back after a restart: {again}")
        program.exit()
    print("The customise button opened the dialog; a new toolbar took a dragged command and an Alt-dragged button "
          "and came back after a restart.")


if __name__ == "__main__":
    run_test(main)
