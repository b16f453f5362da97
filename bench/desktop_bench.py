#!/usr/bin/env python3
"""Speed and footprint of the desktop front end next to Debian's dmenu, on one Xvfb + openbox, in one run.

Malvory gets 10,000 aliases "[run_<word>] = /bin/true;" and dmenu the same 10,000 words on its standard input
(random lower-case Latin words of 4-12 letters, fixed seed). The probe (desktop_probe.c, built here with cc)
times from the X server's damage reports:

  mapped      just before fork to the first window viewable (Malvory's splash, dmenu's bar)
  first       to the first paint inside it
  last        to its last paint followed by 200 ms without any (Malvory's progress strip moving in its own
              band of the splash is animation and does not count; "last_all" counts it)
  letter      XTest key request to the first damage inside the window, after the untimed prefix "run "
              (Malvory; dmenu gets no prefix), each letter then BackSpace, medians
  memory      VmRSS and RssAnon of the program with its window shown, after the keys
  idle CPU    run time of all its threads over 10 s (/proc/PID/task/*/schedstat)

    bench/desktop_bench.py path/to/malvory [startup runs] [--probe path/to/desktop_probe]
Prints each figure for both and the ratio Malvory / dmenu.
"""
import glob
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ENTRIES = 10000
LETTERS = "etaoinsrhlcdmup"
# The progress strip's band in the splash (rows 153-158), where only the animation draws after the first paint.
STRIP_BAND = "153,6"
DMENU = ["dmenu", "-l", "10"]


def words(count, seed=14):
    rng = random.Random(seed)
    chosen, seen = [], set()
    while len(chosen) < count:
        word = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(4, 12)))
        if word not in seen:
            seen.add(word)
            chosen.append(word)
    return chosen


def start_server():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        number += os.read(read, 16)
    os.close(read)
    env = dict(os.environ, DISPLAY=":" + number.decode().strip())
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return xvfb, wm, env


def build_probe(folder):
    probe = os.path.join(folder, "desktop_probe")
    subprocess.run(["cc", "-O2", "-o", probe, os.path.join(HERE, "desktop_probe.c"), "-lX11", "-lXtst", "-lXdamage"],
                   check=True)
    return probe


def parse(lines):
    facts = {}
    for line in lines:
        name, _, value = line.partition(" ")
        if name in ("key", "backspace"):
            facts.setdefault(name, []).append(float(value.split()[-1]))
        elif value:
            facts[name] = float(value)
    return facts


def startup(env, probe, args, command):
    out = subprocess.run([probe, "--startup-only"] + args + ["--"] + command, env=env, check=True,
                         capture_output=True, text=True).stdout
    return parse(out.splitlines())


def memory(pid):
    facts = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            name, _, value = line.partition(":")
            if name in ("VmRSS", "RssAnon"):
                facts[name] = int(value.split()[0])
    return facts


def cpu_ns(pid):
    total = 0
    for path in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def long_run(env, probe, args, command, idle_s=10):
    """Start-up, the timed keys, then memory and idle CPU of the running program."""
    p = subprocess.Popen([probe] + args + ["--"] + command, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         text=True)
    lines = []
    for line in p.stdout:
        line = line.strip()
        if line == "ready":
            break
        lines.append(line)
    facts = parse(lines)
    pid = int(facts["pid"])
    facts.update(memory(pid))
    before = cpu_ns(pid)
    time.sleep(idle_s)
    facts["idle_ms"] = (cpu_ns(pid) - before) / 1e6
    p.stdin.write("\n")
    p.stdin.close()
    p.wait()
    return facts


def report(what, ours, theirs, unit="ms"):
    ratio = "%.2f×" % (ours / theirs) if theirs else "—"
    print("%-48s Malvory %9.2f %-3s  dmenu %9.2f %-3s  ratio %s" % (what, ours, unit, theirs, unit, ratio))


def main():
    arguments = [a for a in sys.argv[1:]]
    probe_path = None
    if "--probe" in arguments:
        at = arguments.index("--probe")
        probe_path = os.path.abspath(arguments[at + 1])
        del arguments[at:at + 2]
    if not arguments:
        sys.exit(__doc__)
    binary = os.path.abspath(arguments[0])
    runs = int(arguments[1]) if len(arguments) > 1 else 15
    folder = tempfile.mkdtemp(prefix="malvory-bench-")
    xvfb, wm, env = start_server()
    try:
        probe = probe_path or build_probe(folder)
        chosen = words(ENTRIES)
        big = os.path.join(folder, "big")
        sample = os.path.join(folder, "sample")
        for place in (big, sample):
            os.makedirs(place)
            shutil.copy(binary, os.path.join(place, "malvory"))
        shutil.copytree(os.path.join(HERE, "..", "conf"), os.path.join(sample, "conf"))
        os.makedirs(os.path.join(big, "conf"))
        with open(os.path.join(big, "conf", "xConfig.xcfg"), "w") as f:
            f.writelines("[run_%s] = /bin/true;\n" % w for w in chosen)
        items = os.path.join(folder, "items")
        with open(items, "w") as f:
            f.writelines(w + "\n" for w in chosen)

        ours_args = ["--class", "Malvory", "--instance", "splash", "--band", STRIP_BAND]
        theirs_args = ["--class", "dmenu", "--stdin", items]
        # Start-up, alternating the two so that both see the same server and machine state; one warm-up each.
        ours, theirs = [], []
        for run in range(runs + 1):
            a = startup(env, probe, ours_args, [os.path.join(big, "malvory")])
            b = startup(env, probe, theirs_args, DMENU)
            if run:
                ours.append(a)
                theirs.append(b)

        def median(samples, key):
            return statistics.median(s[key] for s in samples)

        print("%d start-ups each, %d aliases / items, medians" % (runs, ENTRIES))
        report("start → first window mapped", median(ours, "mapped"), median(theirs, "mapped"))
        report("start → first paint inside it", median(ours, "first"), median(theirs, "first"))
        report("start → last paint of the first appearance", median(ours, "last"), median(theirs, "last"))
        report("  the same with the progress strip's moves", median(ours, "last_all"), median(theirs, "last_all"))

        key_args = ["--key-instance", "terminal", "--focus", "--prefix", "run ", "--keys", LETTERS]
        a = long_run(env, probe, ours_args + key_args, [os.path.join(big, "malvory")])
        b = long_run(env, probe, theirs_args + ["--keys", LETTERS], DMENU)
        print("%d keys each" % len(LETTERS))
        report("letter → first repaint", statistics.median(a["key"]), statistics.median(b["key"]))
        report("BackSpace → first repaint", statistics.median(a["backspace"]), statistics.median(b["backspace"]))
        report("resident memory, 10,000 entries", a["VmRSS"] / 1024, b["VmRSS"] / 1024, "MiB")
        report("  of it anonymous", a["RssAnon"] / 1024, b["RssAnon"] / 1024, "MiB")
        report("idle CPU over 10 s", a["idle_ms"], b["idle_ms"])

        empty = os.path.join(folder, "empty")
        open(empty, "w").close()
        a = long_run(env, probe, ours_args + ["--key-instance", "terminal"], [os.path.join(sample, "malvory")], 1)
        b = long_run(env, probe, ["--class", "dmenu", "--stdin", empty], DMENU, 1)
        report("resident memory, sample configuration / empty", a["VmRSS"] / 1024, b["VmRSS"] / 1024, "MiB")
        report("  of it anonymous", a["RssAnon"] / 1024, b["RssAnon"] / 1024, "MiB")
    finally:
        wm.terminate()
        wm.wait()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
