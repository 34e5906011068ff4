#!/usr/bin/python3
"""Reads and edits Pexora's document editor through the real AT-SPI bus.

Starts its own X server (Xvfb), session bus (dbus-launch) and accessibility
bus (at-spi-bus-launcher), then Pexora with a fresh program folder, and talks
to the editor as a screen reader would (pyatspi): its text, caret, selection,
an insertion and the misspelt mark on the inserted word. Everything it started is stopped at the end.

Usage: atspi_editor.py PEXORA   (exit 77 when the tools are missing)
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77


def free_display():
    for n in range(91, 160):
        if not os.path.exists(f'/tmp/.X11-unix/X{n}') and not os.path.exists(f'/tmp/.X{n}-lock'):
            return f':{n}'
    raise RuntimeError('no free X display')


def wait_for(what, predicate, seconds=30.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    raise RuntimeError(f'timed out waiting for {what}')


TIMED_OUT = 3


def main():
    args = sys.argv[1:]
    if args[:1] == ['--once'] and len(args) == 2:
        try:
            return session(args[1])
        except RuntimeError as e:
            print(f'timed out: {e}')
            return TIMED_OUT
        except AssertionError as e:
            print(f'FAILED: {e}')
            return 1
    if len(args) != 1:
        print(__doc__)
        return 2
    # Each try runs in a fresh process (the accessibility library binds to
    # the first bus it meets). A second try starts the buses and the program
    # afresh when one of them did not come up in time on a busy machine: a
    # timeout, never a wrong answer.
    code = TIMED_OUT
    for _ in range(2):
        sys.stdout.flush()
        code = subprocess.run([sys.executable, os.path.abspath(__file__), '--once', args[0]]).returncode
        if code != TIMED_OUT:
            return code
    return code


def session(pexora):
    launcher = '/usr/libexec/at-spi-bus-launcher'
    if not (shutil.which('Xvfb') and shutil.which('dbus-launch') and shutil.which('dbus-send')
            and os.path.exists(launcher)):
        print('Xvfb, dbus-launch, dbus-send or at-spi-bus-launcher missing')
        return SKIP
    try:
        import pyatspi  # noqa: F401  (checked before anything starts)
    except ImportError:
        print('python3-pyatspi missing')
        return SKIP

    procs = []
    home = tempfile.mkdtemp(prefix='pexora-atspi-')
    env = dict(os.environ)
    try:
        display = free_display()
        xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1280x800x24', '-nolisten', 'tcp'],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        procs.append(xvfb)
        wait_for('the X server', lambda: os.path.exists(f'/tmp/.X11-unix/X{display[1:]}'))
        env['DISPLAY'] = display
        env['XDG_RUNTIME_DIR'] = home
        env['HOME'] = home
        out = subprocess.run(['dbus-launch', '--sh-syntax'], env=env, capture_output=True, text=True,
                             check=True).stdout
        for line in out.splitlines():
            if '=' in line and line.startswith('DBUS_SESSION_BUS_'):
                key, value = line.rstrip(';').split('=', 1)
                env[key] = value.strip("'")
        bus_pid = int(env['DBUS_SESSION_BUS_PID'])
        procs.append(bus_pid)
        procs.append(subprocess.Popen([launcher, '--launch-immediately'], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

        # Qt asks the session bus for the accessibility bus once, at start:
        # the bus must be there before the program starts.
        def a11y_bus_ready():
            r = subprocess.run(['dbus-send', '--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus',
                                'org.a11y.Bus.GetAddress'], env=env, capture_output=True, text=True)
            return r.returncode == 0 and 'unix:' in r.stdout

        wait_for('the accessibility bus', a11y_bus_ready, 60.0)
        env['QT_LINUX_ACCESSIBILITY_ALWAYS_ON'] = '1'
        env['QT_ACCESSIBILITY'] = '1'
        env['QT_QPA_PLATFORM'] = 'xcb'
        env['LANG'] = 'en_US.UTF-8'
        env.pop('LC_ALL', None)
        procs.append(subprocess.Popen([pexora, '--home', home], env=env,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

        # pyatspi finds the buses through the environment of this process.
        os.environ.update(env)
        import pyatspi

        def editor():
            desktop = pyatspi.Registry.getDesktop(0)
            for app in desktop:
                if app is None or 'pexora' not in (app.name or '').lower():
                    continue
                found = pyatspi.findDescendant(
                    app, lambda a: a is not None and a.getState().contains(pyatspi.STATE_EDITABLE)
                    and a.getState().contains(pyatspi.STATE_MULTI_LINE))
                if found is not None:
                    return found
            return None

        try:
            acc = wait_for('the editor on the accessibility bus', editor, 60.0)
        except RuntimeError:
            apps = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
            alive = procs[-1].poll() is None
            raise RuntimeError(f'no editor on the accessibility bus (programs there: {apps}, pexora running: {alive})')
        text = acc.queryText()
        whole = text.getText(0, -1)
        expected = '<HTML>\r\n<HEAD>\r\n<TITLE> Document Title</TITLE>'
        assert whole.startswith(expected), repr(whole[:60])
        assert text.characterCount == len(whole), (text.characterCount, len(whole))

        # Caret and selection, set and read back.
        text.setCaretOffset(8)
        wait_for('the caret', lambda: text.caretOffset == 8, 10.0)
        line, start, end = text.getTextAtOffset(8, pyatspi.TEXT_BOUNDARY_LINE_START)
        assert line.startswith('<HEAD>'), repr(line)
        text.setSelection(0, 1, 5)
        wait_for('the selection', lambda: text.getNSelections() == 1 and text.getSelection(0) == (1, 5), 10.0)

        # An insertion through the editable text interface.
        acc.queryEditableText().insertText(0, 'caf\u00e9 ', 5)
        wait_for('the inserted text', lambda: text.getText(0, 11) == 'caf\u00e9 <HTML>', 10.0)

        # The spelling check (English, from the locale) marks the new word,
        # and a screen reader hears it as misspelt: a text attribute run.
        def misspelt():
            attrs, start, end = text.getAttributeRun(2, False)
            return 'invalid' in str(attrs) and 'spelling' in str(attrs) and (start, end) == (0, 4)
        wait_for('the misspelt word as an attribute run', misspelt, 20.0)
        attrs, start, end = text.getAttributeRun(6, False)
        assert 'spelling' not in str(attrs), (attrs, start, end)
        print('read and edited the editor through AT-SPI')
        return 0
    finally:
        for p in reversed(procs):
            try:
                if isinstance(p, int):
                    os.kill(p, signal.SIGTERM)
                else:
                    p.terminate()
                    try:
                        p.wait(5)
                    except subprocess.TimeoutExpired:
                        p.kill()
                        p.wait()
            except (ProcessLookupError, OSError):
                pass
        shutil.rmtree(home, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
