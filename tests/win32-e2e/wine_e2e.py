#!/usr/bin/env python3
"""End-to-end test of malvory.exe under Wine: its own Xvfb with openbox, a throw-away Wine prefix, the sample
configuration, xdotool for the keyboard and the mouse, and a small Windows program of ours (the window reader)
that reads the windows as automation does, through WM_GETTEXT and GetDlgCtrlID.

    wine_e2e.py MALVORY_EXE WINDOW_READER_EXE CONF_FOLDER [--screenshots FOLDER] [unittest arguments]
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from xvfb import start_xvfb  # noqa: E402

EXE = READER = CONF = None
SHOTS = None
SCREEN = (1025, 769)
LEARN_REPLY = "Я запомню эту команду.\r\nВ данный момент можно нажать клавишу Enter, что бы её воспроизвести"
SPEAK_NOW = "Произнесите команду и нажмите стоп"
RECORDER = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "$*" >> "{log}"
"""


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"\\": "\\", "t": "\t", "r": "\r", "n": "\n"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


class Wine:
    """Xvfb with openbox, a fresh Wine prefix with Wine's own fonts in it, one persistent wineserver."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="malvory-wine-")
        self.xvfb, self.display = start_xvfb(SCREEN)
        self.tools = os.path.join(self.folder, "tools")
        os.makedirs(self.tools)
        self.log = os.path.join(self.folder, "starts.log")
        # winebrowser hands addresses to the host's xdg-open: a recorder first on PATH sees them.
        path = os.path.join(self.tools, "xdg-open")
        with open(path, "w") as f:
            f.write(RECORDER.format(log=self.log))
        os.chmod(path, 0o755)
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.folder,
                        WINEPREFIX=os.path.join(self.folder, "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=", PATH=self.tools + ":" + os.environ.get("PATH", ""),
                        LANG="C.UTF-8", LC_ALL="C.UTF-8")
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        # Output to nowhere: Wine's background processes keep the first client's pipes open.
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
        subprocess.run(["wine", "wineboot", "--init"], timeout=120, **quiet)
        subprocess.run(["wineserver", "-w"], timeout=60, **quiet)
        # Debian's Wine does not look in fonts-wine's folder; without this, Tahoma would be another font.
        fonts = os.path.join(self.env["WINEPREFIX"], "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for name in os.listdir("/usr/share/wine/fonts"):
            shutil.copy(os.path.join("/usr/share/wine/fonts", name), fonts)
        subprocess.run(["wineserver", "-p"], timeout=30, **quiet)
        self.reader = subprocess.Popen(["wine", READER], env=self.env, stdin=subprocess.PIPE,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def windows(self):
        """The program's top-levels, each a dict with its controls by identifier."""
        self.reader.stdin.write(b"list\n")
        self.reader.stdin.flush()
        tops, current = [], None
        while True:
            line = self.reader.stdout.readline().decode("utf-8").rstrip("\r\n")
            if line in (".", ""):
                return tops
            kind, rest = line.split(" ", 1)
            if kind == "top":
                handle, instance, visible, x, y, w, h, text = (rest.split(" ", 7) + [""])[:8]
                current = dict(handle=handle, instance=instance, visible=visible == "1", x=int(x), y=int(y),
                               w=int(w), h=int(h), text=unescape(text), controls={})
                tops.append(current)
            elif kind == "control" and current:
                parent, cid, visible, x, y, w, h, window_class, text = (rest.split(" ", 8) + [""])[:9]
                current["controls"][int(cid)] = dict(visible=visible == "1", x=int(x), y=int(y), w=int(w),
                                                     h=int(h), window_class=window_class, text=unescape(text))

    def copy(self, text):
        """Puts the text on the clipboard from inside Wine."""
        self.reader.stdin.write(("clip " + text + "\n").encode("utf-8"))
        self.reader.stdin.flush()
        self.reader.stdout.readline()

    def resources(self, exe):
        """What the executable carries: bitmap 143's size, whether icon 133 loads, the file and product versions."""
        # A new prefix maps the host's root to drive Z:.
        self.reader.stdin.write(("resources Z:" + exe.replace("/", "\\") + "\n").encode("utf-8"))
        self.reader.stdin.flush()
        answer = self.reader.stdout.readline().decode("utf-8").rstrip("\r\n")
        self.reader.stdout.readline()
        _, width, height, icon, file_version, product_version = answer.split(" ", 5)
        return dict(bitmap=(int(width), int(height)), icon=icon == "1", file_version=file_version,
                    product_version=unescape(product_version))

    def stop(self):
        try:
            self.reader.stdin.write(b"quit\n")
            self.reader.stdin.close()
            self.reader.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            self.reader.kill()
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in (self.wm, self.xvfb):
            process.terminate()
            process.wait(10)
        shutil.rmtree(self.folder, ignore_errors=True)


class Program:
    def __init__(self, wine):
        self.wine = wine
        self.folder = os.path.join(wine.folder, "malvory")
        shutil.copytree(CONF, os.path.join(self.folder, "conf"))
        learned = os.path.join(self.folder, "conf", "xConfig.learnbase.xcfg")
        if os.path.exists(learned):
            os.remove(learned)
        shutil.copy(EXE, self.folder)
        self.err = open(os.path.join(wine.folder, "malvory.log"), "wb")
        self.process = subprocess.Popen(["wine", os.path.join(self.folder, os.path.basename(EXE))],
                                        cwd=self.folder, env=wine.env, stdin=subprocess.DEVNULL, stdout=self.err,
                                        stderr=self.err)

    def learned(self):
        try:
            with open(os.path.join(self.folder, "conf", "xConfig.learnbase.xcfg"), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.err.close()


class WineCase(unittest.TestCase):
    """A prefix of the test class's own, and what its tests do with the program's windows."""

    @classmethod
    def setUpClass(cls):
        cls.wine = Wine()
        cls.keyboard = "us"

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()

    # -- helpers ------------------------------------------------------------------------------------------------
    def wait(self, probe, what, timeout=20.0):
        deadline = time.time() + timeout
        while True:
            value = probe()
            if value:
                return value
            if time.time() > deadline:
                self.fail("timed out waiting for " + what)
            time.sleep(0.1)

    def top(self, instance):
        for w in self.wine.windows():
            if w["instance"] == instance and w["visible"]:
                return w
        return None

    def complete(self, instance, ids, what, timeout=20.0):
        """The visible top-level once it has all the controls it is expected to have: a window is shown while
        its controls are still being made."""
        found = self.wait(lambda: (lambda w: w if w and set(ids) <= set(w["controls"]) else None)(self.top(instance)),
                          what + " with its controls", timeout)
        self.assertEqual(sorted(found["controls"]), sorted(ids))
        return found

    def text(self, instance, cid):
        w = self.top(instance)
        return w["controls"].get(cid, {}).get("text") if w else None

    def wait_text(self, instance, cid, expected, timeout=15.0):
        try:
            self.wait(lambda: self.text(instance, cid) == expected, "%s %s = %r" % (instance, cid, expected),
                      timeout)
        except AssertionError:
            self.fail("%s %s is %r, not %r" % (instance, cid, self.text(instance, cid), expected))

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=self.wine.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def click(self, top, x, y):
        self.xdo("mousemove", top["x"] + x, top["y"] + y)
        time.sleep(0.1)
        self.xdo("click", 1)
        time.sleep(0.2)

    def type(self, text):
        # Keys of the keyboard's layout only. xdotool types any other character through a key it remaps for it
        # and back at once; on a busy machine Wine reads the key after that and drops the character.
        assert text.isascii() or self.keyboard == "ru"
        self.xdo("type", "--delay", 40, text)
        time.sleep(0.2)

    @contextlib.contextmanager
    def layout(self, name):
        """The keyboard switched to another layout, as a Russian user switches it to type Cyrillic."""
        subprocess.run(["setxkbmap", name], check=True, env=self.wine.env)
        # Wine reads the new keyboard map when it handles the change, before the keys that follow it.
        time.sleep(0.5)
        self.keyboard = name
        try:
            yield
        finally:
            subprocess.run(["setxkbmap", "us"], check=True, env=self.wine.env)
            time.sleep(0.5)
            self.keyboard = "us"

    def key(self, *names):
        for name in names:
            self.xdo("key", name)
            time.sleep(0.1)

    def shot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name + ".png")], env=self.wine.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def completes(self, typed):
        """Whether the response line lists aliases, each on its own line beginning with the typed text."""
        reply = self.text("terminal", 207) or ""
        rows = reply.split("\n\r")
        return len(rows) > 1 and rows[-1] == "" and all(row.startswith(typed) for row in rows[:-1])

    def starts(self):
        try:
            with open(self.wine.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    def click_control(self, top, cid):
        control = top["controls"][cid]
        self.click(top, control["x"] + control["w"] // 2, control["y"] + control["h"] // 2)


class WineTest(WineCase):
    # -- the tests --------------------------------------------------------------------------------------------
    def testExecutableCarriesVersionIconAndSplashPicture(self):
        found = self.wine.resources(EXE)
        self.assertEqual(found, dict(bitmap=(450, 250), icon=True, file_version="0.1.0.1",
                                     product_version="0.1.0 build 1"))

    def testSplashTerminalTypingHotKeyLearningAndSearch(self):
        program = Program(self.wine)
        try:
            self.flow(program)
        finally:
            program.stop()

    def flow(self, program):
        splash = self.wait(lambda: self.top("splash"), "the splash", 60)
        self.assertEqual((splash["w"], splash["h"]), (450, 250))
        self.shot("splash")
        terminal = self.complete("terminal", [200, 201, 202, 203, 207, 208, 209, 210], "the terminal", 30)
        self.wait(lambda: self.top("splash") is None, "the splash to go")
        self.assertRegex(terminal["text"], r"^(\[A\] )?Malvory v0\.1\.0 build 1$")
        self.assertEqual(terminal["controls"][203]["text"], terminal["text"])
        self.assertEqual(terminal["controls"][200]["text"], "Настройки")
        self.shot("terminal")

        # The prompt is the system's own text field, which automation reads through WM_GETTEXT.
        self.assertEqual(terminal["controls"][209]["window_class"].lower(), "edit")
        # Typing: the prompt has the focus from the start; a click on it keeps it there.
        self.click_control(terminal, 209)
        self.type("hello")
        self.wait_text("terminal", 209, "hello")
        self.key("Return")
        self.wait_text("terminal", 207, 'Команды "hello" не существует')
        self.wait_text("terminal", 209, "")

        # The completion lists the aliases that begin with what is typed, Cyrillic included.
        for typed in ("open b", "открыть б"):
            if typed.isascii():
                self.type(typed)
            else:
                self.wine.copy(typed)
                self.key("ctrl+v")
            self.wait_text("terminal", 209, typed)
            self.wait(lambda: self.completes(typed), "the aliases that begin with " + typed)
            if typed.isascii():
                self.key("ctrl+a", "BackSpace")
        time.sleep(0.3)
        self.shot("suggestions")
        self.key("ctrl+a", "BackSpace")
        self.wait_text("terminal", 209, "")

        # Cyrillic typed on the Russian layout; Tab takes the completion, and Ctrl+Backspace deletes the last word,
        # as in any text field of the system.
        with self.layout("ru"):
            self.type("открыть бл")
        self.wait_text("terminal", 209, "открыть бл")
        self.wait(lambda: self.completes("открыть бл"), "the aliases that begin with открыть бл")
        time.sleep(0.3)
        self.shot("cyrillic")
        self.key("Tab")
        self.wait_text("terminal", 209, "открыть блокнот")
        self.key("ctrl+BackSpace")
        self.wait_text("terminal", 209, "открыть ")
        self.type("x")
        self.wait_text("terminal", 209, "открыть x")
        self.key("ctrl+a", "BackSpace")
        self.wait_text("terminal", 209, "")

        # The hotkey reaches Wine while one of its windows has the focus.
        self.key("ctrl+KP_Multiply")
        self.wait_text("terminal", 207, SPEAK_NOW)
        self.key("ctrl+KP_Multiply")
        self.wait(lambda: self.text("terminal", 207) not in (SPEAK_NOW, None), "the recording to stop", 30)

        # Learning: an unknown verb phrase opens the window; the stored command replays with Enter.
        self.type("open nosuch")
        self.key("Return")
        self.wait_text("terminal", 207, 'Команды "open nosuch" не существует')
        learn = self.complete("learn", [211, 212, 213, 214, 215, 216, 217], "the learning window")
        self.assertEqual(learn["text"], "Анализ команды")
        self.wait_text("learn", 214, "nosuch")
        self.assertEqual(learn["controls"][217]["text"], "Запомнить команду")
        self.assertEqual([learn["controls"][c]["window_class"].lower() for c in (214, 215)], ["edit", "edit"])
        time.sleep(0.3)
        self.shot("learning")
        self.click_control(learn, 215)
        self.type("https://example.org/learned")
        self.wait_text("learn", 215, "https://example.org/learned")
        self.click_control(self.top("learn"), 217)
        self.wait(lambda: self.top("learn") is None, "the learning window to close")
        self.wait_text("terminal", 207, LEARN_REPLY)
        self.wait_text("terminal", 209, "open nosuch")
        self.wait(lambda: program.learned() == "\n[run_nosuch] = https://example.org/learned;", "the learned record")
        self.key("Return")
        self.wait_text("terminal", 207, "Открываю nosuch ...")
        self.wait(lambda: "xdg-open https://example.org/learned" in self.starts(), "the learned address to open")

        # A search opens through the shell and reaches the host's browser opener.
        self.type("search kittens")
        self.key("Return")
        self.wait(lambda: any(s.startswith("xdg-open https://") and "kittens" in s for s in self.starts()),
                  "the search to open", 30)

        # Dragging by the bare client area moves the window; minimise and restore keep the place.
        terminal = self.top("terminal")
        start = (terminal["x"], terminal["y"])
        self.xdo("mousemove", start[0] + 5, start[1] + 100)
        self.xdo("mousedown", 1)
        for step in range(1, 5):
            self.xdo("mousemove", start[0] + 5 + 10 * step, start[1] + 100 + 8 * step)
            time.sleep(0.1)
        self.xdo("mouseup", 1)
        moved = (start[0] + 40, start[1] + 32)
        self.wait(lambda: (lambda t: t and (t["x"], t["y"]) == moved)(self.top("terminal")), "the drag to move it")
        self.click_control(self.top("terminal"), 202)
        self.wait(lambda: self.top("terminal") is None, "the terminal to minimise")
        self.xdo("search", "--name", "^(\\[A\\] )?Malvory v", "windowactivate")
        self.wait(lambda: (lambda t: t and (t["x"], t["y"]) == moved)(self.top("terminal")),
                  "the terminal to come back where it was")



class WineDisplayScale(WineCase):
    """A prefix of its own whose screen is set to 192 dots per inch (LogPixels), as a user's 200 % is: the splash,
    the terminal and its controls are twice their size."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                     env=cls.wine.env)
        for key in (r"HKCU\Control Panel\Desktop",
                    r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
            subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "192", "/f"],
                           check=True, timeout=60, **quiet)

    def testEverySizeIsTwiceAsLargeAt192(self):
        program = Program(self.wine)
        try:
            splash = self.wait(lambda: self.top("splash"), "the splash", 60)
            self.assertEqual((splash["w"], splash["h"]), (900, 500))
            terminal = self.complete("terminal", [200, 201, 202, 203, 207, 208, 209, 210], "the terminal", 30)
            self.wait(lambda: self.top("splash") is None, "the splash to go")
            self.assertEqual((terminal["w"], terminal["h"]), (900, 500))
            # Twice the rectangles of 96 dpi, with the one-pixel insets made two.
            places = {201: (840, 2, 58, 58), 200: (600, 2, 180, 58), 209: (50, 440, 750, 40),
                      210: (820, 420, 78, 78)}
            for cid, expected in places.items():
                c = terminal["controls"][cid]
                self.assertEqual((c["x"], c["y"], c["w"], c["h"]), expected, "control %d" % cid)
            self.click_control(terminal, 209)
            self.type("hello")
            self.key("Return")
            self.wait_text("terminal", 207, 'Команды "hello" не существует')
            time.sleep(0.3)
            self.shot("terminal-192dpi")
        finally:
            program.stop()


class InstalledProgram(Program):
    """The program as the installer lays it out: bin\\ and share\\malvory\\conf\\, the user's copy in %APPDATA%."""

    def __init__(self, wine):
        self.wine = wine
        self.folder = os.path.join(wine.folder, "installed", "bin")
        os.makedirs(self.folder)
        shutil.copytree(CONF, os.path.join(wine.folder, "installed", "share", "malvory", "conf"))
        shutil.copy(EXE, self.folder)
        self.err = open(os.path.join(wine.folder, "malvory-installed.log"), "wb")
        self.process = subprocess.Popen(self.command(), cwd=self.folder, env=wine.env, stdin=subprocess.DEVNULL,
                                        stdout=self.err, stderr=self.err)

    def command(self, *args):
        return ["wine", os.path.join(self.folder, os.path.basename(EXE))] + list(args)


class WineOneInstance(WineCase):
    """An installed program runs once a user: a second start brings the running window forward and ends with 0,
    --show reaches it, and with none running --show and --record say so and end with 1."""

    def run_exe(self, program, *args):
        return subprocess.run(program.command(*args), cwd=program.folder, env=self.wine.env,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)

    def testASecondStartAndShowReachTheRunningInstance(self):
        program = InstalledProgram(self.wine)
        try:
            self.complete("terminal", [200, 201, 202, 203, 207, 208, 209, 210], "the terminal", 60)
            self.wait(lambda: self.top("splash") is None, "the splash to go")
            for args in ([], ["--show"]):
                with self.subTest(args=args):
                    result = self.run_exe(program, *args)
                    self.assertEqual(result.returncode, 0, result.stderr)
                    terminals = [t for t in self.wine.windows() if t["instance"] == "terminal"]
                    self.assertEqual(len(terminals), 1)
            self.assertIsNone(program.process.poll())
        finally:
            program.stop()
        self.wait(lambda: self.top("terminal") is None, "the terminal to go")
        for args in (["--show"], ["--record"]):
            with self.subTest(args=args, running=False):
                result = self.run_exe(program, *args)
                self.assertEqual(result.returncode, 1)
                self.assertIn(b"no running instance", result.stderr)


def main():
    global EXE, READER, CONF, SHOTS
    args = sys.argv[1:]
    if "--screenshots" in args:
        i = args.index("--screenshots")
        SHOTS = os.path.abspath(args[i + 1])
        del args[i:i + 2]
    EXE, READER, CONF = (os.path.abspath(a) for a in args[:3])
    unittest.main(argv=[sys.argv[0]] + args[3:])


if __name__ == "__main__":
    main()
