#!/usr/bin/env python3
"""Compiles the translation units of src/ and engine/ for x86-64 Windows with the MinGW-w64 cross compiler.

The program's users run it on Windows, where the `_WIN32` branches (COM, wide-character paths, file locks,
local time) are the ones that run; this check makes them compile here. Every .cpp under ROOT/src and
ROOT/engine is compiled to an object file with C++20, the project's warnings and -Werror, against the
Windows and COM headers the cross compiler ships. Third-party headers come from a folder of links to just
the header folders of the libraries below (never /usr/include itself: its C headers would shadow MinGW's).
A file whose includes reach a library that does not compile for Windows here is left out, and the check
says which files and why.

With --helper-tests DIR it builds instead one Windows test program of the pure helpers that have
Windows branches (HELPER_SOURCES, the GoogleTest files of DIR and GoogleTest's own source from Debian's
googletest package) and runs it under Wine. With --pool-tests DIR it does the same for the process pool
(POOL_SOURCES and the GoogleTest files of DIR, which bring their own main: the program is its own child).

Usage: windows_compile_check.py ROOT OUT [--jobs N] [--files PATH...] [--helper-tests DIR | --pool-tests DIR]
  ROOT   holds src/ and engine/ (a planted tree in the tests, else the checkout)
  OUT    folder for the header links, the object files and the Wine prefix
Exits with 1 when a file does not compile or a test fails, with 2 when the cross compiler is missing,
with 77 (a skipped test) when Wine is missing or cannot start a program here.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import time

COMPILER = "x86_64-w64-mingw32-g++-posix"  # the posix thread model: std::thread and std::mutex need it

WARNINGS = ["-Wall", "-Wextra", "-Wpedantic", "-Wno-missing-field-initializers", "-Werror"]
# As the packaged libraries' CMake targets define them for their users.
DEFINES = ["-DSPDLOG_FMT_EXTERNAL", "-DSPDLOG_SHARED_LIB", "-DSPDLOG_COMPILED_LIB", "-DFMT_SHARED", "-DSPDLOG_ACTIVE_LEVEL=SPDLOG_LEVEL_TRACE", "-DPOINTERHOLDER_TRANSITION=4",
           "-DPCRE2_STATIC"]

# Library name -> (include spellings that belong to it, links made in the header folder: name -> target).
LIBRARIES = {
    "fmt": (["fmt/"], {"fmt": "/usr/include/fmt"}),
    "spdlog": (["spdlog/"], {"spdlog": "/usr/include/spdlog"}),
    "nlohmann-json": (["nlohmann/"], {"nlohmann": "/usr/include/nlohmann"}),
    "yaml-cpp": (["yaml-cpp/"], {"yaml-cpp": "/usr/include/yaml-cpp"}),
    "pugixml": (["pugixml.hpp", "pugiconfig.hpp"],
                {"pugixml.hpp": "/usr/include/pugixml.hpp", "pugiconfig.hpp": "/usr/include/pugiconfig.hpp"}),
    "Eigen": (["Eigen/", "unsupported/Eigen/"],
              {"Eigen": "/usr/include/eigen3/Eigen", "unsupported": "/usr/include/eigen3/unsupported"}),
    "SQLite": (["sqlite3.h"], {"sqlite3.h": "/usr/include/sqlite3.h"}),
    "libzip": (["zip.h", "zipconf.h"],
               {"zip.h": "/usr/include/zip.h", "zipconf.h": "/usr/include/zipconf.h"}),
    "Boost": (["boost/"], {"boost": "/usr/include/boost"}),
    "ICU": (["unicode/"], {"unicode": "/usr/include/unicode"}),
    "PCRE2": (["pcre2.h"], {"pcre2.h": "/usr/include/pcre2.h"}),
    "zlib": (["zlib.h", "zconf.h"], {"zlib.h": "/usr/include/zlib.h", "zconf.h": "/usr/include/zconf.h"}),
    "PROJ": (["proj.h"], {name: "/usr/include/" + name for name in ("proj.h", "proj_symbol_rename.h")}),
    "qpdf": (["qpdf/"], {"qpdf": "/usr/include/qpdf"}),
    "dxflib": (["dxflib/"], {"dxflib": "/usr/include/dxflib"}),
    "libcurl": (["curl/"], {"curl": "/usr/include/x86_64-linux-gnu/curl"}),
    "GEOS": (["geos_c.h", "geos/"], {"geos_c.h": "/usr/include/geos_c.h", "geos": "/usr/include/geos"}),
    "libpng": (["png.h"], {name: "/usr/include/libpng16/" + name for name in ("png.h", "pngconf.h", "pnglibconf.h")}),
    "libjpeg": (["jpeglib.h"], {"jpeglib.h": "/usr/include/jpeglib.h", "jmorecfg.h": "/usr/include/jmorecfg.h",
                                "jerror.h": "/usr/include/jerror.h",
                                "jconfig.h": "/usr/include/x86_64-linux-gnu/jconfig.h"}),
    "libwebp": (["webp/"], {"webp": "/usr/include/webp"}),
    "cairo": (["cairo.h"], {name: "/usr/include/cairo/" + name
                            for name in ("cairo.h", "cairo-version.h", "cairo-features.h", "cairo-deprecated.h")}),
    "KLU": (["klu.h"], {name: "/usr/include/suitesparse/" + name
                        for name in ("klu.h", "amd.h", "colamd.h", "btf.h", "SuiteSparse_config.h")}),
}

# Libraries whose headers do not compile for Windows here; files that reach them are left out.
LEFT_OUT = {
    "wxWidgets": (["wx/"], "its Windows configuration (wx/setup.h of the msw port) is not packaged"),
    "OpenSSL": (["openssl/"], "Debian generates its configuration headers (opensslconf.h, configuration.h) for "
                              "Linux, in the architecture's folder"),
}

# The pure helpers with Windows branches and what they need, for the test program.
HELPER_SOURCES = [
    "src/core/text/path_text.cpp", "src/core/text/wide_text.cpp", "src/core/text/local_time.cpp",
    "src/core/text/utf8.cpp", "src/core/text/encoding.cpp", "src/core/concurrency/file_lock.cpp", "src/core/concurrency/process_lock.cpp",
    "src/core/fs/file_io.cpp", "src/core/process/environment.cpp", "src/core/fs/os_error.cpp", "src/core/error/error.cpp", "src/core/error/system_text.cpp",
    "src/core/error/system_reason.cpp",
    "src/core/office/com/automation_object.cpp", "src/core/office/com/variant_conversion.cpp",
    "src/core/office/com/dispatch_object.cpp", "src/core/office/com/com_failure.cpp",
    "src/core/crypto/digest.cpp", "src/core/crypto/digest_windows.cpp",
]
# The process pool and what it needs, with spdlog from its headers alone.
POOL_SOURCES = sorted(
    ["src/infrastructure/concurrency/" + name for name in (
        "child_context.cpp", "error_description.cpp", "exchange.cpp", "message_channel.cpp", "new_process.cpp",
        "new_threading.cpp", "pool_wire.cpp", "process_escort.cpp", "process_hooks.cpp", "process_info.cpp",
        "run_multiprocessing.cpp", "worker_mode.cpp", "worker_targets.cpp")]
    + ["src/infrastructure/ui/dialogs.cpp", "src/infrastructure/ui/dialogs_port.cpp",
       "src/core/process/windows_command_line.cpp", "src/core/process/peak_memory.cpp", "src/core/log/log.cpp",
       "src/core/error/error_text.cpp",
       "src/core/text/strings.cpp", "src/core/value/value.cpp", "src/core/text/number_parse.cpp",
       "src/core/text/number_text.cpp"]
    + [s for s in HELPER_SOURCES if "/office/" not in s and "/crypto/" not in s])
POOL_DEFINES = ["-DFMT_HEADER_ONLY", "-DSPDLOG_FMT_EXTERNAL", "-DSPDLOG_ACTIVE_LEVEL=SPDLOG_LEVEL_TRACE",
                "-DBOOST_STACKTRACE_USE_NOOP"]
GOOGLETEST = "/usr/src/googletest/googletest"
# A program that links: fmt from its headers alone, no stack traces (they need the debugger engine).
HELPER_DEFINES = ["-DFMT_HEADER_ONLY", "-DBOOST_STACKTRACE_USE_NOOP"]
HELPER_LIBRARIES = ["-static", "-lole32", "-loleaut32", "-luuid", "-lbcrypt", "-lcrypt32", "-lpsapi"]
SKIPPED = 77

# Files of ROOT that have no Windows branch yet, with the reason; left out by name.
NOT_YET_FOR_WINDOWS = {}
# A file named X_posix.cpp holds the POSIX side of a job whose Windows side is X_windows.cpp beside it.
POSIX_SUFFIX, WINDOWS_SUFFIX = "_posix.cpp", "_windows.cpp"

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def translation_units(root):
    units = []
    for folder in ("src", "engine"):
        for directory, folders, names in os.walk(os.path.join(root, folder)):
            folders.sort()
            units += [os.path.join(directory, name) for name in sorted(names) if name.endswith(".cpp")]
    return units


class IncludeScanner:
    """The outside headers a file reaches through the project's own headers, by plain scanning of #include
    lines (conditions are not evaluated: an include under any #if counts)."""

    def __init__(self, root):
        self.search = [os.path.join(root, "src"), root]
        self.memo = {}

    def resolve(self, spelling, directory, quoted):
        candidates = ([directory] if quoted else []) + self.search
        for base in candidates:
            path = os.path.normpath(os.path.join(base, spelling))
            if os.path.isfile(path):
                return path
        return None

    def outside_includes(self, path, visiting=None):
        if path in self.memo:
            return self.memo[path]
        visiting = visiting or set()
        visiting.add(path)
        found = set()
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for kind, spelling in INCLUDE.findall(text):
            own = self.resolve(spelling, os.path.dirname(path), kind == '"')
            if own is None:
                found.add(spelling)
            elif own not in visiting:
                found |= self.outside_includes(own, visiting)
        self.memo[path] = found
        return found


def left_out_reason(outside):
    for library, (prefixes, reason) in LEFT_OUT.items():
        hits = sorted(s for s in outside if any(s.startswith(p) for p in prefixes))
        if hits:
            return f"{library} ({hits[0]}): {reason}"
    return None


def make_header_links(folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    for _, links in LIBRARIES.values():
        for name, target in links.items():
            os.symlink(target, os.path.join(folder, name))


def compile_command(root, headers, source, obj, defines=DEFINES, extra=()):
    command = [COMPILER, "-std=c++20", "-O0", *WARNINGS, *defines,
               "-I", os.path.join(root, "src"), "-I", root, "-isystem", headers, *extra, "-c", source, "-o", obj]
    launcher = shutil.which("ccache")
    return [launcher, *command] if launcher else command


def compile_all(jobs, commands, env):
    """Runs the (name, command) pairs in parallel; answers the names that failed, printing their output."""
    def run(item):
        name, command = item
        os.makedirs(os.path.dirname(command[command.index("-o") + 1]), exist_ok=True)
        done = subprocess.run(command, capture_output=True, text=True, env=env)
        return name, done.returncode, done.stdout + done.stderr

    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for name, code, output in pool.map(run, commands):
            if code != 0:
                failures.append(name)
                print(f"FAILED {name}\n{output}", flush=True)
    return failures


def wine_runs(wine, env):
    """Whether Wine starts a Windows program here at all (it cannot without a usable prefix)."""
    try:
        return subprocess.run([wine, "cmd", "/c", "exit", "0"], capture_output=True, env=env, timeout=300).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def windows_tests(root, out, headers, tests_dir, jobs, env, own_sources, defines, program_name, with_main):
    """Builds a Windows test program of OWN_SOURCES and the GoogleTest files of TESTS_DIR and runs it under Wine."""
    wine = shutil.which("wine")
    if not wine:
        print("Wine is missing: the Windows tests are not run (the compile check stands alone)")
        return SKIPPED
    sources = [os.path.join(root, s) for s in own_sources]
    sources += sorted(os.path.join(tests_dir, n) for n in os.listdir(tests_dir) if n.endswith(".cpp"))
    obj_dir = os.path.join(out, program_name + "-obj")
    gtest_include = ["-isystem", os.path.join(GOOGLETEST, "include")]
    commands = [(os.path.relpath(s, root), compile_command(root, headers, s, os.path.join(obj_dir, os.path.basename(s) + ".o"),
                                                         defines, gtest_include))
                for s in sources]
    for name in ("gtest-all.cc",) + (("gtest_main.cc",) if with_main else ()):
        source = os.path.join(GOOGLETEST, "src", name)
        command = [COMPILER, "-std=c++20", "-O1", "-I", GOOGLETEST, *gtest_include, "-c", source,
                   "-o", os.path.join(obj_dir, name + ".o")]
        launcher = shutil.which("ccache")
        commands.append((name, [launcher, *command] if launcher else command))
    if compile_all(jobs, commands, env):
        return 1
    program = os.path.join(out, program_name + ".exe")
    link = [COMPILER, "-o", program, *[c[c.index("-o") + 1] for _, c in commands], *HELPER_LIBRARIES]
    linked = subprocess.run(link, capture_output=True, text=True)
    if linked.returncode != 0:
        print(f"FAILED linking the test program\n{linked.stdout}{linked.stderr}")
        return 1
    wine_env = dict(env, WINEPREFIX=os.path.join(out, "wine-prefix"), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    if not wine_runs(wine, wine_env):
        print("Wine cannot start a Windows program here: the Windows tests are not run "
              "(the compile check stands alone)")
        return SKIPPED
    run = subprocess.run([wine, program], capture_output=True, text=True, env=wine_env, timeout=600)
    print(run.stdout + run.stderr)
    return 0 if run.returncode == 0 else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("root")
    parser.add_argument("out")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--files", nargs="*", help="only these files (relative to ROOT)")
    parser.add_argument("--helper-tests", help="folder of the helpers' Windows tests: build and run them")
    parser.add_argument("--pool-tests", help="folder of the process pool's Windows tests: build and run them")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    out = os.path.abspath(args.out)

    if not shutil.which(COMPILER):
        print(f"{COMPILER} is missing: install g++-mingw-w64-x86-64 (tools/setup.sh)")
        return 2

    headers = os.path.join(out, "third-party")
    make_header_links(headers)
    env = dict(os.environ, CCACHE_BASEDIR=root)
    if args.helper_tests:
        return windows_tests(root, out, headers, os.path.abspath(args.helper_tests), args.jobs, env, HELPER_SOURCES,
                             [d for d in DEFINES if d != "-DFMT_SHARED"] + HELPER_DEFINES, "windows_helpers_test", True)
    if args.pool_tests:
        return windows_tests(root, out, headers, os.path.abspath(args.pool_tests), args.jobs, env, POOL_SOURCES,
                             POOL_DEFINES + ["-DPOINTERHOLDER_TRANSITION=4"], "windows_pool_test", False)
    units = translation_units(root)
    if args.files:
        wanted = {os.path.normpath(os.path.join(root, f)) for f in args.files}
        units = [u for u in units if u in wanted]
    scanner = IncludeScanner(root)

    compiled, skipped, posix_only = [], [], []
    for unit in units:
        if unit.endswith(POSIX_SUFFIX):
            twin = unit[:-len(POSIX_SUFFIX)] + WINDOWS_SUFFIX
            if os.path.isfile(twin):
                posix_only.append(unit)
                continue
        reason = NOT_YET_FOR_WINDOWS.get(os.path.relpath(unit, root).replace(os.sep, "/"))
        reason = reason or left_out_reason(scanner.outside_includes(unit))
        (skipped if reason else compiled).append((unit, reason))

    started = time.monotonic()
    commands = [(os.path.relpath(unit, root),
                 compile_command(root, headers, unit, os.path.join(out, "obj", os.path.relpath(unit, root) + ".o")))
                for unit, _ in compiled]
    failures = compile_all(args.jobs, commands, env)
    elapsed = time.monotonic() - started

    print(f"POSIX sides of jobs that their _windows.cpp twins do on Windows ({len(posix_only)} files):")
    for unit in posix_only:
        print(f"  {os.path.relpath(unit, root)}")
    print(f"Left out ({len(skipped)} files):")
    for unit, reason in skipped:
        print(f"  {os.path.relpath(unit, root)}: {reason}")
    for rel in failures:
        print(f"does not compile for Windows: {rel}")
    print(f"{len(compiled) - len(failures)} of {len(compiled)} files compile for Windows "
          f"({len(skipped)} left out) in {elapsed:.0f} s with {args.jobs} jobs")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
