#!/usr/bin/env python3
"""Starts a program on a document and follows it until it stays idle:
CPU seconds (user + system ticks of all its threads from /proc/PID/stat),
wall seconds from start to its last CPU tick, and peak RSS (VmHWM).
Prints one line: CPU WALL HWM_MB NOTE (NOTE "timeout" when the program was
still busy after TIMEOUT seconds, else "-")."""
import os
import signal
import subprocess
import sys
import time

IDLE_SECONDS = 3.0
TIMEOUT = float(os.environ.get("OPEN_BENCH_TIMEOUT", "300"))
HZ = os.sysconf("SC_CLK_TCK")


def ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime, stime


def hwm_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    cmd = sys.argv[1:]
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    last, last_change, hwm = -1, t0, 0
    timed_out = False
    try:
        while True:
            time.sleep(0.05)
            now = time.monotonic()
            if p.poll() is not None:
                print("exited", file=sys.stderr)
                sys.exit(1)
            t = ticks(p.pid)
            hwm = max(hwm, hwm_kb(p.pid))
            if t != last:
                last, last_change = t, now
            elif now - last_change >= IDLE_SECONDS:
                break
            if now - t0 > TIMEOUT:
                timed_out = True
                break
        print(f"{last / HZ:.2f} {last_change - t0:.2f} {hwm / 1024:.0f} {'timeout' if timed_out else '-'}")
    finally:
        try:
            os.killpg(p.pid, signal.SIGTERM)
            p.wait(timeout=10)
        except Exception:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()


if __name__ == "__main__":
    main()
