#!/usr/bin/env python3
"""Reads the Windows resources of velto.exe as Windows and Explorer read them.

Checks that the program carries
- its own icon as the first icon group (the one Explorer shows), with the sizes from 16 to 256 pixels;
- a version resource with the project's version (CMakeLists.txt) in its fixed part and its texts;
- a manifest asking for common controls 6, per-monitor DPI awareness, long paths and the UTF-8 code page.

Usage: program_resources.py VELTO_EXE SOURCE_ROOT
Exits 1 on a failure.
"""

import re
import struct
import sys

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
MANIFEST_PARTS = {
    "common controls 6": re.compile(r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"'),
    "per-monitor DPI awareness": re.compile(r"<dpiAwareness[^>]*>\s*PerMonitorV2"),
    "long-path awareness": re.compile(r"<longPathAware[^>]*>\s*true\s*<"),
    "the UTF-8 code page": re.compile(r"<activeCodePage[^>]*>\s*UTF-8\s*<"),
}


def fail(message):
    print("program_resources: " + message, file=sys.stderr)
    sys.exit(1)


class Resources:
    """The resource tree of a PE file: {type: {name or id: [data of each language]}}."""

    def __init__(self, image):
        self.image = image
        (pe,) = struct.unpack_from("<I", image, 0x3C)
        if image[pe:pe + 4] != b"PE\0\0":
            fail("not a PE file")
        sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", image, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.root, _ = struct.unpack_from("<II", image, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for index in range(sections):
            virtual_size, address, raw_size, raw_offset = struct.unpack_from("<8xIIII", image, table + 40 * index)
            self.sections.append((address, max(virtual_size, raw_size), raw_offset))
        if self.root == 0:
            fail("the program has no resources")
        self.tree = {}
        for type_key, type_entry in self.entries(0):
            names = self.tree.setdefault(type_key, {})
            for name_key, name_entry in self.entries(type_entry):
                names[name_key] = [self.data(language_entry) for _, language_entry in self.entries(name_entry)]

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        fail(f"address {rva:#x} lies in no section")

    def entries(self, directory):
        """(name or id, offset of the entry's target within the tree) of one directory."""
        base = self.offset(self.root)
        named, numbered = struct.unpack_from("<12xHH", self.image, base + directory)
        found = []
        for index in range(named + numbered):
            key, target = struct.unpack_from("<II", self.image, base + directory + 16 + 8 * index)
            if key & 0x80000000:
                at = base + (key & 0x7FFFFFFF)
                (length,) = struct.unpack_from("<H", self.image, at)
                key = self.image[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            found.append((key, target & 0x7FFFFFFF))
        return found

    def data(self, entry):
        rva, size = struct.unpack_from("<II", self.image, self.offset(self.root) + entry)
        start = self.offset(rva)
        return self.image[start:start + size]


def project_version(source_root):
    with open(f"{source_root}/CMakeLists.txt", encoding="utf-8") as cmake:
        match = re.search(r"project\(\s*\w+\s+VERSION\s+(\d+)\.(\d+)\.(\d+)", cmake.read())
    if not match:
        fail("no project version in CMakeLists.txt")
    return tuple(int(part) for part in match.groups())


def version_nodes(block, start=0, end=None):
    """(key, value bytes, children start, node end) of each node of a VS_VERSIONINFO tree level."""
    end = len(block) if end is None else end
    at = start
    while at + 6 <= end:
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        if length == 0:
            break
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        children = (value_at + value_size + 3) & ~3
        yield key, block[value_at:value_at + value_size], children, at + length
        at = (at + length + 3) & ~3


def version_texts(block):
    """The StringFileInfo texts of a version resource, by key."""
    texts = {}
    for _, _, children, end in version_nodes(block):
        for key, _, tables_at, tables_end in version_nodes(block, children, end):
            if key != "StringFileInfo":
                continue
            for _, _, strings_at, strings_end in version_nodes(block, tables_at, tables_end):
                for name, value, _, _ in version_nodes(block, strings_at, strings_end):
                    texts[name] = value.decode("utf-16-le").rstrip("\0")
    return texts


def check_icon(resources):
    groups = resources.tree.get(RT_GROUP_ICON, {})
    if not groups:
        fail("the program has no icon")
    # Explorer shows the first group: named ones come before numbered ones, in alphabetical order.
    named = sorted(key for key in groups if isinstance(key, str))
    first = named[0] if named else min(groups)
    if first != "VELTO":
        fail(f"the first icon group is {first!r}, not the program's own VELTO (groups: {sorted(map(str, groups))})")
    (group,) = groups["VELTO"]
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    sizes = set()
    for index in range(count):
        width, height = struct.unpack_from("<BB", group, 6 + 14 * index)
        (icon_id,) = struct.unpack_from("<H", group, 6 + 14 * index + 12)
        if icon_id not in resources.tree.get(RT_ICON, {}):
            fail(f"the icon group names the picture {icon_id}, which is not there")
        sizes.add(width or 256)
    wanted = {16, 20, 24, 32, 40, 48, 64, 256}
    if kind != 1 or not wanted <= sizes:
        fail(f"the program's icon has the sizes {sorted(sizes)}, not {sorted(wanted)}")
    return sorted(sizes)


def check_version(resources, version):
    (block,) = resources.tree.get(RT_VERSION, {}).get(1, [b""])
    fixed = block.find(struct.pack("<I", 0xFEEF04BD))
    if fixed < 0:
        fail("the program has no version resource")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", block, fixed + 8)
    wanted = (version[0] << 16 | version[1], version[2] << 16)
    if (file_ms, file_ls) != wanted or (product_ms, product_ls) != wanted:
        fail(f"the version resource says {file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}, "
             f"not {'.'.join(map(str, version))}")
    texts = version_texts(block)
    dotted = ".".join(map(str, version))
    for key in ("FileVersion", "ProductVersion"):
        if texts.get(key) != dotted:
            fail(f"the version resource's {key} is {texts.get(key)!r}, not {dotted!r}")
    for key in ("ProductName", "FileDescription", "OriginalFilename"):
        if not texts.get(key):
            fail(f"the version resource has no {key}")
    return texts


def check_manifest(resources):
    manifests = resources.tree.get(RT_MANIFEST, {})
    if list(manifests) != [1] or len(manifests[1]) != 1:
        fail(f"the program should carry one manifest of id 1, it carries {manifests and list(manifests)}")
    text = manifests[1][0].decode("utf-8-sig")
    missing = [part for part, pattern in MANIFEST_PARTS.items() if not pattern.search(text)]
    if missing:
        fail("the manifest does not ask for " + ", ".join(missing) + ":\n" + text)


def main():
    if len(sys.argv) != 3:
        fail("usage: program_resources.py VELTO_EXE SOURCE_ROOT")
    velto_exe, source_root = sys.argv[1:]
    try:
        with open(velto_exe, "rb") as program:
            resources = Resources(program.read())
    except OSError as error:
        fail(f"no Windows program {velto_exe} ({error.strerror}): build it with tools/build-windows.sh")
    sizes = check_icon(resources)
    texts = check_version(resources, project_version(source_root))
    check_manifest(resources)
    print(f"program_resources: icon of {sizes} pixels, version {texts['ProductVersion']} "
          f"«{texts['ProductName']}», manifest with common controls 6, DPI, long paths and UTF-8")


if __name__ == "__main__":
    main()
