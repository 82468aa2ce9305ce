#!/usr/bin/env python3
"""End-to-end test of the Debian package: builds it from the build folder with
CPack, checks its fields and files, lints it, asks apt whether it would
install here (as on this machine without any Kinetrope installed), unpacks it
into a throw-away root and starts the unpacked program from / on an X display
of its own: it must find its shaders in its own data folder and its shader
compiler in its own libexec folder, and draw the
figure.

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

from Support import Failure, Program, Shot, expect, is_yellow, run_test

APP_ID = "Kinetrope.AppID.NoVersion"
# Run-time needs: the libraries the program links, Qt's Wayland platform and
# the CPU Vulkan driver; the validation layer is only suggested.
DEPENDS = ["libqt6core6", "libqt6gui6", "libqt6widgets6", "libvulkan1", "qt6-wayland", "mesa-vulkan-drivers"]
SUGGESTS = ["vulkan-validationlayers"]
FILES = [
    "usr/bin/kinetrope",
    "usr/libexec/kinetrope/kinetrope-shader-compiler",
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


def status_without(package, scratch):
    """A copy of dpkg's record of the installed packages without `package`:
    this machine as apt would see it if the package were not installed."""
    setting = run("apt-config", "shell", "STATUS", "Dir::State::status/f").stdout.strip()
    expect(setting.startswith("STATUS="), f"apt-config does not name dpkg's status file: {setting!r}")
    with open(setting.split("=", 1)[1].strip("'")) as status:
        stanzas = status.read().split("\n\n")
    path = os.path.join(scratch, "status")
    with open(path, "w") as copy:
        copy.write("\n\n".join(stanza for stanza in stanzas if f"Package: {package}" not in stanza.splitlines()))
    return path


def check_apt_would_install(deb, scratch):
    """The dependencies resolve against what this Debian offers, whether or
    not a Kinetrope is installed already."""
    if not shutil.which("apt-get"):
        return
    status = status_without("kinetrope", scratch)
    result = run("apt-get", "-o", f"Dir::State::status={status}", "install", "--simulate", "--no-install-recommends",
                 os.path.abspath(deb), check=False)
    expect(result.returncode == 0, f"apt would not install the package:\n{result.stdout}{result.stderr}")
    expect("Inst kinetrope" in result.stdout, f"apt's plan does not install kinetrope:\n{result.stdout}")


def unpack(deb, root):
    run("dpkg-deb", "-x", deb, root)
    with open(os.path.join(root, "usr/share/applications", f"{APP_ID}.desktop")) as entry:
        lines = entry.read().splitlines()
    expect("Exec=kinetrope" in lines, f"the desktop entry does not start kinetrope: {lines}")
    expect(not any(line.startswith("Path=") for line in lines), "the desktop entry still sets a working folder")


def start_unpacked(root, scratch):
    """Starts the unpacked program from / and checks that it draws the figure."""
    config = os.path.join(scratch, "config")
    os.makedirs(config)
    with Program(os.path.join(root, "usr/bin/kinetrope"), "/", config) as program:
        yellow = len(Shot(program.window).points(is_yellow))
        expect(yellow > 100, f"the program started from / does not draw the figure ({yellow} yellow pixels)")
        program.exit()


def main():
    cpack, build, lintian = sys.argv[1], sys.argv[2], sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="kinetrope-package-") as scratch:
        deb = build_package(cpack, build, os.path.join(scratch, "out"))
        check_fields_and_files(deb)
        lint(lintian, deb)
        check_apt_would_install(deb, scratch)
        root = os.path.join(scratch, "root")
        unpack(deb, root)
        start_unpacked(root, scratch)
    print("The package was built, linted, would install, and its program drew when started from /.")


if __name__ == "__main__":
    run_test(main)
