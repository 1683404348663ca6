#!/usr/bin/env python3
"""Builds the libFuzzer targets with clang and runs each a few seconds over its corpus.

The targets (tests/fuzz/fuzz_*.cpp) need clang's -fsanitize=fuzzer, so they live in a build tree of
their own, configured here once (OUT) with VELTO_FUZZ=ON and built at -O1 with AddressSanitizer;
ccache keeps a rebuild short. Each target then reads its seeds (tests/fuzz/corpus/<corpus>) and
fuzzes for --seconds. An input that crashes, hangs or runs out of memory is copied into the target's
corpus in the source tree, so that every later run tries it first, and the check fails naming it.

Usage: run_fuzz_targets.py ROOT OUT [--seconds N] [--jobs N]
Exits with 1 when a target does not build or an input fails, with 77 (a skipped test) without clang.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# Folders of seeds under tests/fuzz/corpus named otherwise than their target without "fuzz_".
CORPUS = {"fuzz_yaml_reader": "yaml"}
FAILED_INPUT_PREFIXES = ("crash-", "timeout-", "oom-", "leak-", "slow-unit-")


def run(command, **kwargs):
    print("+ " + " ".join(command), flush=True)
    return subprocess.run(command, **kwargs)


def configure(root, out):
    if os.path.exists(os.path.join(out, "build.ninja")):
        return True
    command = ["cmake", "-S", root, "-B", out, "-G", "Ninja",
               "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++",
               "-DVELTO_FUZZ=ON", "-DVELTO_USE_PCH=OFF",
               # Debug keeps the release flags of the project out; -O1 is the usual level for fuzzing.
               "-DCMAKE_BUILD_TYPE=Debug", "-DCMAKE_C_FLAGS_DEBUG=-O1", "-DCMAKE_CXX_FLAGS_DEBUG=-O1"]
    return run(command).returncode == 0


def fuzz(root, out, target, seconds):
    corpus = os.path.join(root, "tests", "fuzz", "corpus", CORPUS.get(target, target[len("fuzz_"):]))
    os.makedirs(corpus, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velto-" + target + "-") as scratch:
        found = os.path.join(scratch, "found")
        artifacts = os.path.join(scratch, "artifacts")
        os.makedirs(found)
        os.makedirs(artifacts)
        # New inputs go into the first folder, so the seeds stay as they are.
        command = [os.path.join(out, "tests", target), found, corpus,
                   "-max_total_time=%d" % seconds, "-timeout=10", "-rss_limit_mb=2048",
                   "-artifact_prefix=" + artifacts + os.sep, "-print_final_stats=1"]
        # The targets' own logs would fill the output: only libFuzzer's summary, or the end of a failure.
        result = run(command, cwd=scratch, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        lines = result.stdout.decode("utf-8", "replace").splitlines()
        shown = lines[-150:] if result.returncode != 0 else [line for line in lines if line.startswith("stat::")]
        print("\n".join(shown), flush=True)
        kept = []
        for name in sorted(os.listdir(artifacts)):
            if name.startswith(FAILED_INPUT_PREFIXES):
                shutil.copyfile(os.path.join(artifacts, name), os.path.join(corpus, name))
                kept.append(os.path.join(corpus, name))
        if result.returncode != 0 or kept:
            print("%s: input failed (exit code %d); kept in the corpus: %s"
                  % (target, result.returncode, ", ".join(kept) or "nothing written"), flush=True)
            return False
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("out")
    parser.add_argument("--seconds", type=int, default=5)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    root, out = os.path.abspath(args.root), os.path.abspath(args.out)
    if not shutil.which("clang++"):
        print("clang++ is missing (tools/setup.sh installs it): the fuzz targets are not built")
        return 77
    if not configure(root, out):
        return 1
    # One target per tests/fuzz/fuzz_*.cpp, as tests/CMakeLists.txt makes them.
    folder = os.path.join(root, "tests", "fuzz")
    targets = sorted(name[:-4] for name in os.listdir(folder) if name.startswith("fuzz_") and name.endswith(".cpp"))
    if run(["cmake", "--build", out, "-j", str(args.jobs), "--target"] + targets).returncode != 0:
        print("the fuzz targets do not build with clang")
        return 1
    failed = [target for target in targets if not fuzz(root, out, target, args.seconds)]
    if failed:
        print("fuzz targets with failing inputs: " + ", ".join(failed))
        return 1
    print("%d fuzz targets built and run %d s each" % (len(targets), args.seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
