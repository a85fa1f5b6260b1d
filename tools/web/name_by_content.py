#!/usr/bin/python3
"""Writes the page's site with every file named by its content, so that any
cache may keep any file for ever and a new version of the site never meets
an old file: each file at the site's top but index.html becomes
NAME.HASH.EXT, HASH the first 16 hex digits of the SHA-256 of its bytes as
written; the licences keep their names, for people to find.

In the page's own files (given on the command line), every reference to
another file of the site, its name in quotes with or without "./" before
it, is rewritten to the file's new name before the file's own
hash is taken: a file's name changes with every file it refers to, down to
the program. index.html is the one file a server must not let a cache keep
unasked (README.md, In a browser).

Usage: name_by_content.py FILES SITE OWN_FILE...
FILES holds the site as built; SITE is emptied and written anew.
"""

import hashlib
import os
import re
import shutil
import sys

ENTRY = "index.html"
HASH_DIGITS = 16


def named_by_content(name, data):
    stem, dot, extension = name.rpartition(".")
    digest = hashlib.sha256(data).hexdigest()[:HASH_DIGITS]
    return "%s.%s.%s" % (stem, digest, extension) if dot else "%s.%s" % (name, digest)


def reference_pattern(name):
    return re.compile(r"(?<=['\"])(\./)?%s(?=['\"])" % re.escape(name))


def main(files, site, own):
    top = sorted(name for name in os.listdir(files) if os.path.isfile(os.path.join(files, name)))
    patterns = {name: reference_pattern(name) for name in top}
    new_names = {}
    contents = {}
    started = set()

    def write(name):
        """The file's new name, once it and every file it refers to are done."""
        if name in new_names:
            return new_names[name]
        if name in started:
            sys.exit("name_by_content.py: %s refers back to itself through other files" % name)
        started.add(name)
        with open(os.path.join(files, name), "rb") as f:
            data = f.read()
        if name in own:
            text = data.decode("utf-8")
            for other in top:
                if other != name and patterns[other].search(text):
                    text = patterns[other].sub(lambda m, o=other: (m.group(1) or "") + write(o), text)
            data = text.encode("utf-8")
        new_names[name] = name if name == ENTRY else named_by_content(name, data)
        contents[new_names[name]] = data
        return new_names[name]

    for name in top:
        write(name)
    if os.path.isdir(site):
        shutil.rmtree(site)
    os.makedirs(site)
    for name, data in contents.items():
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)
    for entry in sorted(os.listdir(files)):
        if os.path.isdir(os.path.join(files, entry)):
            shutil.copytree(os.path.join(files, entry), os.path.join(site, entry))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], set(sys.argv[3:]))
