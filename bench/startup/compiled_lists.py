#!/usr/bin/env python3
"""Makes a HOME in which the WebKitGTK build has compiled the ad and tracker lists already:
starts the program once with a fresh HOME (under an X server, with only loopback up), waits
until its engine's store holds a whole compilation, and keeps that HOME's store in FOLDER for
startup.py's --home-seed. Python standard library only.

  compiled_lists.py EXE FOLDER
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time


def whole(store):
    names = [os.path.basename(p) for p in glob.glob(os.path.join(store, "ContentRuleList-sorvane-filters-*"))]
    counts = {m.group(1) for m in (re.search(r"-of-(\d+)$", n) for n in names) if m}
    return len(counts) == 1 and len(names) == int(counts.pop())


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    exe, folder = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    root = tempfile.mkdtemp(prefix="compiled-lists-")
    home, program, runtime = (os.path.join(root, n) for n in ("home", "program", "runtime"))
    for path in (home, program, runtime):
        os.makedirs(path, mode=0o700)
    shutil.copy2(exe, program)
    with open(os.path.join(program, "浏览器.ini"), "wb") as f:
        f.write(b"[SZ]\r\nzy=about:blank\r\n")
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime)
    started = subprocess.Popen([os.path.join(program, os.path.basename(exe))], env=env, cwd=program,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    store = os.path.join(home, ".cache", "sorvane", "webkitgtk", "filters")
    deadline = time.monotonic() + 300
    try:
        while not whole(store):
            if started.poll() is not None or time.monotonic() > deadline:
                sys.exit("compiled_lists.py: the program ended or took too long before compiling the lists")
            time.sleep(1)
        time.sleep(1)  # the last file is written whole before it is renamed into place
    finally:
        os.killpg(started.pid, 15)
        started.wait(30)
    target = os.path.join(folder, ".cache", "sorvane", "webkitgtk", "filters")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(store, target)
    shutil.rmtree(root, ignore_errors=True)
    print(f"compiled_lists.py: {len(os.listdir(target))} filters in {target}")


if __name__ == "__main__":
    main()
