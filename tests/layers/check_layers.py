#!/usr/bin/env python3
"""Checks which folder under src/ includes which.

  core      includes no other folder of ours
  markup    core (the HTML document model and checker, QtCore only)
  widgets   core, markup
  editor    core, markup, widgets
  app       core, markup, widgets, editor (never a subsystem)
  main      anything (it wires the program together)
  authoring core, widgets, wizard (Orvanta, a program of its own: never
            the editor or the main window)
  others    (the subsystems) anything but app/, except app/MainWindow.h
            in their install files (a file name containing "Install")

Usage: check_layers.py SRC_DIR   prints each broken rule, exits 1 if any.
"""
import os
import re
import sys

ALLOWED = {
    'core': {'core'},
    'markup': {'core', 'markup'},
    'widgets': {'core', 'markup', 'widgets'},
    'editor': {'core', 'markup', 'widgets', 'editor'},
    'app': {'core', 'markup', 'widgets', 'editor', 'app'},
    'authoring': {'core', 'widgets', 'wizard', 'authoring'},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/([^"]+)"', re.M)


def problems(src):
    folders = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    found = []
    for folder in sorted(folders):
        for dirpath, _, names in os.walk(os.path.join(src, folder)):
            for name in sorted(names):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding='utf-8', errors='replace') as f:
                    text = f.read()
                rel = os.path.relpath(path, src)
                for m in INCLUDE.finditer(text):
                    target, header = m.group(1), m.group(2)
                    if target not in folders or folder == 'main':
                        continue
                    if folder in ALLOWED:
                        if target not in ALLOWED[folder]:
                            found.append(f'{rel}: {folder}/ may not include "{target}/{header}"')
                    elif target == 'app':
                        if header == 'MainWindow.h' and 'Install' in name:
                            continue
                        found.append(f'{rel}: only an install file of a subsystem may include '
                                     f'"app/MainWindow.h", nothing else of app/ ("app/{header}")')
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    found = problems(sys.argv[1])
    for p in found:
        print(p)
    if found:
        print(f'{len(found)} include(s) break the layering')
        return 1
    print('layering holds')
    return 0


if __name__ == '__main__':
    sys.exit(main())
