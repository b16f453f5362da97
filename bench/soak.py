#!/usr/bin/env python3
"""Resident memory of `malvory --console` over 10,000 commands and 1,000 reloads.

    bench/soak.py build/release/app/malvory

Runs the program in a throw-away folder with a small configuration, feeds it commands in rounds, and prints
the resident set size after each round; the figure that matters is the growth from the first round on.
"""
import os
import shutil
import subprocess
import sys
import tempfile

CONFIG = """[RUN_блокнот] = /nonexistent/editor.exe -x;
[STOP_браузер] = /nonexistent/kill.exe -b;
[SEARCH_main_search] = https://find.example/?q=%search_word%;
(RUN {
""" + "".join("[alias%d] = /nonexistent/app%d;\n" % (i, i) for i in range(500)) + "})\n"

COMMANDS = ["открыть блокнот", "остановить браузер", "который час", "какой завтра день",
            "привет мир", "открыть неизвестное", "сколько дней в этом месяце", "cmd_not"]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    binary = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="malvory-soak-")
    try:
        os.makedirs(os.path.join(root, "conf"))
        shutil.copy2(binary, os.path.join(root, "malvory"))
        with open(os.path.join(root, "conf", "xConfig.xcfg"), "w") as f:
            f.write(CONFIG)
        env = dict(os.environ, PATH="/nonexistent", LANG="C.UTF-8")
        proc = subprocess.Popen([os.path.join(root, "malvory"), "--console"], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, cwd=root, env=env)

        def run(lines, replies):
            proc.stdin.write(("\n".join(lines) + "\n").encode())
            proc.stdin.flush()
            for _ in range(replies):
                proc.stdout.readline()

        samples = []
        for round_number in range(10):
            run([COMMANDS[i % len(COMMANDS)] for i in range(1000)], 1000)
            run(["обновить"] * 100, 200)
            samples.append(rss_kib(proc.pid))
            print("round %2d: %5d commands, %4d reloads, resident %d KiB" %
                  (round_number + 1, 1000 * (round_number + 1), 100 * (round_number + 1), samples[-1]))
        proc.stdin.close()
        proc.wait(timeout=30)
        print("growth from round 1 to round 10: %+d KiB (peak %d KiB)" % (samples[-1] - samples[0], max(samples)))
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
