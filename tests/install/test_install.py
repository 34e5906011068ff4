#!/usr/bin/env python3
"""Installing Pexora like a desktop program.

test_install.py Files|Prefix|Package SOURCE_DIR BUILD_DIR

Files    the desktop entries, AppStream metainfo, MIME types and the manual
         pages the build made pass Debian's tools, and the manual pages name
         every option the programs accept.
Prefix   `cmake --install` into a temporary prefix; the installed programs run
         offscreen against the installed data.
Package  `cpack -G DEB` from the build folder (nothing is rebuilt), the package
         unpacked with `dpkg -x` into a temporary root and run from there.

The runs point HOME and the XDG base directories at temporary folders and
check that nothing in the installed tree was added, removed or changed.
"""
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

PROGRAMS = []  # every pexora_program() of the build, read by main()
# The command forms whose usage texts name options, besides --help.
FORMS = {
    "pexora": [["--convert"], ["--publish"], ["--gif-animate", "--save"],
               ["--image-edit", "x.bmp", "--save", "--show", "y"]],
    "orvanta": [["--convert"]],
}
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what, flush=True)
    return ok


def run(cmd, env=None, cwd=None, timeout=120):
    p = subprocess.run(cmd, env=env, cwd=cwd, timeout=timeout, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, errors="replace")
    return p.returncode, p.stdout, p.stderr


def metainfo_name(program):
    return "org.pexora.%s.metainfo.xml" % program.capitalize()


def built_programs(build):
    return [p for p in PROGRAMS if os.access(os.path.join(build, "bin", p), os.X_OK)]


def user_env(tmp):
    env = dict(os.environ)
    for k in list(env):
        if k.startswith("XDG_"):
            del env[k]
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env.update({
        "HOME": os.path.join(tmp, "home"),
        "XDG_CONFIG_HOME": os.path.join(tmp, "config"),
        "XDG_CACHE_HOME": os.path.join(tmp, "cache"),
        "XDG_DATA_HOME": os.path.join(tmp, "data"),
        "XDG_RUNTIME_DIR": runtime,
        "QT_QPA_PLATFORM": "offscreen",
    })
    os.makedirs(env["HOME"], exist_ok=True)
    return env


def snapshot(root):
    """Every path below root with its type, size, mode and modification time."""
    out = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            st = os.lstat(path)
            out[os.path.relpath(path, root)] = (stat.S_IFMT(st.st_mode), st.st_size, st.st_mode, st.st_mtime_ns)
    return out


def compare(before, after, root):
    added = sorted(set(after) - set(before))
    removed = sorted(set(before) - set(after))
    changed = sorted(p for p in set(before) & set(after) if before[p] != after[p])
    check(not added and not removed and not changed,
          "the run wrote into %s: added %s, removed %s, changed %s" % (root, added[:10], removed[:10], changed[:10]))


# --- Files --------------------------------------------------------------------------------------------------------

def man_text(page):
    env = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8")
    code, out, err = run(["man", "-l", "-Tutf8", page], env=env)
    # Without a terminal man marks bold and underline by overstriking, and
    # some set-ups render hyphens as U+2010 or U+2212.
    out = re.sub(r".\x08", "", out)
    return out.replace("\u2010", "-").replace("\u2212", "-")


def options_of(program, build, tmp):
    """The long options a program names in its help and in the usage of its command forms."""
    exe = os.path.join(build, "bin", program)
    env = user_env(tmp)
    forms = [["--help"]] + FORMS.get(program, [])
    found = set()
    for form in forms:
        code, out, err = run([exe] + form, env=env, cwd=tmp)
        found |= set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", out + err))
    return found


def test_files(source, build):
    pkg = os.path.join(source, "packaging")
    with tempfile.TemporaryDirectory() as tmp:
        programs = built_programs(build)
        check("pexora" in programs, "pexora is built in %s/bin" % build)
        for program in PROGRAMS:
            desktop = os.path.join(pkg, program + ".desktop")
            code, out, err = run(["desktop-file-validate", desktop])
            check(code == 0 and "error" not in (out + err).lower(), "desktop-file-validate %s: %s%s" % (desktop, out, err))
            meta = os.path.join(pkg, metainfo_name(program))
            code, out, err = run(["appstreamcli", "validate", "--no-net", "--pedantic", meta])
            check(code == 0, "appstreamcli validate %s: %s%s" % (meta, out, err))
            text = open(meta, encoding="utf-8").read()
            check("<launchable type=\"desktop-id\">%s.desktop</launchable>" % program in text,
                  "%s launches %s.desktop" % (meta, program))
            for s in ICON_SIZES:
                png = os.path.join(pkg, "icons", "hicolor", "%dx%d" % (s, s), "apps", program + ".png")
                with open(png, "rb") as f:
                    head = f.read(24)
                w, h = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
                check(head[:8] == b"\x89PNG\r\n\x1a\n" and (w, h) == (s, s), "%s is a %dx%d PNG" % (png, s, s))

            # The manual page as the build made it from man/NAME.1.in and the table of forms.
            page = os.path.join(build, "man", program + ".1")
            if not check(os.path.exists(page), "the build made %s" % page):
                continue
            env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="")
            code, out, err = run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page], env=env)
            check(code == 0 and err.strip() == "", "man --warnings %s: %s" % (page, err))
            if program in programs:
                text = man_text(page)
                for option in sorted(options_of(program, build, tmp)):
                    check(re.search(r"(?<![\w-])%s(?![\w-])" % re.escape(option), text) is not None,
                          "%s.1 describes %s" % (program, option))

        # The MIME types compile and name the files by extension and by content.
        mime = os.path.join(tmp, "mime")
        os.makedirs(os.path.join(mime, "packages"))
        shutil.copy(os.path.join(pkg, "pexora-mime.xml"), os.path.join(mime, "packages", "pexora.xml"))
        code, out, err = run(["update-mime-database", "-V", mime])
        check(code == 0 and "error" not in err.lower() and "warning" not in err.lower(),
              "update-mime-database: %s%s" % (out, err))
        globs = open(os.path.join(mime, "globs2"), encoding="utf-8").read() if os.path.exists(
            os.path.join(mime, "globs2")) else ""
        for mtype, pattern in [("application/x-pexscript", "*.ls"), ("application/x-hotdog-wizard", "*.hdw"),
                               ("application/x-pexora-project", "*.prj")]:
            check(":%s:%s" % (mtype, pattern) in globs, "globs2 maps %s to %s" % (pattern, mtype))
        declared = set(re.findall(r'<mime-type type="([^"]+)"', open(os.path.join(pkg, "pexora-mime.xml")).read()))
        for program in PROGRAMS:
            for line in open(os.path.join(pkg, program + ".desktop"), encoding="utf-8"):
                if line.startswith("MimeType="):
                    for t in filter(None, line.strip()[len("MimeType="):].split(";")):
                        check(t in declared or t == "text/html", "%s.desktop opens %s, a declared type" % (program, t))
        pexora = open(os.path.join(pkg, "pexora.desktop"), encoding="utf-8").read()
        check(re.search(r"^MimeType=.*text/html;", pexora, re.M) is not None, "pexora.desktop declares text/html")


# --- running an installed tree ------------------------------------------------------------------------------------

def run_installed(root, prefix, tmp):
    """Runs the programs of PREFIX (inside root) offscreen; nothing may change below root."""
    bindir = os.path.join(prefix, "bin")
    share = os.path.join(prefix, "share", "pexora")
    for p in PROGRAMS:
        check(os.access(os.path.join(bindir, p), os.X_OK), "%s is installed in bin" % p)
    for rel in ["help/contexts.txt", "wizards", "java/Animator.class", "java/TextRipple.class"]:
        check(os.path.exists(os.path.join(share, rel)), "share/pexora/%s is installed" % rel)
    check(not os.path.exists(os.path.join(share, "java", "__TEMP.HTM")), "no preview page is installed")
    check(not os.path.exists(os.path.join(share, "pxa.cfg")), "no settings of a build run are installed")
    for p in PROGRAMS:
        for rel in ["applications/%s.desktop" % p, "metainfo/" + metainfo_name(p), "man/man1/%s.1.gz" % p,
                    "icons/hicolor/scalable/apps/%s.svg" % p, "bash-completion/completions/%s" % p] + \
                   ["icons/hicolor/%dx%d/apps/%s.png" % (s, s, p) for s in ICON_SIZES]:
            check(os.path.exists(os.path.join(prefix, "share", rel)), "share/%s is installed" % rel)
        man = os.path.join(prefix, "share", "man", "man1", p + ".1.gz")
        if os.path.exists(man):
            check(gzip.open(man).read().startswith(b".TH "), "%s is a gzipped manual page" % man)
    check(os.path.exists(os.path.join(prefix, "share", "mime", "packages", "pexora.xml")), "the MIME types are installed")
    check(os.path.exists(os.path.join(prefix, "share", "doc", "pexora", "copyright")), "the copyright file is installed")

    before = snapshot(root)
    env = user_env(tmp)
    work = os.path.join(tmp, "work")
    os.makedirs(os.path.join(work, "out"))
    with open(os.path.join(work, "index.html"), "w", encoding="utf-8") as f:
        f.write('<html><body><img src="pic.gif">\r\n'
                '<applet code="TextRipple.class" width=400 height=100></applet></body></html>\r\n')
    with open(os.path.join(work, "pic.gif"), "wb") as f:
        f.write(b"GIF89a\x01\x00\x01\x00\x00\x00\x00;")

    # Publishing finds the applet classes in the installed data.
    code, out, err = run([os.path.join(bindir, "pexora"), "--publish", "index.html", "--place", "out", "--name", "site"],
                         env=env, cwd=work)
    check(code == 0, "pexora --publish exits 0: %s%s" % (out, err))
    site = os.path.join(work, "out", "site")
    for rel in ["index.html", "pic.gif", "TextRipple.class"]:
        check(os.path.exists(os.path.join(site, rel)), "the published site holds %s" % rel)
    if os.path.exists(os.path.join(site, "TextRipple.class")):
        check(open(os.path.join(site, "TextRipple.class"), "rb").read() ==
              open(os.path.join(share, "java", "TextRipple.class"), "rb").read(),
              "the published class is the installed one")

    # Orvanta converts a shipped wizard.
    wizards = [os.path.join(d, f) for d, _, fs in os.walk(os.path.join(share, "wizards")) for f in fs if f.endswith(".ls")]
    check(bool(wizards), "wizards are installed")
    if wizards and "orvanta" in PROGRAMS:
        code, out, err = run([os.path.join(bindir, "orvanta"), "--convert", wizards[0], "converted.ls"], env=env, cwd=work)
        check(code == 0 and open(os.path.join(work, "converted.ls"), "rb").read().startswith(b"Pexscript"),
              "orvanta --convert exits 0 and writes a Pexscript file: %s%s" % (out, err))

    # The main program starts, reads its settings from the user's folder and
    # ends through its Exit entry.
    code, out, err = run([os.path.join(bindir, "pexora"), "--no-splash", "--show", "mnuFExit", "--show", "mnuMainExit"],
                         env=env, cwd=work, timeout=120)
    check(code == 0, "pexora starts and exits offscreen: %s%s" % (out, err))
    check("preview is not available" not in err, "pexora loads its installed preview module: %s" % err)
    check(os.path.isfile(os.path.join(env["XDG_CONFIG_HOME"], "pexora", "pxa.cfg")),
          "the settings are written to $XDG_CONFIG_HOME/pexora/pxa.cfg")
    for p in PROGRAMS:
        code, out, err = run([os.path.join(bindir, p), "--version"], env=env, cwd=work)
        check(code == 0 and out.strip() != "", "%s --version: %s%s" % (p, out, err))

    compare(before, snapshot(root), root)


def test_prefix(source, build):
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "prefix")
        code, out, err = run(["cmake", "--install", build, "--prefix", prefix], timeout=300)
        if not check(code == 0, "cmake --install: %s%s" % (out[-2000:], err)):
            return
        run_installed(prefix, prefix, os.path.join(tmp, "user"))


def test_package(source, build):
    with tempfile.TemporaryDirectory() as tmp:
        out_dir = os.path.join(tmp, "package")
        code, out, err = run(["cpack", "-G", "DEB", "-B", out_dir, "--config", os.path.join(build, "CPackConfig.cmake")],
                             cwd=build, timeout=500)
        if not check(code == 0, "cpack -G DEB: %s%s" % (out[-2000:], err)):
            return
        debs = [f for f in os.listdir(out_dir) if f.endswith(".deb")]
        if not check(len(debs) == 1, "one package made: %s" % debs):
            return
        deb = os.path.join(out_dir, debs[0])
        code, info, err = run(["dpkg-deb", "-f", deb, "Package", "Version", "Architecture", "Depends"])
        fields = dict(line.split(": ", 1) for line in info.splitlines() if ": " in line)
        check(fields.get("Package") == "pexora", "the package is called pexora: %s" % info)
        depends = fields.get("Depends", "")
        # From dpkg-shlibdeps (libraries the programs link) and from the list
        # of what Qt loads at run time.
        names = {alt.strip().split(" ")[0] for group in depends.split(",") for alt in group.split("|") if alt.strip()}
        for dep in ["libqt6widgets6", "libqt6webenginecore6", "libgif7", "libc6",
                    "qt6-image-formats-plugins", "libqt6svg6", "libqt6webenginecore6-bin"]:
            check(dep in names, "the package depends on %s: %s" % (dep, depends))
        check(any(n.startswith("libqscintilla2-qt6") for n in names), "the package depends on QScintilla: %s" % depends)
        check("(>=" in depends, "dpkg-shlibdeps gave versioned dependencies: %s" % depends)
        root = os.path.join(tmp, "root")
        code, out, err = run(["dpkg", "-x", deb, root])
        if not check(code == 0, "dpkg -x: %s%s" % (out, err)):
            return
        for p in PROGRAMS:
            exe = os.path.join(root, "usr", "bin", p)
            if os.path.exists(exe):
                code, out, err = run(["file", "-b", exe]) if shutil.which("file") else (0, "stripped", "")
                check("not stripped" not in out, "%s is stripped" % exe)
        run_installed(root, os.path.join(root, "usr"), os.path.join(tmp, "user"))


def main():
    part, source, build = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    PROGRAMS.extend(open(os.path.join(build, "pexora_programs.txt")).read().strip().split(";"))
    check("pexora" in PROGRAMS, "pexora is a program: %s" % PROGRAMS)
    {"Files": test_files, "Prefix": test_prefix, "Package": test_package}[part](source, build)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
