#!/usr/bin/env python3
"""Starts the Windows program under Wine as a user who unpacked its release archive would.

The release archive is made from the built velto.exe (tools/make-release-archive.py) and unpacked into a
fresh folder; the program is started from there twice, on the X display this script runs on:
1. with no settings.yaml: the first-start agreement must open, and nothing but the logs is written;
2. with a settings.yaml in its folder (a user who agreed before): the main window must open, showing the
   program's own icon;
3. without the embedded engine, as on a machine without RastrWin3: the start says so in one error box, and
   the thread that found it says nothing more.
A screenshot of each is kept in ARTIFACTS (windows-first-start-agreement.png, windows-main-window.png,
windows-rastrwin3-missing.png).

Usage: program_start_under_wine.py VELTO_EXE SOURCE_ROOT WORK ARTIFACTS
Exits 1 on a failure, 77 (skipped) when Wine cannot start a program here.
"""

import os
import re
import shutil
import subprocess
import sys
import time
import zipfile

AGREEMENT_TITLE = "Лицензионное соглашение"
RASTR_MISSING_TITLE = "Ошибка COM объект Astra.Rastr"
THREAD_ERROR_TITLE = "Ошибка"
# The blue of the program's icon (src/velto_icon.svg).
ICON_BLUE = (0x1D, 0x4F, 0x91)
TEMPLATES = {"rg2": "режим.rg2", "rst": "динамика.rst", "sch": "сечения.sch", "trn": "трансформаторы.trn",
             "anc": "анцапфы.anc", "grf": "графика.grf", "ut2": "траектория утяжеления.ut2", "kpr": "контр-е величины.kpr"}
MAIN_TITLE = re.compile(r"1\.3\.\d+ от \d\d\.\d\d\.\d{4} \[64bit\]")


def fail(message):
    print("program_start_under_wine: " + message, file=sys.stderr)
    sys.exit(1)


def viewable(window):
    info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True, check=False).stdout
    return "Map State: IsViewable" in info


def shown_windows():
    """(id, UTF-8 title) of the top-level windows shown on the display (a window made but not yet shown, as the
    main window is while the splash is up, does not count)."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, check=False).stdout
    windows = []
    for window in re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.MULTILINE):
        shown = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, check=False).stdout
        match = re.search(rb'= "(.*)"', shown)
        if match and viewable(window):
            windows.append((window, match.group(1).decode("utf-8", "replace")))
    return windows


def window_titles():
    return [title for _, title in shown_windows()]


def shows_program_icon(window):
    """Whether the window's icon, as Wine hands it to the display, is mostly the blue of the program's icon."""
    numbers = subprocess.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"], capture_output=True, text=True,
                             check=False).stdout
    values = [int(value) for value in re.findall(r"\d+", numbers.partition("=")[2])]
    if len(values) < 2 or values[0] * values[1] == 0:
        return False
    pixels = values[2:2 + values[0] * values[1]]
    blue = sum(1 for pixel in pixels if all(abs((pixel >> shift & 0xFF) - part) < 24
                                            for shift, part in zip((16, 8, 0), ICON_BLUE)))
    return blue >= len(pixels) // 4


def wait_for_title(wanted, program, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for title in window_titles():
            if wanted(title):
                return title
        if program.poll() is not None:
            return None
        time.sleep(1)
    return None


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    colours = subprocess.run(["convert", path, "-format", "%k", "info:"], capture_output=True, text=True, check=True)
    if int(colours.stdout.strip() or "0") < 16:
        fail(f"the screenshot {path} is almost blank ({colours.stdout.strip()} colours)")


def start(exe, env):
    return subprocess.Popen(["wine", exe], cwd=os.path.dirname(exe), env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT)


def stop(program):
    if program.poll() is None:
        program.kill()
    try:
        output, _ = program.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        output = b""
    return output.decode("utf-8", "replace")


def unpack_release(velto_exe, source_root, work):
    out = os.path.join(work, "release")
    subprocess.run([sys.executable, os.path.join(source_root, "tools", "make-release-archive.py"), "--program", velto_exe,
                    "--out", out, "--root", source_root], check=True)
    archive = next(os.path.join(out, name) for name in os.listdir(out) if name.endswith(".zip"))
    install = os.path.join(work, "installed")
    with zipfile.ZipFile(archive) as packed:
        packed.extractall(install)
    (top,) = os.listdir(install)
    return os.path.join(install, top, "velto.exe")


def main():
    if len(sys.argv) != 5:
        fail("usage: program_start_under_wine.py VELTO_EXE SOURCE_ROOT WORK ARTIFACTS")
    velto_exe, source_root, work, artifacts = sys.argv[1:]
    if not os.path.isfile(velto_exe):
        fail(f"no Windows program {velto_exe}: build it with tools/build-windows.sh")
    if shutil.which("wine") is None:
        print("program_start_under_wine: Wine is missing", file=sys.stderr)
        sys.exit(77)
    if not os.environ.get("DISPLAY"):
        fail("no X display: run under xvfb-run")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.makedirs(artifacts, exist_ok=True)
    exe = unpack_release(velto_exe, source_root, work)
    folder = os.path.dirname(exe)
    env = dict(os.environ, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", VELTO_ENGINE="embedded")
    env.setdefault("WINEPREFIX", os.path.expanduser("~/.cache/velto/windows-libs/wine-prefix"))
    env.pop("VELTO_BASE_DIR", None)

    program = start(exe, env)
    title = wait_for_title(lambda t: t == AGREEMENT_TITLE, program, 120)
    if title is None:
        fail("the first-start agreement did not open:\n" + stop(program))
    time.sleep(2)
    screenshot(os.path.join(artifacts, "windows-first-start-agreement.png"))
    log = stop(program)
    if os.path.exists(os.path.join(folder, "settings.yaml")):
        fail("settings.yaml was written before the agreement was given")
    if not os.path.isfile(os.path.join(folder, "logs", "main.log")):
        fail("main.log was not written in the program's folder:\n" + log)

    # A user who agreed before: the program finds its settings and opens the main window.
    with open(os.path.join(folder, "settings.yaml"), "w", encoding="utf-8") as settings:
        settings.write("general:\n  max_processors: 1\n")
    started = time.monotonic()
    program = start(exe, env)
    title = wait_for_title(lambda t: MAIN_TITLE.search(t) is not None, program, 120)
    opened_after = time.monotonic() - started
    if title is None:
        fail("the main window did not open:\n" + stop(program))
    time.sleep(3)
    screenshot(os.path.join(artifacts, "windows-main-window.png"))
    main_window = next(window for window, shown in shown_windows() if shown == title)
    if not shows_program_icon(main_window):
        fail("the main window does not show the program's icon")
    stop(program)

    # No RastrWin3 here: the start says so once, in the error box of the check, and then goes on.
    with open(os.path.join(folder, "settings.yaml"), "w", encoding="utf-8") as settings:
        settings.write("general:\n  max_processors: 1\ncommon:\n")
        for kind, name in TEMPLATES.items():
            template = "Z:" + os.path.join(folder, "_internal", "resources", "rastr_templates", name).replace("/", "\\")
            settings.write(f"  path_pattern_{kind}: '{template}'\n")
    program = start(exe, dict(env, VELTO_ENGINE=""))
    if wait_for_title(lambda t: t == RASTR_MISSING_TITLE, program, 120) is None:
        fail("the start without RastrWin3 did not say so:\n" + stop(program))
    time.sleep(5)
    titles = window_titles()
    screenshot(os.path.join(artifacts, "windows-rastrwin3-missing.png"))
    stop(program)
    if titles.count(RASTR_MISSING_TITLE) != 1 or THREAD_ERROR_TITLE in titles:
        fail(f"the missing RastrWin3 should be said in one box, the windows shown are {titles}")
    print(f"program_start_under_wine: agreement and main window «{title}» shown, the main window "
          f"{opened_after:.0f} s after the start, with the program's icon; a missing RastrWin3 said once; "
          f"screenshots in {artifacts}")


if __name__ == "__main__":
    main()
