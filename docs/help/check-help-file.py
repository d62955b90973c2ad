#!/usr/bin/env python3
"""Reads a compiled help file back (extract_chmLib, Debian's libchm-bin): its table of contents
must be inside, and each page the contents list, and each file a page links to, must be inside
as it was built.

  check-help-file.py HELP.chm BUILT_PAGES_FOLDER
"""
import filecmp
import os
import re
import subprocess
import sys
import tempfile


def main():
    chm, built = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["extract_chmLib", chm, out], check=True, stdout=subprocess.DEVNULL)
        contents = os.path.join(out, "HalvorenKRXHelp.hhc")
        if not os.path.isfile(contents):
            sys.exit("no table of contents in " + chm)
        with open(contents, encoding="utf-8") as f:
            listed = re.findall(r'<param name="Local" value="([^"]+)">', f.read())
        if "index.html" not in listed or "shortcuts.html" not in listed:
            failures.append("contents lack the front page or the shortcuts page: %s" % listed)
        wanted = set(listed)
        for page in listed:
            with open(os.path.join(built, page), encoding="utf-8") as f:
                wanted.update(l for l in re.findall(r'(?:href|src)="([^"#:]+)', f.read()))
        for name in sorted(wanted):
            inside = os.path.join(out, name)
            if not os.path.isfile(inside):
                failures.append("missing: " + name)
            elif not filecmp.cmp(inside, os.path.join(built, name), shallow=False):
                failures.append("differs from the built page: " + name)
        print("%d pages listed, %d files checked" % (len(listed), len(wanted)))
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
