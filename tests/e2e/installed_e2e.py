#!/usr/bin/env python3
"""The installed program on the desktop: its configuration folder made from the sample, one instance per user,
a second start, --show and --record handed to the running instance, a stale socket, a learned command kept
across a restart. Runs on Xvfb under openbox, driven with xdotool.

    installed_e2e.py MALVORY_BINARY [--packaged] [unittest arguments]

Without --packaged the binary is copied into a prefix of its own (PREFIX/bin/malvory beside
PREFIX/share/malvory/conf/, this test's sample); with it, MALVORY_BINARY is the installed /usr/bin/malvory with
the package's sample, used where it lies.
"""
import os
import shutil
import signal
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_e2e  # noqa: E402
from desktop_e2e import DesktopTest, Program  # noqa: E402

PACKAGED = False
LEARN_REPLY = desktop_e2e.LEARN_REPLY


class InstalledProgram(Program):
    """The program in the installed layout, with a home and a runtime folder of its own (mode 0700)."""

    def __init__(self, server, main=None, learned=None):
        super().__init__(server, main, learned)
        self.home = os.path.join(self.folder, "home")
        self.runtime = os.path.join(self.folder, "run")
        os.makedirs(self.home)
        os.makedirs(self.runtime, mode=0o700)
        if PACKAGED:
            os.remove(self.exe)
            shutil.rmtree(self.conf)
            self.exe = desktop_e2e.BINARY
            self.sample = "/usr/share/malvory/conf"
        else:
            prefix = os.path.join(self.folder, "prefix")
            self.sample = os.path.join(prefix, "share", "malvory", "conf")
            os.makedirs(os.path.dirname(self.sample))
            shutil.move(self.conf, self.sample)
            os.makedirs(os.path.join(prefix, "bin"))
            exe = os.path.join(prefix, "bin", "malvory")
            shutil.move(self.exe, exe)
            self.exe = exe
        # What the program reads and learns into.
        self.conf = os.path.join(self.home, ".config", "malvory")
        self.socket = os.path.join(self.runtime, "malvory.socket")

    def env(self):
        env = dict(os.environ, DISPLAY=self.server.display, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                   PATH=self.tools + ":" + os.environ.get("PATH", ""))
        env.pop("XDG_CONFIG_HOME", None)
        return env

    def start(self):
        self.xdo("mousemove", desktop_e2e.SCREEN[0] - 1, desktop_e2e.SCREEN[1] - 1)
        if self.process:
            self.err.close()
        self.err = open(os.path.join(self.folder, "stderr.log"), "ab")
        # Started from the home folder, as a menu does.
        self.process = subprocess.Popen([self.exe], cwd=self.home, env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        return time.time()

    def run(self, *arguments):
        return subprocess.run([self.exe, *arguments], cwd=self.home, env=self.env(), capture_output=True,
                              timeout=20)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(5)


class InstalledTest(DesktopTest):
    needs_wm = True

    def launch(self, main="", learned=None):
        program = InstalledProgram(self.server, main, learned)
        self.addCleanup(program.stop)
        program.start()
        return program

    def active_window(self, program):
        active = program.view.cardinals(program.view.root, "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def minimise(self, program, terminal):
        program.click_control(terminal, 202)
        program.wait(lambda: program.top("terminal") is None, "the terminal to minimise")

    def assert_comes_forward(self, program):
        restored = program.wait_top("terminal")
        program.wait(lambda: self.active_window(program) == restored.id, "the terminal to become active")
        self.assertEqual(len(program.tops("terminal")), 1)


class OneInstance(InstalledTest):
    def test_FirstStartMakesThePrivateFoldersFromTheSample(self):
        program = self.launch()
        program.terminal()
        self.assertEqual(stat.S_IMODE(os.stat(program.conf).st_mode), 0o700)
        for name in os.listdir(program.sample):
            with open(os.path.join(program.sample, name), "rb") as a, \
                    open(os.path.join(program.conf, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.join(program.runtime, "malvory")).st_mode), 0o700)
        info = os.lstat(program.socket)
        self.assertTrue(stat.S_ISSOCK(info.st_mode))
        self.assertEqual(stat.S_IMODE(info.st_mode), 0o600)
        program.click_control(program.terminal(), 209)
        program.type("open nosuch")
        program.key("Return")
        program.wait_text("terminal", 207, 'Команды "open nosuch" не существует')

    def test_SecondStartAndShowBringTheTerminalForwardAndEndWithZero(self):
        program = self.launch()
        terminal = program.terminal()
        self.minimise(program, terminal)
        second = program.run()
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assert_comes_forward(program)
        self.minimise(program, program.terminal())
        shown = program.run("--show")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assert_comes_forward(program)
        self.assertIsNone(program.process.poll())

    def test_WithoutAnInstanceRecordAndShowSaySoAndFail(self):
        program = InstalledProgram(self.server)
        self.addCleanup(program.stop)
        for option in ("--record", "--show"):
            result = program.run(option)
            self.assertEqual(result.returncode, 1, option)
            self.assertIn(b"no running instance", result.stderr)

    def test_StaleSocketOfAKilledInstanceDoesNotBlockTheNextStart(self):
        program = self.launch()
        program.terminal()
        program.kill()
        self.assertTrue(os.path.exists(program.socket))
        self.assertEqual(program.run("--show").returncode, 1)
        program.start()
        program.terminal()
        self.assertEqual(program.run("--show").returncode, 0)

    def test_LearnedCommandIsFoundAfterARestart(self):
        program = self.launch()
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("open nosuch")
        program.key("Return")
        learn = program.wait_top("learn")
        program.click_control(learn, 215)
        program.type(os.path.join(program.tools, "learned") + " -q")
        program.click_control(learn, 217)
        program.wait_text("terminal", 207, LEARN_REPLY)
        program.wait(lambda: "[run_nosuch] = %s -q;" % os.path.join(program.tools, "learned")
                     in (program.read("xConfig.learnbase.xcfg") or ""), "the learned record")
        program.process.terminate()
        program.process.wait(5)
        program.start()
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("open nosuch")
        program.key("Return")
        program.wait_text("terminal", 207, "Открываю nosuch ...")
        program.wait(lambda: program.starts() == ["learned -q"], "the learned command to start")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    desktop_e2e.BINARY = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1] == "--packaged":
        PACKAGED = True
        del sys.argv[1]
    unittest.main()
