#!/usr/bin/env python3
"""Two programs on one base folder, as two processes: the second start is refused naming the first and
leaves its logs alone; once the first has been killed (its lock and id files left behind), a new start
is not refused.

Usage: second_instance.py VELTO SOURCE_DIR WORK_DIR
"""

import os
import shutil
import signal
import subprocess
import sys
import threading
import time


class Program:
    """The program on the base folder, its output collected as it comes."""

    def __init__(self, velto, base):
        command = [velto]
        # Without a display of its own it gets a virtual one.
        if not os.environ.get("DISPLAY"):
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x800x24"] + command
        env = dict(os.environ, VELTO_BASE_DIR=base)
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.output = ""
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in iter(self.process.stdout.readline, b""):
            with self.lock:
                self.output += line.decode("utf-8", "replace")

    def text(self):
        with self.lock:
            return self.output

    def kill(self):
        # The program, its virtual display and the wrapper form one process group of this script's making;
        # asked to end, the wrapper takes its display down with it.
        for sig, grace in ((signal.SIGTERM, 10), (signal.SIGKILL, None)):
            try:
                os.killpg(self.process.pid, sig)
            except ProcessLookupError:
                break
            try:
                self.process.wait(grace)
                break
            except subprocess.TimeoutExpired:
                pass
        self.process.wait()


def wait_for(what, check, seconds=60):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if check():
            return True
        time.sleep(0.2)
    print("timed out waiting for " + what)
    return False


def read(path):
    try:
        with open(path, encoding="utf-8") as file:
            return file.read().strip()
    except OSError:
        return ""


def ended(pid, program):
    """Whether the process is gone; a killed child of this script stays a zombie until it is reaped."""
    program.process.poll()
    try:
        with open("/proc/" + pid + "/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def fail(message, *programs):
    print(message)
    for program in programs:
        print("--- output:\n" + program.text())
        program.kill()
    return 1


def main():
    velto, source, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    base = os.path.join(work, "base")
    os.makedirs(os.path.join(base, "help"))
    shutil.copy(os.path.join(source, "help", "LICENSE.txt"), os.path.join(base, "help"))
    shutil.copytree(os.path.join(source, "resources", "icons"), os.path.join(base, "resources", "icons"))
    main_log = os.path.join(base, "logs", "main.log")
    pid_file = os.path.join(base, "velto.pid")

    # The first program waits at the first-start agreement, its logs written.
    first = Program(velto, base)
    if not wait_for("the first program's log", lambda: read(main_log)):
        return fail("the first program did not start", first)
    # Named before it logs anything.
    first_pid = read(pid_file)
    first_log = read(main_log)

    second = Program(velto, base)
    refusal = "Программа уже запущена с базовой папкой " + base + " (процесс " + first_pid + ")"
    if not wait_for("the refusal", lambda: refusal in second.text() or second.process.poll() is not None, 30):
        return fail("the second program was not refused", first, second)
    if refusal not in second.text():
        return fail("the second program ended without naming the first (" + refusal + ")", first, second)
    second.kill()
    if not read(main_log).startswith(first_log):
        return fail("the second start touched the first program's log", first)
    if read(pid_file) != first_pid:
        return fail("the second start took over the id file", first)

    # Killed, the first program leaves its files behind: they keep nobody out.
    os.kill(int(first_pid), signal.SIGKILL)
    if not wait_for("the first program's end", lambda: ended(first_pid, first), 30):
        return fail("the first program did not end", first)
    first.kill()
    if read(pid_file) != first_pid:
        return fail("the killed program's id file is gone: nothing stale was tried", first)
    third = Program(velto, base)
    if not wait_for("the third program", lambda: read(pid_file) not in ("", first_pid), 30):
        return fail("a start after a killed program was refused", third)
    time.sleep(1)
    if "уже запущена" in third.text():
        return fail("a start after a killed program was refused", third)
    third.kill()
    print("second start refused naming process " + first_pid + "; a start after it was killed not refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
