#!/usr/bin/env python3
"""Packs files of a folder into a zip that is the same, byte for byte, for the same
files: names in a fixed order, every entry dated SOURCE_DATE_EPOCH, no owner, no
permissions and no extra fields of the machine that packed it. advzip then
compresses it further (7-Zip's deflate, which any unzip reads), as deterministically.

makezip.py ZIP TOP FOLDER FILE...   (FILE relative to FOLDER; in the zip below TOP/)
"""
import os
import subprocess
import sys
import time
import zipfile


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    output, top, folder, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        sys.exit("makezip.py: SOURCE_DATE_EPOCH is not set")
    # Zip's times are local times without a zone and start in 1980.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    partial = output[: -len(".zip")] + ".part.zip"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name in sorted(set(files)):
            entry = zipfile.ZipInfo(top + "/" + name, date_time=stamp)
            entry.create_system = 0
            entry.external_attr = 0
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(entry, source.read(), compresslevel=9)
    subprocess.run(["advzip", "--quiet", "--recompress", "-2", partial], check=True)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
