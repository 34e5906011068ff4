#!/usr/bin/python3
"""The program loads the built-in preview as a module.

usage: program_module.py PEXORA MODULE

- The executable does not link the browser engine; the module does.
- Started with a window, the program loads the module: "preview" then
  "New window" writes the preview page beside the document.
- Without the module the program still starts, says the preview is not
  available, and commands run from scripts work as before.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def needed(path):
    out = subprocess.run(["readelf", "-d", path], capture_output=True, text=True, check=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


def start(exe, home, *args):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.Popen([exe, "--home", home, "--no-splash", *args], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def stop(proc):
    proc.terminate()
    try:
        _, err = proc.communicate(timeout=20)
    except subprocess.TimeoutExpired:
        proc.kill()
        _, err = proc.communicate()
    return err


def main():
    exe, module = sys.argv[1], sys.argv[2]
    failures = []

    if any("WebEngine" in lib for lib in needed(exe)):
        failures.append("the program links the browser engine: %s" % needed(exe))
    if not any("WebEngine" in lib for lib in needed(module)):
        failures.append("the preview module does not link the browser engine")

    with tempfile.TemporaryDirectory() as tmp:
        home = os.path.join(tmp, "home")
        site = os.path.join(tmp, "site")
        os.makedirs(home)
        os.makedirs(site)
        doc = os.path.join(site, "page.html")
        with open(doc, "w") as f:
            f.write("<html><body><p>module check</p></body></html>\n")

        # With the module: the preview writes its page beside the document.
        proc = start(exe, home, doc, "--show", "preview", "--show", "Command1")
        page = os.path.join(site, "__TEMP.HTM")
        deadline = time.time() + 90
        while time.time() < deadline and not os.path.exists(page) and proc.poll() is None:
            time.sleep(0.2)
        err = stop(proc)
        if not os.path.exists(page):
            failures.append("no preview page was written; stderr:\n" + err)
        elif "module check" not in open(page, encoding="utf-8").read():
            failures.append("the preview page does not hold the document")
        if "preview is not available" in err:
            failures.append("the module did not load:\n" + err)

        # Without the module: a copy of the program alone in a folder.
        lone = os.path.join(tmp, "lone")
        os.makedirs(lone)
        shutil.copy2(exe, lone)
        lone_exe = os.path.join(lone, os.path.basename(exe))
        proc = start(lone_exe, home)
        time.sleep(3)
        running = proc.poll() is None
        err = stop(proc)
        if not running:
            failures.append("without the module the program did not stay up; stderr:\n" + err)
        if "pexora: the built-in preview is not available: not found" not in err:
            failures.append("without the module the program did not say so; stderr:\n" + err)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
