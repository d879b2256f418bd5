#!/usr/bin/env python3
"""Collects from Qt's source the licence texts and notices that travel with Qt's
DLLs: Qt's own licences (LICENSES/), Debian's copyright file of the source package, and each
piece of third-party code that the source names in its qt_attribution.json files,
with its licence file, and an index of them all.

qtnotices.py QT_SOURCE OUTPUT
"""
import json
import os
import shutil
import sys


# Third-party code of the source that the zip does not hold: other systems' parts,
# features the Windows build is configured without (-no-dbus, -no-opengl, no Vulkan
# with mingw), and what lies only in parts that are built but not shipped: Qt Test,
# Qt Network (libpsl and the Public Suffix List) and the image format plugins
# (libjpeg-turbo), and zlib, which Qt is built against as Debian builds it for
# Windows (zlib1.dll, with its own notice). What the shipped DLLs hold stays:
# QRegion's code from the X server lies in Qt6Gui.dll.
NOT_SHIPPED = (
    "src/3rdparty/VulkanMemoryAllocator", "src/3rdparty/android", "src/3rdparty/gradle",
    "src/3rdparty/forkfd", "src/3rdparty/wasm", "src/3rdparty/xcb", "src/corelib/kernel",
    "src/dbus", "src/gui/opengl", "src/gui/vulkan", "src/plugins/platforms/cocoa",
    "src/testlib", "src/network", "src/3rdparty/libpsl", "src/3rdparty/libjpeg",
    "src/3rdparty/zlib",
)
# Licences of the source that the shipped files are not under: the documentation's
# and Qt's commercial one.
NOT_SHIPPED_LICENCES = ("GFDL-1.3-no-invariants-only.txt", "LicenseRef-Qt-Commercial.txt")


def entries(path):
    with open(path, encoding="utf-8") as file:
        data = json.load(file, strict=False)
    return data if isinstance(data, list) else [data]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, output = sys.argv[1], sys.argv[2]
    os.makedirs(os.path.join(output, "3rdparty"))
    # Qt's own licences and those that its third-party code names, by SPDX name.
    shutil.copytree(os.path.join(source, "LICENSES"), os.path.join(output, "LICENSES"),
                    ignore=lambda folder, names: [n for n in names if n in NOT_SHIPPED_LICENCES])
    shutil.copy(os.path.join(source, "debian", "copyright"), os.path.join(output, "debian-copyright.txt"))

    index = []
    for folder, subfolders, files in sorted(os.walk(os.path.join(source, "src"))):
        subfolders.sort()
        where = os.path.relpath(folder, source).replace(os.sep, "/")
        if "qt_attribution.json" not in files or where.startswith(NOT_SHIPPED):
            continue
        for entry in entries(os.path.join(folder, "qt_attribution.json")):
            key = entry.get("Id") or entry["Name"]
            licence_files = entry.get("LicenseFiles") or [entry.get("LicenseFile", "")]
            copied = []
            for licence in filter(None, licence_files):
                name = os.path.basename(licence)
                # Opened by double click in Notepad.
                target = os.path.join("3rdparty", key, name if name.endswith(".txt") else name + ".txt")
                os.makedirs(os.path.join(output, "3rdparty", key), exist_ok=True)
                shutil.copy(os.path.join(folder, licence), os.path.join(output, target))
                copied.append(target.replace(os.sep, "/"))
            copyright = entry.get("Copyright", "")
            if isinstance(copyright, list):
                copyright = "\n".join(copyright)
            index.append((entry["Name"], entry.get("Version", ""), entry.get("License", ""),
                          copyright.strip(), copied, where))

    with open(os.path.join(output, "3rdparty.txt"), "w", encoding="utf-8", newline="\r\n") as file:
        for name, version, licence, copyright, copied, where in sorted(index, key=lambda e: e[0].lower()):
            file.write(f"{name} {version}".rstrip() + "\n")
            file.write(f"  License: {licence}\n  Source: {where}\n")
            for line in copyright.splitlines():
                file.write(f"  {line.strip()}\n")
            for licence_file in copied:
                file.write(f"  Text: {licence_file}\n")
            file.write("\n")


if __name__ == "__main__":
    main()
