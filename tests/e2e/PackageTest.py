#!/usr/bin/env python3
"""End-to-end test of the Debian package: builds it from the build folder with
CPack, checks its fields and files, lints it, asks apt whether it would
install here, unpacks it into a throw-away root and starts the unpacked
program from / on the current X display: it must find its shaders in its own
data folder and draw the figure.

Usage: PackageTest.py <cpack> <build folder> <lintian>
Exits 0 when every check passes; prints what failed otherwise. Nothing
outside a temporary folder is changed.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

STARTUP_TIMEOUT = 60.0
APP_ID = "Kinetrope.AppID.NoVersion"
# Run-time needs: the libraries the program links, Qt's Wayland platform and
# the CPU Vulkan driver; the validation layer is only suggested.
DEPENDS = ["libqt6core6", "libqt6gui6", "libqt6widgets6", "libvulkan1", "qt6-wayland", "mesa-vulkan-drivers"]
SUGGESTS = ["vulkan-validationlayers"]
FILES = [
    "usr/bin/kinetrope",
    "usr/share/kinetrope/VertexShader.hlsl",
    "usr/share/kinetrope/Geometry_Shader.hlsl",
    "usr/share/kinetrope/PixelShader.hlsl",
    f"usr/share/applications/{APP_ID}.desktop",
    "usr/share/metainfo/kinetrope.appid.NoVersion.metainfo.xml",
    f"usr/share/icons/hicolor/64x64/apps/{APP_ID}.png",
    f"usr/share/icons/hicolor/128x128/apps/{APP_ID}.png",
    f"usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    "usr/share/doc/kinetrope/copyright",
    "usr/share/man/man1/kinetrope.1.gz",
]


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def run(*args, check=True, timeout=600, cwd=None):
    result = subprocess.run(args, capture_output=True, text=True, timeout=timeout, cwd=cwd)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    return result


def package_names(field):
    """The package names of a Depends-style field, without versions."""
    return [alternative.split()[0] for entry in field.split(",") for alternative in entry.split("|")
            if alternative.strip()]


def build_package(cpack, build, out):
    run(cpack, "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out)
    debs = glob.glob(os.path.join(out, "kinetrope_*.deb"))
    expect(len(debs) == 1, f"cpack made {debs}, not one kinetrope_*.deb")
    return debs[0]


def check_fields_and_files(deb):
    field = lambda name: run("dpkg-deb", "-f", deb, name).stdout.strip()
    expect(field("Package") == "kinetrope", f"package name {field('Package')!r}")
    expect(field("Version") == "1.0.0.1", f"version {field('Version')!r}")
    depends, suggests = package_names(field("Depends")), package_names(field("Suggests"))
    for name in DEPENDS:
        expect(name in depends, f"{name} is not among the dependencies {depends}")
    expect("vulkan-validationlayers" not in depends, "the validation layer is a dependency, not a suggestion")
    for name in SUGGESTS:
        expect(name in suggests, f"{name} is not suggested ({suggests})")
    listed = {line.split()[-1].lstrip("./") for line in run("dpkg-deb", "-c", deb).stdout.splitlines()}
    for path in FILES:
        expect(path in listed, f"the package lacks {path}")


def lint(lintian, deb):
    expect(lintian, "lintian is not installed (scripts/install-deps.sh installs it)")
    result = run(lintian, "--fail-on", "error", deb, check=False)
    output = result.stdout + result.stderr
    expect(result.returncode == 0, f"lintian found errors:\n{output}")
    print(output.strip() or "lintian: no findings")


def check_apt_would_install(deb):
    """The dependencies resolve against what this Debian offers."""
    if not shutil.which("apt-get"):
        return
    result = run("apt-get", "install", "--simulate", "--no-install-recommends", os.path.abspath(deb), check=False)
    expect(result.returncode == 0, f"apt would not install the package:\n{result.stdout}{result.stderr}")
    expect("Inst kinetrope" in result.stdout, f"apt's plan does not install kinetrope:\n{result.stdout}")


def unpack(deb, root):
    run("dpkg-deb", "-x", deb, root)
    with open(os.path.join(root, "usr/share/applications", f"{APP_ID}.desktop")) as entry:
        lines = entry.read().splitlines()
    expect("Exec=kinetrope" in lines, f"the desktop entry does not start kinetrope: {lines}")
    expect(not any(line.startswith("Path=") for line in lines), "the desktop entry still sets a working folder")


def yellow_pixels(window):
    data = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"], capture_output=True, timeout=60,
                          check=True).stdout
    magic, size, depth, rest = data.split(b"\n", 3)
    width, height = map(int, size.split())
    return sum(1 for i in range(0, width * height * 3, 3) if rest[i] > 200 and rest[i + 1] > 200 and rest[i + 2] < 90)


def wait_for_window(name, program):
    deadline = time.monotonic() + STARTUP_TIMEOUT
    while time.monotonic() < deadline:
        ids = run("xdotool", "search", "--onlyvisible", "--name", name, check=False).stdout.split()
        if ids:
            return ids[0]
        expect(program.poll() is None, f"the unpacked program ended with code {program.returncode}")
        time.sleep(0.2)
    raise Failure(f"no window named {name!r} within {STARTUP_TIMEOUT} s")


def start_unpacked(root, scratch):
    """Starts the unpacked program from / and checks that it draws the figure."""
    exe = os.path.join(root, "usr/bin/kinetrope")
    config = os.path.join(scratch, "config")
    os.makedirs(config)
    env = dict(os.environ, KINETROPE_VALIDATION="1", XDG_CONFIG_HOME=config, QT_QPA_PLATFORM="xcb")
    log = open(os.path.join(scratch, "output.txt"), "w+")
    program = subprocess.Popen([exe], cwd="/", env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        window = wait_for_window("Kinetrope", program)
        time.sleep(2.0)
        yellow = yellow_pixels(window)
        expect(yellow > 100, f"the program started from / does not draw the figure ({yellow} yellow pixels)")
        subprocess.run(["xdotool", "windowfocus", "--sync", window], capture_output=True, timeout=60)
        run("xdotool", "key", "--window", window, "alt+f")
        time.sleep(0.5)
        run("xdotool", "key", "x")
        code = program.wait(timeout=30)
        expect(code == 0, f"the program exited with code {code}")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        log.seek(0)
        output = log.read()
        log.close()
    problems = [line for line in output.splitlines() if "VUID" in line or "Validation" in line]
    expect(not problems, "validation messages:\n" + "\n".join(problems))


def main():
    cpack, build, lintian = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="kinetrope-package-") as scratch:
        deb = build_package(cpack, build, os.path.join(scratch, "out"))
        check_fields_and_files(deb)
        lint(lintian, deb)
        check_apt_would_install(deb)
        root = os.path.join(scratch, "root")
        unpack(deb, root)
        start_unpacked(root, scratch)
    print("The package was built, linted, would install, and its program drew when started from /.")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
