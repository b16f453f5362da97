#!/usr/bin/env python3
"""The installed program on the desktop: its configuration folder made from the sample, the sample's commands on
the programs of a GNOME, KDE or Xfce desktop (stubs of the same names), one instance per user,
a second start, --show and --record handed to the running instance, a stale socket, a learned command kept
across a restart, a runtime folder shared with other users, a portable copy beside it, and the requests to end
(SIGTERM, SIGHUP, SIGINT). Runs on Xvfb under openbox, driven with xdotool.

    installed_e2e.py MALVORY_BINARY [--packaged] [unittest arguments]

Without --packaged the binary is copied into a prefix of its own (PREFIX/bin/malvory beside
PREFIX/share/malvory/conf/, this test's sample); with it, MALVORY_BINARY is the installed /usr/bin/malvory with
the package's sample, used where it lies.
"""
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_e2e  # noqa: E402
from desktop_e2e import DesktopTest, Program  # noqa: E402

PACKAGED = False


def default_end_signals():
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(number, signal.SIG_DFL)


LEARN_REPLY = desktop_e2e.LEARN_REPLY


class InstalledProgram(Program):
    """The program in the installed layout, with a home and a runtime folder of its own (mode 0700)."""

    def __init__(self, server, main=None, learned=None, real_sample=False):
        super().__init__(server, main, learned)
        if real_sample and not PACKAGED:
            shutil.rmtree(self.conf)
            shutil.copytree(os.path.join(os.path.dirname(desktop_e2e.BINARY), "conf"), self.conf)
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

        self.extra_env = {}

    def env(self):
        env = dict(os.environ, DISPLAY=self.server.display, HOME=self.home, XDG_RUNTIME_DIR=self.runtime,
                   PATH=self.tools + ":" + os.environ.get("PATH", ""))
        env.update(self.extra_env)
        env.pop("XDG_CONFIG_HOME", None)
        return {k: v for k, v in env.items() if v is not None}

    def start(self):
        self.xdo("mousemove", desktop_e2e.SCREEN[0] - 1, desktop_e2e.SCREEN[1] - 1)
        if self.process:
            self.err.close()
        self.err = open(os.path.join(self.folder, "stderr.log"), "ab")
        # Started from the home folder, as a menu does, with the ending signals' default actions: a shell that
        # runs this test in the background, or nohup, ignores them, and the program keeps what it is given.
        self.process = subprocess.Popen([self.exe], cwd=self.home, env=self.env(), stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.err, preexec_fn=default_end_signals)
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


def listen_as_another_user(path):
    """A process of user 65534 listening at `path`; returns it and a pipe that gets whatever a client sends."""
    read, write = os.pipe()
    child = os.fork()
    if child == 0:
        try:
            os.close(read)
            os.setgid(65534)
            os.setuid(65534)
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.bind(path)
            server.listen(8)
            while True:
                peer, _ = server.accept()
                peer.settimeout(2)
                try:
                    peer.sendall(b"ok\n")
                    data = peer.recv(64)
                    while data:
                        os.write(write, data)
                        data = peer.recv(64)
                except OSError:
                    pass
                peer.close()
        finally:
            os._exit(0)
    os.close(write)
    return child, read


class DesktopSample(InstalledTest):
    """The sample's everyday commands start the programs of the desktop the first start found, open the personal
    folders of the desktop's list, and stop what they started."""

    ROWS = [
        # XDG_CURRENT_DESKTOP, editor, calculator, file manager, settings, the editor's name for pkill
        ("GNOME", "gnome-text-editor", "gnome-calculator", "nautilus", "gnome-control-center", "gnome-text-edit"),
        ("KDE", "kate", "kcalc", "dolphin", "systemsettings", "kate"),
        ("XFCE", "mousepad", "galculator", "thunar", "xfce4-settings-manager", "mousepad"),
    ]
    COMMANDS = ["открыть браузер", "открыть блокнот", "открыть калькулятор", "открыть файлы", "открыть проводник",
                "открыть терминал", "открыть настройки", "открыть документы", "открыть загрузки",
                "остановить браузер", "остановить блокнот"]

    def test_EverydayCommandsStartTheDesktopsPrograms(self):
        for desktop, editor, calculator, files, settings, editor_process in self.ROWS:
            with self.subTest(desktop=desktop):
                program = InstalledProgram(self.server, real_sample=True)
                self.addCleanup(program.stop)
                for name in (editor, calculator, files, settings, "x-www-browser", "pkill"):
                    program.tool(name, desktop_e2e.RECORDER.format(log=program.log))
                documents = os.path.join(program.home, "Документы")
                downloads = os.path.join(program.folder, "elsewhere", "Загрузки")
                os.makedirs(documents)
                os.makedirs(downloads)
                os.makedirs(os.path.join(program.home, ".config"))
                with open(os.path.join(program.home, ".config", "user-dirs.dirs"), "w", encoding="utf-8") as f:
                    f.write('XDG_DOCUMENTS_DIR="$HOME/Документы"\nXDG_DOWNLOAD_DIR="%s"\n' % downloads)
                program.extra_env = {"XDG_CURRENT_DESKTOP": desktop}
                result = subprocess.run([program.exe, "--console"], cwd=program.home, env=program.env(),
                                        input="\n".join(self.COMMANDS).encode() + b"\n", capture_output=True,
                                        timeout=60)
                replies = result.stdout.decode()
                self.assertEqual(replies.count("Открываю"), 9, replies)
                self.assertEqual(replies.count("Останавливаю"), 2, replies)
                self.assertIn("detected", program.read("desktop.xcfg"))
                # The programs start detached: their records may come a little after the replies.
                deadline = time.time() + 8
                while len(program.starts()) < 11 and time.time() < deadline:
                    time.sleep(0.05)
                self.assertEqual(sorted(program.starts()), sorted([
                    "x-www-browser ", editor + " ", calculator + " ", files + " ", files + " ",
                    "x-terminal-emulator ", settings + " ", "xdg-open " + documents, "xdg-open " + downloads,
                    "pkill -x (x-www-browser|firefox|firefox-esr)", "pkill -x " + editor_process]))


class SharedPlaces(InstalledTest):
    @unittest.skipUnless(os.geteuid() == 0, "needs root to act as a second user")
    def test_RuntimeFolderSharedWithOtherUsersIsNotUsed(self):
        program = InstalledProgram(self.server)
        self.addCleanup(program.stop)
        os.chmod(program.folder, 0o755)
        os.chmod(program.runtime, 0o1777)
        # Another user listens where the socket would be, waiting for this user's requests.
        child, heard = listen_as_another_user(program.socket)
        self.addCleanup(lambda: (os.kill(child, signal.SIGKILL), os.waitpid(child, 0), os.close(heard)))
        deadline = time.time() + 5
        while not os.path.exists(program.socket) and time.time() < deadline:
            time.sleep(0.05)
        temporary = os.path.join(program.folder, "tmp")
        os.makedirs(temporary)
        program.extra_env = {"TMPDIR": temporary}
        program.start()
        program.terminal()
        self.assertEqual(os.listdir(program.runtime), ["malvory.socket"], "the shared folder is left alone")
        self.assertEqual(len(os.listdir(temporary)), 1, "the working files go to a folder of their own")
        for option in ("--record", "--show"):
            result = program.run(option)
            self.assertEqual(result.returncode, 1, option)
        os.set_blocking(heard, False)
        try:
            self.assertEqual(os.read(heard, 64), b"", "the other user heard a request")
        except BlockingIOError:
            pass

    def test_PortableCopyFindsNoInstanceEvenWhenAnInstalledOneRuns(self):
        program = self.launch()
        program.terminal()
        self.assertEqual(program.run("--show").returncode, 0)
        portable = desktop_e2e.Program(self.server)
        self.addCleanup(portable.stop)
        result = subprocess.run([portable.exe, "--show"], cwd=portable.folder, env=program.env(),
                                capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"no running instance", result.stderr)


class EndRequests(InstalledTest):
    """SIGTERM, SIGHUP and SIGINT end the program as its close button does: a learned command being written is
    finished, the socket, its lock file and a temporary working folder go, and the exit code is 0."""

    ROWS = [
        # signal, with a runtime folder, with a learned command still being written
        (signal.SIGTERM, True, True),
        (signal.SIGHUP, False, False),
        (signal.SIGINT, True, False),
    ]

    def test_RequestsToEndLeaveNothingBehind(self):
        # The library that holds a learned write comes with the build's tests; a packaged program is tested
        # without the held write.
        holder = os.environ.get("MALVORY_E2E_HOLD_WRITES")
        for number, runtime, learning in self.ROWS:
            learning = learning and holder is not None
            with self.subTest(signal=signal.Signals(number).name):
                program = InstalledProgram(self.server)
                self.addCleanup(program.stop)
                temporary = os.path.join(program.folder, "tmp")
                os.makedirs(temporary)
                hold = os.path.join(tempfile.mkdtemp(prefix="malvory-hold-"), "hold")
                self.addCleanup(shutil.rmtree, os.path.dirname(hold), True)
                open(hold, "w").close()
                program.extra_env = {
                    "TMPDIR": temporary, "MALVORY_TEST_HOLD": hold,
                    "ASAN_OPTIONS": os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"}
                if holder:
                    program.extra_env["LD_PRELOAD"] = holder
                if not runtime:
                    program.extra_env["XDG_RUNTIME_DIR"] = None
                program.start()
                terminal = program.terminal()
                self.assertEqual(os.path.exists(program.socket), runtime)
                self.assertEqual(len(os.listdir(temporary)), 0 if runtime else 1)
                if learning:
                    program.click_control(terminal, 209)
                    program.type("open slow")
                    program.key("Return")
                    learn = program.wait_top("learn")
                    program.click_control(learn, 215)
                    program.type("/bin/true")
                    program.click_control(learn, 217)
                    program.wait(lambda: program.top("learn") is None, "the learning window to close")
                program.process.send_signal(number)
                if learning:
                    time.sleep(1.0)
                    self.assertIsNone(program.process.poll(), "the program ended with a learned record unwritten")
                os.unlink(hold)
                self.assertEqual(program.process.wait(10), 0, program.stderr())
                if learning:
                    self.assertIn("\n[run_slow] = /bin/true;", program.read("xConfig.learnbase.xcfg"))
                self.assertFalse(os.path.exists(program.socket))
                self.assertFalse(os.path.exists(program.socket + ".lock"))
                self.assertEqual(os.listdir(temporary), [])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    desktop_e2e.BINARY = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1] == "--packaged":
        PACKAGED = True
        del sys.argv[1]
    unittest.main()
