#!/usr/bin/env python3
"""Speed and footprint of the desktop front end next to Debian's dmenu, on one Xvfb server, in one run:

  start      process start to its first window mapped (malvory's splash, dmenu's bar), median of N runs
  keystroke  key press to the changed pixels on screen with 10,000 entries (malvory's aliases listed on the
             response line, dmenu's items), median of N presses
  memory     resident set of the running program (malvory's terminal, dmenu with 10,000 items)
  idle       CPU ticks used by the terminal in 3 idle seconds (0 expected)

    bench/desktop_bench.py path/to/malvory [runs]
Prints one line per figure with both values and the ratio malvory / dmenu.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from xview import XView, pixel  # noqa: E402

ENTRIES = 10000


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        number += os.read(read, 16)
    os.close(read)
    return xvfb, ":" + number.decode().strip()


def wait_window(view, klass, instance=None, timeout=10):
    deadline = time.perf_counter() + timeout
    while time.perf_counter() < deadline:
        for w in view.windows():
            if w.klass == klass and w.viewable and (instance is None or w.instance == instance) and w.w > 1:
                return w
        time.sleep(0.0005)
    raise RuntimeError("no %s window" % klass)


def region(view, window, x, y, w, h):
    return tuple(pixel(view, window.x + x + i, window.y + y + j) for j in range(0, h, 3) for i in range(0, w, 6))


def press_until_change(env, view, window, area, key):
    before = region(view, window, *area)
    start = time.perf_counter()
    subprocess.run(["xdotool", "key", key], env=env, check=True)
    while region(view, window, *area) == before:
        if time.perf_counter() - start > 5:
            raise RuntimeError("no repaint after " + key)
    return time.perf_counter() - start


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display)
    view = XView(display)
    folder = tempfile.mkdtemp(prefix="malvory-bench-")
    try:
        os.makedirs(os.path.join(folder, "conf"))
        shutil.copy(binary, os.path.join(folder, "malvory"))
        with open(os.path.join(folder, "conf", "xConfig.xcfg"), "w") as f:
            for i in range(ENTRIES):
                f.write("[RUN_alias%05d] = /bin/true;\n" % i)
        items = "".join("alias%05d\n" % i for i in range(ENTRIES)).encode()

        # Start to first window mapped.
        ours, theirs = [], []
        for _ in range(runs):
            t0 = time.perf_counter()
            p = subprocess.Popen([os.path.join(folder, "malvory")], cwd=folder, env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_window(view, "Malvory", "splash")
            ours.append(time.perf_counter() - t0)
            p.kill()
            p.wait()
            t0 = time.perf_counter()
            d = subprocess.Popen(["dmenu"], env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
            d.stdin.write(b"a\n")
            d.stdin.close()
            wait_window(view, "dmenu")
            theirs.append(time.perf_counter() - t0)
            d.kill()
            d.wait()
        report("start to window mapped (ms)", statistics.median(ours) * 1000, statistics.median(theirs) * 1000)

        # Keystroke to repaint with 10,000 entries, and the footprint of both while they run.
        p = subprocess.Popen([os.path.join(folder, "malvory")], cwd=folder, env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        terminal = wait_window(view, "Malvory", "terminal")
        time.sleep(0.5)
        terminal = wait_window(view, "Malvory", "terminal")
        subprocess.run(["xdotool", "mousemove", str(terminal.x + 200), str(terminal.y + 230), "click", "1"], env=env)
        subprocess.run(["xdotool", "type", "open alias"], env=env)
        time.sleep(1)
        ours = []
        for key in ["1", "BackSpace"] * runs:
            ours.append(press_until_change(env, view, terminal, (10, 40, 200, 40), key))
            time.sleep(0.05)
        ticks = cpu_ticks(p.pid)
        time.sleep(3)
        idle = cpu_ticks(p.pid) - ticks
        our_rss = rss_kib(p.pid)
        p.kill()
        p.wait()
        d = subprocess.Popen(["dmenu", "-l", "10"], env=env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        d.stdin.write(items)
        d.stdin.close()
        bar = wait_window(view, "dmenu")
        time.sleep(0.5)
        subprocess.run(["xdotool", "type", "alias"], env=env)
        time.sleep(0.5)
        theirs = []
        for key in ["1", "BackSpace"] * runs:
            theirs.append(press_until_change(env, view, bar, (0, 0, 400, 100), key))
            time.sleep(0.05)
        their_rss = rss_kib(d.pid)
        d.kill()
        d.wait()
        report("keystroke to repaint, 10,000 entries (ms)", statistics.median(ours) * 1000,
               statistics.median(theirs) * 1000)
        report("resident memory (KiB)", our_rss, their_rss)
        print("idle CPU ticks of the terminal in 3 s: %d" % idle)
    finally:
        view.close()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


def report(what, ours, theirs):
    print("%-45s malvory %9.1f   dmenu %9.1f   ratio %.2f" % (what, ours, theirs, ours / theirs if theirs else 0))


if __name__ == "__main__":
    main()
