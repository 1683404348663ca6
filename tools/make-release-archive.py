#!/usr/bin/env python3
"""Packs the Windows program as the release the program's updater installs.

The release is one folder, "Velto_<version>/", holding the executable and "_internal/" with the program's
resources and help (where the program looks for them next to its executable; help holds the user's guide
the build makes), and "manifest.json": the version and the lower-case SHA-256 of every other file of the
folder, by its path relative to the folder, as the update service hands it out. Written into OUT:
  Velto_<version>.zip            the archive (the folder inside one top folder)
  Velto_<version>.manifest.json  the same manifest, for the service's manifest address
  Velto_<version>.release.json   the archive's size and SHA-256, for the service's release record

Usage: make-release-archive.py --program EXE --out OUT [--version V] [--root ROOT]
  EXE    the built program (velto.exe)
  ROOT   the checkout that holds resources/ and help/ (by default the one this script lies in)
  V      the release version (by default the project's version in ROOT/CMakeLists.txt)
"""

import argparse
import hashlib
import json
import os
import re
import shutil
import sys
import tempfile
import zipfile

# The user's guide the build makes in help/ (cmake target velto_user_guide); the program opens it for help.
USER_GUIDE = "Руководство пользователя.pdf"

# Never shipped: editor leftovers and caches that a working checkout may hold.
SKIPPED_NAMES = {"__pycache__", ".DS_Store", "Thumbs.db"}


def project_version(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as cmake:
        match = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9][0-9A-Za-z.+-]*)", cmake.read())
    if not match:
        sys.exit("make-release-archive: no project version in CMakeLists.txt")
    return match.group(1)


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(65536), b""):
            digest.update(block)
    return digest.hexdigest()


def copy_tree(source, target):
    shutil.copytree(source, target, ignore=lambda _folder, names: [n for n in names if n in SKIPPED_NAMES or n.endswith("~")])


def release_files(folder):
    """Relative paths of the files of the folder with "/" separators, in a stable order."""
    found = []
    for current, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(files):
            found.append(os.path.relpath(os.path.join(current, name), folder).replace(os.sep, "/"))
    return found


def build_release(program, root, version, out):
    top = f"Velto_{version}"
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="velto-release-") as staging:
        release = os.path.join(staging, top)
        internal = os.path.join(release, "_internal")
        os.makedirs(internal)
        shutil.copy2(program, os.path.join(release, "velto.exe"))
        for folder in ("resources", "help"):
            copy_tree(os.path.join(root, folder), os.path.join(internal, folder))
        files = release_files(release)
        manifest = {"version": version, "files": [{"path": path, "sha256": sha256_of(os.path.join(release, path))}
                                                   for path in files]}
        manifest_text = json.dumps(manifest, ensure_ascii=False, indent=2) + "\n"
        with open(os.path.join(release, "manifest.json"), "w", encoding="utf-8") as inside:
            inside.write(manifest_text)
        with open(os.path.join(out, f"{top}.manifest.json"), "w", encoding="utf-8") as beside:
            beside.write(manifest_text)
        archive = os.path.join(out, f"{top}.zip")
        with zipfile.ZipFile(archive, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=9) as packed:
            for path in files + ["manifest.json"]:
                packed.write(os.path.join(release, path), f"{top}/{path}")
    record = {"version": version, "archive_size_bytes": os.path.getsize(archive), "archive_sha256": sha256_of(archive)}
    with open(os.path.join(out, f"{top}.release.json"), "w", encoding="utf-8") as release_record:
        json.dump(record, release_record, indent=2)
        release_record.write("\n")
    return archive, len(files)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--version")
    parser.add_argument("--root", default=os.path.dirname(here))
    args = parser.parse_args()
    if not os.path.isfile(args.program):
        sys.exit(f"make-release-archive: no program {args.program}")
    if not os.path.isfile(os.path.join(args.root, "help", USER_GUIDE)):
        sys.exit(f"make-release-archive: no help/{USER_GUIDE}: build the target velto_user_guide first")
    version = args.version or project_version(args.root)
    if not re.fullmatch(r"[0-9][0-9A-Za-z.+-]*", version):
        sys.exit(f"make-release-archive: not a version: {version}")
    archive, count = build_release(args.program, args.root, version, args.out)
    print(f"make-release-archive: {archive} ({count} files and the manifest)")


if __name__ == "__main__":
    main()
