"""The files a test plants and compares: whole trees, favourites, carried data."""

import hashlib
import os
import stat

from .program import EXE


def snapshot(root, skip=()):
    """Every entry under root, links not followed: its kind, size and content digest (a
    link's target). Entries at or under a path in skip are left out."""
    skip = {os.path.abspath(p) for p in skip}
    entries = {}
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [d for d in subfolders if os.path.join(folder, d) not in skip]
        for name in subfolders + names:
            path = os.path.join(folder, name)
            if path in skip:
                continue
            st = os.lstat(path)
            digest = None
            if stat.S_ISREG(st.st_mode):
                h = hashlib.sha256()
                with open(path, "rb") as f:
                    for chunk in iter(lambda: f.read(1 << 20), b""):
                        h.update(chunk)
                digest = h.hexdigest()
            elif stat.S_ISLNK(st.st_mode):
                digest = os.readlink(path)
            entries[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), st.st_size if digest else 0, digest)
    return entries


def shortcut(address):
    """A favourite file's bytes, as the program writes them."""
    return b"[InternetShortcut]\r\nURL=" + address.encode("gb18030")


def carried(name):
    """A file the executable carries (the skin engine, a skin), as the build packed it."""
    with open(os.path.join(os.path.dirname(os.path.abspath(EXE)), "skin", "carried", name), "rb") as f:
        return f.read()
