#!/usr/bin/env python3
"""Runs a shipped test task (calc or edit) with this system's run_sample_task and with the Windows build's
run_sample_task.exe under Wine (the embedded engine), and compares the two run folders with compare_runs.

The Windows run finds an inkscape.exe on its search path that runs this system's Inkscape (the calc task
converts its drawings with it), built here from inkscape_under_wine.c.

With --twice-here the task is run twice by this system's program instead: the runs of one build must match
as well, or the comparison would show what differs between any two runs.

Usage: compare_under_wine.py MARK WORK --program PATH --compare PATH [--windows-program PATH.exe | --twice-here]
Exits with 0 when the runs match, 1 when they differ or a run fails (also when the Windows program is
missing: build it with tools/build-windows.sh --tests), 77 (a skipped test) when Wine cannot start a
program here.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
RUN_FOLDER = "run folder: "
TIMEOUT = 1800
# The program cuts saved file names so that a whole path fits the file systems' limit, so two runs compare
# name for name only when their folders' paths are equally long in each program's own spelling. The runs
# lie under a root padded to this length, wherever the build lies: every run cuts the same names the same way.
RUNS_ROOT_LENGTH = 170
HERE_RUNS = ("run-a", "run-b")
WINDOWS_RUN = "win"  # "Z:" + the root + "\\win" is as long as the root + "/run-a"


def run_folder(output):
    """The run folder a run_sample_task printed last."""
    lines = [line for line in output.splitlines() if line.startswith(RUN_FOLDER)]
    return lines[-1][len(RUN_FOLDER):] if lines else None


def run_task(command, env, cwd, what):
    print(f"{what}: {' '.join(command)}", flush=True)
    try:
        done = subprocess.run(command, capture_output=True, text=True, errors="replace", env=env, cwd=cwd,
                              timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        print(f"{what}: no end in {TIMEOUT} s")
        return None
    folder = run_folder(done.stdout)
    if done.returncode != 0 or not folder:
        print(f"{what} failed with exit code {done.returncode}\n{done.stderr[-6000:]}")
        return None
    return folder


# Inkscape for the Windows program: this system's, started by inkscape_under_wine.exe (which waits for it)
# through this script, the arguments' Windows paths (Wine's drive of the root) spelt as this system's.
INKSCAPE_RUN = """#!{python}
import os, subprocess, sys
def unix(arg):
    at = arg.find("Z:\\\\")
    return arg if at < 0 else arg[:at] + arg[at + 2:].replace("\\\\", "/")
code = subprocess.run([{inkscape!r}] + [unix(arg) for arg in sys.argv[2:]]).returncode
marker = unix(sys.argv[1])
with open(marker + ".tmp", "w") as out:
    out.write(str(code))
os.replace(marker + ".tmp", marker)
"""
SHIM_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "inkscape_under_wine.c")
SHIM_COMPILER = "x86_64-w64-mingw32-gcc"


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def padded_root(work):
    """A folder whose path has RUNS_ROOT_LENGTH characters: under `work`, or under a new temporary folder where
    `work` itself is too long."""
    if len(work) > RUNS_ROOT_LENGTH - 20:
        work = tempfile.mkdtemp(prefix="velto-runs-")
        print(f"the build folder is too deep for the runs: they lie under {work}")
    missing = RUNS_ROOT_LENGTH - len(work) - 1
    parts = []
    while missing > 0:
        part = min(missing, 40)
        parts.append("p" * part)
        missing -= part + 1
    root = os.path.join(work, *parts)
    # A separator that did not fit ends the last part one character short: lengthen it instead.
    return root + "p" * (RUNS_ROOT_LENGTH - len(root)) if len(root) < RUNS_ROOT_LENGTH else root


def inkscape_shim(folder):
    """A folder with the inkscape.exe that the Windows program finds on its search path; None without one."""
    inkscape = shutil.which("inkscape")
    if not inkscape or not shutil.which(SHIM_COMPILER):
        print("no Inkscape or no MinGW-w64 C compiler here: the Windows run has no Inkscape")
        return None
    os.makedirs(folder, exist_ok=True)
    run = os.path.join(folder, "inkscape-run")
    with open(run, "w", encoding="utf-8") as out:
        out.write(INKSCAPE_RUN.format(python=sys.executable, inkscape=inkscape))
    os.chmod(run, 0o755)
    built = subprocess.run([SHIM_COMPILER, "-municode", "-static", "-O1", "-o", os.path.join(folder, "inkscape.exe"),
                            SHIM_SOURCE], capture_output=True, text=True)
    if built.returncode != 0:
        print(f"inkscape_under_wine.c does not compile:\n{built.stderr}")
        return None
    return folder


def wine_env(shim_folder):
    env = dict(os.environ, WINEPREFIX=os.path.expanduser("~/.cache/velto/windows-libs/wine-prefix"),
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", VELTO_ENGINE="embedded")
    if shim_folder:
        env["WINEPATH"] = windows_path(shim_folder)
    return env


def wine_runs(wine, env):
    """Whether Wine starts a Windows program here at all."""
    try:
        return subprocess.run([wine, "cmd", "/c", "exit", "0"], capture_output=True, env=env, timeout=300).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def unix_path(wine_path):
    """A path as the Windows program spells it (Z:\\tmp\\…, Wine's drive of the root) as this system spells it."""
    if len(wine_path) > 2 and wine_path[1] == ":" and wine_path[0].upper() == "Z":
        return wine_path[2:].replace("\\", "/")
    return wine_path


def windows_run(args, models, work):
    wine = shutil.which("wine")
    if not os.path.isfile(args.windows_program):
        print(f"{args.windows_program} is missing: build it with tools/build-windows.sh --tests")
        return 1, None
    if not wine:
        print("Wine is missing: the Windows run is not made")
        return SKIPPED, None
    env = wine_env(inkscape_shim(os.path.join(work, "inkscape-shim")))
    if not wine_runs(wine, env):
        print("Wine cannot start a Windows program here: the Windows run is not made")
        return SKIPPED, None
    command = [wine, args.windows_program, args.mark, windows_path(models)]
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run"):
        command = ["xvfb-run", "-a"] + command
    folder = run_task(command, env, work, "the Windows run under Wine")
    return (0, unix_path(folder)) if folder else (1, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("mark", choices=["calc", "edit"])
    parser.add_argument("work", help="folder for the runs (emptied first)")
    parser.add_argument("--program", required=True, help="this system's run_sample_task")
    parser.add_argument("--compare", required=True, help="compare_runs")
    side = parser.add_mutually_exclusive_group(required=True)
    side.add_argument("--windows-program", help="the Windows build's run_sample_task.exe")
    side.add_argument("--twice-here", action="store_true", help="compare two runs of this system's program")
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    root = padded_root(work)
    os.makedirs(root, exist_ok=True)
    here = [os.path.join(root, name) for name in HERE_RUNS]
    assert len(windows_path(os.path.join(root, WINDOWS_RUN))) == len(here[0]) == len(here[1])
    first = run_task([args.program, args.mark, here[0]], dict(os.environ), work, "the run here")
    if not first:
        return 1
    if args.twice_here:
        second = run_task([args.program, args.mark, here[1]], dict(os.environ), work, "the second run here")
        if not second:
            return 1
    else:
        code, second = windows_run(args, os.path.join(root, WINDOWS_RUN), work)
        if code != 0:
            return code
    compared = subprocess.run([args.compare, first, second], capture_output=True, text=True, errors="replace")
    print(compared.stdout + compared.stderr, end="")
    return 0 if compared.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
