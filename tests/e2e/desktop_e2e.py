#!/usr/bin/env python3
"""End-to-end tests of the desktop front end: the real program on its own Xvfb server (with openbox where a
test needs a window manager), driven with xdotool and observed through the windows' WM_CLASS, _NET_WM_NAME,
geometry and screen pixels.

    desktop_e2e.py MALVORY_BINARY [--wm none|openbox|icewm] [unittest arguments]
"""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xview import XView, pixel, pixels  # noqa: E402
from xvfb import start_xvfb  # noqa: E402

BINARY = None
# The most characters the prompt and the learning fields hold.
PHRASE_LIMIT = 4000
SCREEN = (1025, 769)
# The window manager of every test: "none", "openbox" or "icewm" (from the command line).
WM = "none"
BG = (0x2D, 0x2D, 0x30)
BORDER = (0x00, 0x7A, 0xCC)
FILL = (0x00, 0x7A, 0xCC)
FILL_HOVER = (0x0A, 0x84, 0xD6)
FILL_DOWN = (0x00, 0x70, 0xC2)
FILL_CHECKED = (0x0F, 0x9D, 0x58)
FILL_CHECKED_HOVER = (0x19, 0xA7, 0x62)
LEARN_REPLY = "Я запомню эту команду.\r\nВ данный момент можно нажать клавишу Enter, что бы её воспроизвести"

# A program that records how it was started, one line per start.
RECORDER = """#!/bin/sh
printf '%s %s\\n' "$(basename "$0")" "$*" >> "{log}"
"""
FAKE_ZENITY = """#!/bin/sh
echo "{path}"
"""


class XServer:
    """Xvfb on a free display, bare or with a window manager: openbox (keeping `margins`, a work area smaller than
    the screen) or icewm (with its task bar at the bottom)."""

    def __init__(self, wm="none", margins=(0, 0, 0, 0)):
        self.wm_name = wm
        self.folder = tempfile.mkdtemp(prefix="malvory-e2e-x-")
        self.xvfb, self.display = start_xvfb(SCREEN)
        self.view = XView(self.display)
        self.wm = None
        env = dict(os.environ, DISPLAY=self.display, HOME=self.folder)
        if wm == "openbox":
            top, left, right, bottom = margins
            config = os.path.join(self.folder, "rc.xml")
            with open(config, "w") as f:
                f.write('<?xml version="1.0"?><openbox_config xmlns="http://openbox.org/3.4/rc">'
                        "<margins><top>%d</top><bottom>%d</bottom><left>%d</left><right>%d</right></margins>"
                        "<desktops><number>1</number></desktops></openbox_config>" % (top, bottom, left, right))
            self.wm = subprocess.Popen(["openbox", "--config-file", config], env=env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elif wm == "icewm":
            os.makedirs(os.path.join(self.folder, ".icewm"))
            with open(os.path.join(self.folder, ".icewm", "preferences"), "w") as f:
                f.write("WorkspaceNames=\" 1 \"\nTaskBarShowClock=0\nTaskBarShowAPMStatus=0\n")
            self.wm = subprocess.Popen(["icewm"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elif wm != "none":
            raise ValueError("unknown window manager " + wm)
        self.workarea = (0, 0) + SCREEN
        if self.wm:
            self.workarea = self.settled_workarea()
        self.centre = ((self.workarea[2] - 450) // 2, (self.workarea[3] - 250) // 2)

    def settled_workarea(self):
        """The window manager's work area (left, top, right, bottom) once it has stopped changing: panels that
        map after the manager itself shrink it a moment later."""
        deadline = time.time() + 10
        last, since = None, time.time()
        while True:
            running = self.view.cardinals(self.view.root, "_NET_SUPPORTING_WM_CHECK")
            area = self.view.cardinals(self.view.root, "_NET_WORKAREA")
            area = tuple(area[:4]) if running and area and len(area) >= 4 else None
            if area != last:
                last, since = area, time.time()
            elif area and time.time() - since > 0.5:
                return (area[0], area[1], area[0] + area[2], area[1] + area[3])
            if time.time() > deadline or self.wm.poll() is not None:
                raise RuntimeError("%s did not publish a work area" % self.wm_name)
            time.sleep(0.05)

    def kill(self):
        """Ends the X server as a crash or a logout would, under the clients' feet."""
        self.view.close()
        self.view = None
        self.xvfb.kill()
        self.xvfb.wait(5)

    def stop(self):
        if self.view:
            self.view.close()
        for process in (self.wm, self.xvfb):
            if process:
                process.terminate()
                process.wait(5)
        shutil.rmtree(self.folder, ignore_errors=True)


class Program:
    """A copy of malvory in a folder of its own with its conf/, started on the test's display."""

    def __init__(self, server, main=None, learned=None):
        self.server = server
        self.view = server.view
        self.folder = tempfile.mkdtemp(prefix="malvory-e2e-")
        self.conf = os.path.join(self.folder, "conf")
        self.tools = os.path.join(self.folder, "tools")
        self.log = os.path.join(self.folder, "starts.log")
        os.makedirs(self.conf)
        os.makedirs(self.tools)
        self.exe = os.path.join(self.folder, "malvory")
        shutil.copy(BINARY, self.exe)
        for name in ("app", "learned", "xdg-open", "x-terminal-emulator"):
            self.tool(name, RECORDER.format(log=self.log))
        if main is not None:
            self.write("xConfig.xcfg", main)
        if learned is not None:
            self.write("xConfig.learnbase.xcfg", learned)
        self.process = None

    def tool(self, name, script):
        path = os.path.join(self.tools, name)
        with open(path, "w") as f:
            f.write(script)
        os.chmod(path, 0o755)
        return path

    def write(self, name, text):
        with open(os.path.join(self.conf, name), "w", encoding="utf-8") as f:
            f.write(text.replace("@TOOLS@", self.tools))

    def read(self, name):
        try:
            with open(os.path.join(self.conf, name), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    def start(self, **extra_env):
        self.xdo("mousemove", SCREEN[0] - 1, SCREEN[1] - 1)
        env = dict(os.environ, DISPLAY=self.server.display, PATH=self.tools + ":" + os.environ.get("PATH", ""),
                   **extra_env)
        self.err = open(os.path.join(self.folder, "stderr.log"), "wb")
        self.process = subprocess.Popen([self.exe], cwd=self.folder, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.err)
        return time.time()

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                # A request to end lets the program close its windows in order; an input method that stopped
                # answering holds that close (Xlib waits for its reply), and a session's end then kills it, as
                # this does.
                self.process.kill()
                self.process.wait(5)
        if self.process:
            self.err.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def stderr(self):
        with open(os.path.join(self.folder, "stderr.log"), encoding="utf-8", errors="replace") as f:
            return f.read()

    def starts(self):
        try:
            with open(self.log) as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []

    # -- observation ------------------------------------------------------------------------------------------
    def top(self, instance, windows=None):
        for w in windows or self.view.windows():
            if w.klass == "Malvory" and w.instance == instance and w.viewable:
                return w
        return None

    def tops(self, instance):
        return [w for w in self.view.windows() if w.klass == "Malvory" and w.instance == instance and w.viewable]

    def control(self, top, cid, windows=None):
        windows = windows or self.view.windows()
        parents = {w.id: w.parent for w in windows}
        for w in windows:
            if w.instance == str(cid) and w.viewable:
                p = w.parent
                while p and p != top.id:
                    p = parents.get(p, 0)
                if p == top.id:
                    return w
        return None

    def wait(self, probe, what, timeout=8.0):
        deadline = time.time() + timeout
        while True:
            found = probe()
            if found:
                return found
            if self.process.poll() is not None:
                raise AssertionError("the program ended while waiting for %s: %s" % (what, self.stderr()))
            if time.time() > deadline:
                raise AssertionError("timed out waiting for " + what)
            time.sleep(0.03)

    def wait_top(self, instance, timeout=8.0):
        return self.wait(lambda: self.top(instance), "window " + instance, timeout)

    def text(self, instance, cid):
        top = self.top(instance)
        w = self.control(top, cid) if top else None
        return self.view.text(w.id) if w else None

    def wait_text(self, instance, cid, expected, timeout=5.0):
        try:
            return self.wait(lambda: self.text(instance, cid) == expected, "%s/%s = %r" % (instance, cid, expected),
                             timeout)
        except AssertionError:
            raise AssertionError("%s/%s shows %r, expected %r" % (instance, cid, self.text(instance, cid), expected))

    def colour(self, top, x, y):
        return pixel(self.view, top.x + x, top.y + y)

    def wait_colour(self, top, x, y, rgb, timeout=3.0):
        try:
            self.wait(lambda: self.colour(top, x, y) == rgb, "colour %s at %d,%d" % (rgb, x, y), timeout)
        except AssertionError:
            raise AssertionError("pixel %d,%d of %s is %s, expected %s" % (x, y, top.instance,
                                                                           self.colour(top, x, y), rgb))

    # -- input -----------------------------------------------------------------------------------------------
    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True,
                       env=dict(os.environ, DISPLAY=self.server.display))

    def move_to(self, top, x, y):
        self.xdo("mousemove", top.x + x, top.y + y)
        time.sleep(0.1)

    def click(self, top, x, y):
        """As a person clicks: the pointer moves in, then the button goes down and comes up."""
        self.move_to(top, x, y)
        self.xdo("mousedown", 1)
        time.sleep(0.05)
        self.xdo("mouseup", 1)
        time.sleep(0.1)

    def drag(self, top, x, y, dx, dy):
        """Presses at (x, y) of the window, moves by (dx, dy) and releases, leaving the program and the window
        manager time to take the press first (a slow build may start the move late)."""
        self.move_to(top, x, y)
        self.xdo("mousedown", 1)
        time.sleep(0.4)
        self.xdo("mousemove_relative", "--", dx // 2, dy // 2)
        time.sleep(0.1)
        self.xdo("mousemove_relative", "--", dx - dx // 2, dy - dy // 2)
        time.sleep(0.4)
        self.xdo("mouseup", 1)

    def click_control(self, top, cid):
        w = self.wait(lambda: self.control(top, cid), "control %s" % cid)
        self.click(top, w.x - top.x + w.w // 2, w.y - top.y + w.h // 2)

    def type(self, text):
        unbound = {c for c in text if ord(c) > 0x7e}
        if unbound:
            self.view.bind_characters(sorted(unbound))
            time.sleep(0.1)
        self.xdo("type", "--delay", "30", text)
        time.sleep(0.1)

    def key(self, *names):
        for name in names:
            self.xdo("key", name)
            time.sleep(0.05)

    def terminal(self):
        top = self.wait_top("terminal")
        self.wait(lambda: self.top("splash") is None, "the splash to go")
        self.wait(lambda: self.control(top, 209), "the prompt")
        return self.top("terminal")


class DesktopTest(unittest.TestCase):
    # What the test needs of the desktop: a window manager (openbox unless another is chosen) and openbox's margins.
    needs_wm = False
    margins = (0, 0, 0, 0)

    @classmethod
    def setUpClass(cls):
        cls.server = XServer("openbox" if cls.needs_wm and WM == "none" else WM, cls.margins)

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def launch(self, main="", learned=None, **extra_env):
        program = Program(self.server, main, learned)
        self.addCleanup(program.stop)
        program.start(**extra_env)
        return program


class StartUp(DesktopTest):
    def observe(self, program, started):
        """Watches from the start until the terminal shows; returns what the splash showed and when."""
        seen = {"messages": [], "strips": [], "splash": None, "splash_at": None, "close_visible": False}
        while True:
            windows = program.view.windows()
            now = time.time()
            splash = program.top("splash", windows)
            if splash:
                if seen["splash_at"] is None:
                    seen["splash_at"], seen["splash"] = now, splash
                # A read while the splash is being taken down finds no text: keep what was shown.
                title = program.view.text(splash.id)
                if title:
                    seen["title"] = title
                for cid, key in ((206, "messages"),):
                    w = program.control(splash, cid, windows)
                    text = program.view.text(w.id) if w else None
                    if text and (not seen[key] or seen[key][-1] != text):
                        seen[key].append(text)
                strip = program.control(splash, 219, windows)
                if strip:
                    seen["strips"].append((strip.x - splash.x, strip.y - splash.y, strip.w, strip.h))
                version = program.control(splash, 218, windows)
                text = program.view.text(version.id) if version else None
                if text:
                    seen["version"] = text
                seen["close_visible"] |= program.control(splash, 205, windows) is not None
            terminal = program.top("terminal", windows)
            if terminal:
                seen["terminal"], seen["terminal_at"] = terminal, now
                return seen
            self.assertLess(now - started, 8, "no terminal after 8 s; seen %r" % seen)
            time.sleep(0.02)

    def testConfigurationFoundShowsProgressThenTerminalAfterHalfASecond(self):
        program = self.launch("[RUN_x] = @TOOLS@/app;\n")
        seen = self.observe(program, time.time())
        splash = seen["splash"]
        self.assertEqual((splash.x, splash.y, splash.w, splash.h), self.server.centre + (450, 250))
        self.assertIn("Инициализация ...", seen["messages"])
        self.assertNotIn("Файл настроек не найден ...", seen["messages"])
        self.assertTrue(any(s[:2] == (60, 153) and s[3] == 6 and s[2] >= 300 for s in seen["strips"]),
                        "strip never seen at 60,153: %r" % seen["strips"][-3:])
        self.assertFalse(seen["close_visible"], "button 205 must never be visible")
        self.assertIn("title", seen, "the splash never showed a title")
        self.assertIn("version", seen, "the splash never showed its version")
        self.assertTrue(seen["title"].endswith(" v" + seen["version"]), (seen["title"], seen["version"]))
        self.assertNotIn("Malvory", seen["version"])
        self.assertTrue(0.3 <= seen["terminal_at"] - seen["splash_at"] <= 1.3, seen["terminal_at"] - seen["splash_at"])
        terminal = seen["terminal"]
        self.assertEqual((terminal.x, terminal.y, terminal.w, terminal.h), self.server.centre + (450, 250))
        self.assertEqual(program.view.text(terminal.id), seen["title"])
        program.wait(lambda: program.top("splash") is None, "the splash to go", 2)

    def testMissingMainFileSaysSoAndWaitsASecondWithDefaults(self):
        program = self.launch(main=None)
        seen = self.observe(program, time.time())
        self.assertIn("Файл настроек не найден ...", seen["messages"])
        self.assertFalse(any(s[3] > 0 for s in seen["strips"]), "no strip without a configuration")
        self.assertTrue(0.8 <= seen["terminal_at"] - seen["splash_at"] <= 1.8, seen["terminal_at"] - seen["splash_at"])
        terminal = program.terminal()
        self.assertEqual((terminal.x, terminal.y), self.server.centre)
        program.wait_colour(terminal, 5, 100, BG)
        program.wait_colour(terminal, 0, 100, BORDER)
        self.assertIn("m_nIDHotKeyRecord = ", program.stderr())


class Typing(DesktopTest):
    CONF = ("[RUN_notepad] = @TOOLS@/app -np;\n[RUN_nautilus] = @TOOLS@/app -na;\n"
            "[RUN_calc] = @TOOLS@/app -c;\n[STOP_notepad] = @TOOLS@/app -kill;\n")

    def testEnterRunsTheLineAndShowsTheReply(self):
        program = self.launch(self.CONF)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.key("Return")  # an empty prompt runs nothing
        program.type("  Open Calc ")
        program.wait_text("terminal", 209, "  Open Calc ")
        program.key("Return")
        program.wait_text("terminal", 207, "Открываю calc ...")
        program.wait_text("terminal", 209, "")
        program.wait(lambda: program.starts() == ["app -c"], "calc to start")
        program.type("hello")
        program.key("Return")
        program.wait_text("terminal", 207, 'Команды "hello" не существует')

    def testTabRecallsTheLastCommandThenCompletes(self):
        program = self.launch(self.CONF)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("open calc")
        program.key("Return")
        program.wait_text("terminal", 207, "Открываю calc ...")
        program.key("Tab")
        program.wait_text("terminal", 209, "open calc")
        # Caret at the end: typing goes after the recalled text.
        program.key("BackSpace", "BackSpace", "BackSpace", "BackSpace", "n")
        program.wait_text("terminal", 209, "open n")
        program.wait_text("terminal", 207, "open nautilus\n\ropen notepad\n\r")
        program.key("Tab")
        program.wait_text("terminal", 209, "open nautilus")
        program.key("Return")
        program.wait(lambda: program.starts() == ["app -c", "app -na"], "nautilus to start")

    def testTabWithoutCompletionTypesATab(self):
        program = self.launch(self.CONF)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("zz")
        program.key("Tab")
        program.wait_text("terminal", 209, "zz\t")

    def testSuggestionsFollowEveryCharacter(self):
        program = self.launch(self.CONF)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        rows = [("open n", "open nautilus\n\ropen notepad\n\r"), ("o", "open notepad\n\r"), ("x", "")]
        for typed, expected in rows:
            program.type(typed)
            program.wait_text("terminal", 207, expected)
        program.key("ctrl+a", "BackSpace")
        program.wait_text("terminal", 209, "")
        program.type("stop no")
        program.wait_text("terminal", 207, "stop notepad\n\r")

    def testCyrillicTypesThroughTheKeyboard(self):
        program = self.launch("[RUN_блокнот] = @TOOLS@/app;\n[RUN_браузер] = @TOOLS@/app;\n")
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("открыть б")
        program.wait_text("terminal", 209, "открыть б")
        program.wait_text("terminal", 207, "открыть блокнот\n\rоткрыть браузер\n\r")

    def testReloadRepaintsWithTheNewBackground(self):
        program = self.launch("")
        terminal = program.terminal()
        program.wait_colour(terminal, 5, 100, BG)
        program.write("xConfig.xcfg", "[SKIN_COLOR_APP_BG] = #102030;\n")
        program.click_control(terminal, 209)
        program.type("update")
        program.key("Return")
        program.wait(lambda: (program.text("terminal", 207) or "").startswith("Конфигурация обновлена в "),
                     "the reload reply")
        program.wait_colour(terminal, 5, 100, (0x10, 0x20, 0x30))
        program.wait_colour(terminal, 0, 100, BORDER)


    def testAHugePasteStopsAtTheLongestPhraseAndTheProgramGoesOn(self):
        program = self.launch(self.CONF)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        # 200,000 characters on the clipboard, offered by xclip until the test ends.
        owner = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 env=dict(os.environ, DISPLAY=self.server.display))
        self.addCleanup(owner.wait, 5)
        self.addCleanup(owner.kill)
        owner.stdin.write(("open " + "б" * 199995).encode())
        owner.stdin.close()
        program.wait(lambda: program.view.selection_owner("CLIPBOARD"), "xclip to own the clipboard")
        longest = "open " + "б" * (PHRASE_LIMIT - 5)
        program.key("ctrl+v")
        program.wait(lambda: program.text("terminal", 209) == longest, "the prompt to hold the first %d characters"
                     % PHRASE_LIMIT, timeout=15)
        # Neither a second paste nor a typed character goes past the limit.
        program.key("ctrl+v")
        program.type("x")
        program.key("End", "BackSpace", "End")
        program.type("я")
        program.wait(lambda: program.text("terminal", 209) == longest[:-1] + "я", "the typed letter at the end")
        program.key("Return")
        learn = program.wait_top("learn")
        program.wait(lambda: program.text("learn", 214) == longest[5:-1] + "я", "the phrase in the learning field",
                     timeout=15)
        program.click_control(learn, 211)
        program.wait(lambda: program.top("learn") is None, "the learning window to close")
        program.type("open calc")
        program.key("Return")
        program.wait_text("terminal", 207, "Открываю calc ...")
        self.assertIsNone(program.process.poll())

    def testARunFarWiderThanAnyWindowIsDrawnWithoutOverflowingXlib(self):
        # The painter itself, whatever the controls give it: 200,000 characters, most of them left of the clip.
        # The probe draws and ends without closing fontconfig; what it leaves is not the program's.
        asan = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        result = subprocess.run([os.environ["MALVORY_E2E_DRAW_LONG_RUN"]], capture_output=True, timeout=60,
                                env=dict(os.environ, DISPLAY=self.server.display, ASAN_OPTIONS=asan))
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def testNamesInOtherScriptsAreDrawnWithRealGlyphs(self):
        # Tahoma has neither CJK nor emoji; a missing glyph would draw the same empty box for every character.
        names = ["本一", "本龍", "本🐍", "本😀"]  # the completion lists them in this order
        learned = "".join("\n[run_%s] = @TOOLS@/日本%d;" % (name, i) for i, name in enumerate(names))
        program = self.launch("", learned)
        for i in range(len(names)):
            program.tool("日本%d" % i, RECORDER.format(log=program.log))
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("open 本")
        program.wait_text("terminal", 207, "".join("open %s\n\r" % name for name in names))
        time.sleep(0.3)
        line = 16
        area = pixels(program.view, terminal.x + 10, terminal.y + 40, 200, line * len(names))
        bands = [area[i * line:(i + 1) * line] for i in range(len(names))]
        self.assertNotEqual(bands[0], bands[1], "the CJK names look alike")
        self.assertNotEqual(bands[2], bands[3], "the emoji look alike")
        program.key("ctrl+a", "BackSpace")
        program.type("open 本龍")
        program.key("Return")
        program.wait_text("terminal", 207, "Открываю 本龍 ...")
        program.wait(lambda: program.starts() == ["日本1 "], "the learned program with a CJK name to start")


class InputMethod(DesktopTest):
    """Typing through a real XIM server (uim's bridge with its X-SAMPA table: "1" gives "ɨ", "2" gives "ø" once
    Shift+Space switches it on) that is killed and started again under the running program."""

    SERVER = "@server=uim"

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        home = cls.server.folder
        # The bridge offers only the locales the system has, and a bare system may have none but C.
        locales = os.path.join(home, "locales")
        os.makedirs(locales)
        subprocess.run(["localedef", "-i", "en_US", "-f", "UTF-8", os.path.join(locales, "en_US.UTF-8")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        modules = os.path.join(home, ".uim.d", "plugin")
        os.makedirs(modules)
        subprocess.run(["uim-module-manager", "--register", "ipa-x-sampa", "--path", modules], check=True,
                       env=dict(os.environ, HOME=home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.env = {"LANG": "en_US.UTF-8", "LC_ALL": "", "LC_CTYPE": "", "LOCPATH": locales,
                   "XMODIFIERS": "@im=uim"}
        cls.im_env = dict(os.environ, HOME=home, DISPLAY=cls.server.display,
                          LIBUIM_SCM_FILES=modules + ":/usr/share/uim", **cls.env)

    def start_input_method(self):
        im = subprocess.Popen(["uim-xim", "--engine=ipa-x-sampa"], env=self.im_env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: im.poll() is None and (im.kill(), im.wait()))
        deadline = time.time() + 10
        while not self.server.view.selection_owner(self.SERVER):
            self.assertIsNone(im.poll(), "the input method ended at its start")
            self.assertLess(time.time(), deadline, "the input method did not take its selection")
            time.sleep(0.05)
        # It announces itself on the root window right after taking the selection.
        time.sleep(0.2)
        return im

    def stop_input_method(self, im):
        im.terminate()
        im.wait(5)
        deadline = time.time() + 5
        while self.server.view.selection_owner(self.SERVER):
            self.assertLess(time.time(), deadline, "the input method's selection outlived it")
            time.sleep(0.05)

    def testTypingGoesOnWhenTheInputMethodStopsAndThroughItAgainWhenItComesBack(self):
        im = self.start_input_method()
        program = self.launch("", **self.env)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.key("shift+space")
        program.type("12")
        program.wait_text("terminal", 209, "ɨø")
        # Gone: keys are read without it.
        self.stop_input_method(im)
        program.type("12")
        program.wait_text("terminal", 209, "ɨø12")
        # Back: the program finds it again.
        self.start_input_method()
        program.key("shift+space")
        program.type("12")
        program.wait_text("terminal", 209, "ɨø12ɨø")
        program.key("Return")
        program.wait_text("terminal", 207, 'Команды "ɨø12ɨø" не существует')

    def testStartingAfterTheProgramIsFoundToo(self):
        program = self.launch("", **self.env)
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("12")
        program.wait_text("terminal", 209, "12")
        self.start_input_method()
        program.key("shift+space")
        program.type("12")
        program.wait_text("terminal", 209, "12ɨø")


class Learning(DesktopTest):
    def open_learning(self, program, terminal, phrase):
        program.click_control(terminal, 209)
        program.type("open " + phrase)
        program.key("Return")
        program.wait_text("terminal", 207, 'Команды "open %s" не существует' % phrase)
        return program.wait_top("learn")

    def testWholeFlowStoresTheCommandAndEnterReplaysIt(self):
        program = self.launch("")
        terminal = program.terminal()
        learn = self.open_learning(program, terminal, "nosuch")
        self.assertEqual(program.view.text(learn.id), "Анализ команды")
        self.assertEqual((learn.x, learn.y), (self.server.centre[0], self.server.centre[1] - 100))
        program.wait_text("learn", 214, "nosuch")
        program.wait_text("learn", 217, "Запомнить команду")
        # Blanks are no action: nothing is stored and the window stays.
        program.click_control(learn, 215)
        program.type("   ")
        program.click_control(learn, 217)
        time.sleep(0.5)
        self.assertIsNotNone(program.top("learn"))
        self.assertIsNone(program.read("xConfig.learnbase.xcfg"))
        program.key("ctrl+a")
        program.type(os.path.join(program.tools, "learned") + " -q")
        program.click_control(learn, 217)
        program.wait(lambda: program.top("learn") is None, "the learning window to close")
        program.wait_text("terminal", 207, LEARN_REPLY)
        program.wait_text("terminal", 209, "open nosuch")
        program.wait(lambda: program.read("xConfig.learnbase.xcfg") ==
                     "\n[run_nosuch] = %s -q;" % os.path.join(program.tools, "learned"), "the learned record")
        program.key("Return")
        program.wait_text("terminal", 207, "Открываю nosuch ...")
        program.wait(lambda: program.starts() == ["learned -q"], "the learned command to start")

    def testRefusedPairsStayInTheWindowAndAFailedWriteIsReported(self):
        program = self.launch("")
        terminal = program.terminal()
        learn = self.open_learning(program, terminal, "photos")
        # A command that would open a comment in the learned base: refused, the window stays open.
        program.click_control(learn, 215)
        program.type("gedit /media/*.jpg")
        program.click_control(learn, 217)
        program.wait_text("learn", 213, "Эту команду нельзя сохранить: уберите /* */ и ; #")
        self.assertIsNotNone(program.top("learn"))
        self.assertIsNone(program.read("xConfig.learnbase.xcfg"))
        # A learned base that cannot be written: the reply says so and the phrase stays unknown.
        os.makedirs(os.path.join(program.conf, "xConfig.learnbase.xcfg"))
        program.key("ctrl+a")
        program.type(os.path.join(program.tools, "learned"))
        program.click_control(learn, 217)
        program.wait(lambda: program.top("learn") is None, "the learning window to close")
        program.wait_text("terminal", 207, "Не удалось записать команду в conf/xConfig.learnbase.xcfg")
        program.key("Return")
        program.wait_text("terminal", 207, 'Команды "open photos" не существует')

    def testBrowseFillsTheActionAndCloseStoresNothing(self):
        program = self.launch("")
        chosen = program.tool("target.sh", "#!/bin/sh\n")
        program.tool("zenity", FAKE_ZENITY.format(path=chosen))
        terminal = program.terminal()
        learn = self.open_learning(program, terminal, "thing")
        program.click_control(learn, 216)
        program.wait_text("learn", 215, chosen)
        # A second unknown phrase goes to the window already open.
        program.click_control(terminal, 209)
        program.type("open other")
        program.key("Return")
        program.wait_text("learn", 214, "other")
        self.assertEqual(len(program.tops("learn")), 1)
        program.click_control(program.top("learn"), 211)
        program.wait(lambda: program.top("learn") is None, "the learning window to close")
        self.assertIsNone(program.read("xConfig.learnbase.xcfg"))
        program.wait_text("terminal", 207, 'Команды "open other" не существует')


class Buttons(DesktopTest):
    def testHoverPressAndCheckedColours(self):
        program = self.launch("")
        terminal = program.terminal()
        program.wait_colour(terminal, 423, 4, FILL)
        program.move_to(terminal, 435, 15)
        program.wait_colour(terminal, 423, 4, FILL_HOVER)
        program.xdo("mousedown", 1)
        program.wait_colour(terminal, 423, 4, FILL_DOWN)
        program.move_to(terminal, 200, 100)  # leaving forgets the press: no close
        program.xdo("mouseup", 1)
        program.wait_colour(terminal, 423, 4, FILL)
        self.assertIsNone(program.process.poll())
        # The voice button toggles: checked colours after one click, plain after the next.
        program.click(terminal, 430, 230)
        program.wait_colour(terminal, 413, 213, FILL_CHECKED_HOVER)
        program.move_to(terminal, 200, 100)
        program.wait_colour(terminal, 413, 213, FILL_CHECKED)
        program.click(terminal, 430, 230)
        program.wait_colour(terminal, 413, 213, FILL_HOVER)

    def testHotKeyFlipsTheVoiceButton(self):
        program = self.launch("")
        terminal = program.terminal()
        program.key("ctrl+KP_Multiply")
        program.wait_colour(terminal, 413, 213, FILL_CHECKED)
        program.wait(lambda: "CAltTabDlg::OnHotKey" in program.stderr(), "the hotkey trace")
        program.key("ctrl+KP_Multiply")
        program.wait_colour(terminal, 413, 213, FILL)

    def testHotKeyHeldByAnotherClientLeavesTheButtonWorking(self):
        # Another client owns Ctrl + keypad "*" on the root window before Malvory starts.
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_int]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        holder = x11.XOpenDisplay(self.server.display.encode())
        self.addCleanup(x11.XCloseDisplay, holder)
        keycode = x11.XKeysymToKeycode(holder, 0xFFAA)  # KP_Multiply
        for extra in (0, 0x10, 0x02, 0x12):             # NumLock and CapsLock combinations
            x11.XGrabKey(holder, keycode, 0x04 | extra, x11.XDefaultRootWindow(holder), 1, 1, 1)
        x11.XSync(holder, 0)

        program = self.launch("")
        terminal = program.terminal()
        program.key("ctrl+KP_Multiply")
        time.sleep(0.5)
        self.assertNotIn("CAltTabDlg::OnHotKey", program.stderr())
        self.assertIsNone(program.process.poll())
        program.wait_colour(terminal, 413, 213, FILL)
        program.click(terminal, 430, 230)
        program.move_to(terminal, 200, 100)
        program.wait_colour(terminal, 413, 213, FILL_CHECKED)

    def testTwoSettingsWindowsOpenAboveTheTerminal(self):
        program = self.launch("")
        terminal = program.terminal()
        program.click_control(terminal, 200)
        first = program.wait_top("settings")
        self.assertEqual(program.view.text(first.id), "Анализ команды")
        self.assertEqual((first.x, first.y, first.w, first.h), (self.server.centre[0], self.server.centre[1] - 100, 450, 250))
        program.wait_colour(first, 225, 125, BG)
        # It covers the terminal's title strip; moved by its client area, it uncovers the button again. (A window
        # manager keeps a caption on the screen and may hold a window at the screen's edge.)
        program.drag(first, 225, 125, -300, -50)
        program.wait(lambda: (lambda t: t and t.y == self.server.centre[1] - 150 and t.x <= self.server.centre[0] - 250)(
            program.top("settings")), "the drag")
        program.click_control(terminal, 200)
        program.wait(lambda: len(program.tops("settings")) == 2, "two settings windows")
        second = [w for w in program.tops("settings") if w.id != first.id][0]
        self.assertEqual((second.x, second.y), (self.server.centre[0], self.server.centre[1] - 100))

    def testDraggingByTheTitleAndByTheBackground(self):
        program = self.launch("")
        terminal = program.terminal()
        program.drag(terminal, 100, 15, -50, -40)
        moved = program.wait(lambda: (lambda t: t if t and (t.x, t.y) == (self.server.centre[0] - 50, self.server.centre[1] - 40) else None)(
            program.top("terminal")), "the terminal to follow the title button")
        self.assertIsNone(program.top("settings"))  # 203 runs nothing
        program.drag(moved, 200, 120, 30, 20)  # the response line lets the press through
        program.wait(lambda: (lambda t: t and (t.x, t.y) == (self.server.centre[0] - 20, self.server.centre[1] - 20))(program.top("terminal")),
                     "the terminal to follow the background")

    def testDragStartsFromWhereAFrameLeftTheWindow(self):
        # As a reparenting window manager does: the window goes into a frame that is not placed yet (a real
        # configure event tells it so), the frame is placed without a word to the window, which stands where it
        # asked, and at last the window goes back to the root.
        if WM != "none":
            self.skipTest("plays the window manager itself")
        program = self.launch("")
        terminal = program.terminal()
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        x11.XReparentWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
        x11.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
        x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        wm = x11.XOpenDisplay(self.server.display.encode())
        self.addCleanup(x11.XCloseDisplay, wm)
        root = x11.XDefaultRootWindow(wm)
        frame = x11.XCreateSimpleWindow(wm, root, 0, 0, 450, 250, 0, 0, 0)
        x11.XMapWindow(wm, frame)
        x11.XReparentWindow(wm, terminal.id, frame, 1, 0)
        x11.XMoveWindow(wm, terminal.id, 0, 0)  # a real configure event, relative to the frame
        x11.XSync(wm, 0)
        time.sleep(0.5)
        x11.XMoveWindow(wm, frame, terminal.x, terminal.y)
        x11.XReparentWindow(wm, terminal.id, root, terminal.x, terminal.y)
        x11.XSync(wm, 0)
        program.wait(lambda: (lambda t: t and (t.x, t.y) == (terminal.x, terminal.y))(program.top("terminal")),
                     "the window back on the root")
        program.drag(terminal, 100, 15, -50, -40)
        program.wait(lambda: (lambda t: t and (t.x, t.y) == (terminal.x - 50, terminal.y - 40))(
            program.top("terminal")), "the terminal to follow the title button")

    def testCloseButtonEndsTheProgram(self):
        program = self.launch("")
        terminal = program.terminal()
        program.click_control(terminal, 201)
        program.process.wait(5)
        self.assertEqual(program.process.returncode, 0)


class WorkAreaWithPanels(DesktopTest):
    # Under openbox, margins: top 50, left 100, right 25, bottom 19 -> work area right 1000, bottom 750; icewm's
    # task bar takes the bottom edge.
    needs_wm = True
    margins = (50, 100, 25, 19)

    def testShowPositionsUseOnlyTheRightAndBottomEdges(self):
        right, bottom = self.server.workarea[2:]
        if self.server.wm_name == "openbox":
            self.assertEqual((right, bottom), (1000, 750))
        corner = (right - 450, bottom - 250)
        rows = [("", self.server.centre), ("bottom-right", corner), ("top-right", (corner[0], 0)),
                ("bottom-left", (0, corner[1])), ("Top-Left", self.server.centre)]
        for value, expected in rows:
            with self.subTest(value=value):
                program = self.launch("[OPT_APP_SHOWPOS] = %s;\n" % value if value else "")
                terminal = program.terminal()
                self.assertEqual((terminal.x, terminal.y), expected)
                program.stop()

    def testMinimiseAndRestoreKeepThePosition(self):
        program = self.launch("[OPT_APP_SHOWPOS] = bottom-right;\n")
        corner = (self.server.workarea[2] - 450, self.server.workarea[3] - 250)
        terminal = program.terminal()
        self.assertEqual((terminal.x, terminal.y), corner)
        program.click_control(terminal, 202)
        program.wait(lambda: program.top("terminal") is None, "the terminal to minimise")
        subprocess.run(["xdotool", "windowactivate", str(terminal.id)], env=dict(os.environ,
                       DISPLAY=self.server.display), check=False)
        restored = program.wait_top("terminal")
        self.assertEqual((restored.x, restored.y), corner)
        # Later drags continue from there.
        program.drag(restored, 100, 15, -100, -100)
        program.wait(lambda: (lambda t: t and (t.x, t.y) == (corner[0] - 100, corner[1] - 100))(
            program.top("terminal")), "the drag")


class DisplayScale(DesktopTest):
    """The desktop's Xft.dpi resource scales every size the program gives in pixels; without it, or at 96, the
    sizes are as given."""
    needs_wm = True

    def set_dpi(self, value):
        env = dict(os.environ, DISPLAY=self.server.display)
        subprocess.run(["xrdb", "-remove"], env=env, check=True)
        if value is not None:
            subprocess.run(["xrdb", "-merge"], input=("Xft.dpi: %s\n" % value).encode(), env=env, check=True)

    def testTheWindowsAndControlsGrowWithXftDpi(self):
        # Xft.dpi, the windows' size, the close button and the prompt in the terminal (x, y, w, h), and the
        # progress strip's left, top and height in the splash.
        rows = [
            (None, (450, 250), (420, 1, 29, 29), (25, 220, 375, 20), (60, 153, 6)),
            ("96", (450, 250), (420, 1, 29, 29), (25, 220, 375, 20), (60, 153, 6)),
            ("144.0", (675, 375), (630, 2, 43, 43), (38, 330, 562, 30), (90, 230, 9)),
            ("192", (900, 500), (840, 2, 58, 58), (50, 440, 750, 40), (120, 306, 12)),
        ]
        right, bottom = self.server.workarea[2:]
        widths = {}
        for value, size, close, prompt, strip in rows:
            with self.subTest(dpi=value):
                self.set_dpi(value)
                program = self.launch("[RUN_x] = @TOOLS@/app;\n")
                seen = StartUp.observe(self, program, time.time())
                centre = ((right - size[0]) // 2, (bottom - size[1]) // 2)
                splash = seen["splash"]
                self.assertEqual((splash.x, splash.y, splash.w, splash.h), centre + size)
                shown = [s for s in seen["strips"] if s[3] > 0]
                self.assertTrue(shown, "the progress strip never showed")
                self.assertEqual((shown[0][0], shown[0][1], shown[0][3]), strip)
                terminal = program.terminal()
                self.assertEqual((terminal.x, terminal.y, terminal.w, terminal.h), centre + size)
                for cid, expected in ((201, close), (209, prompt)):
                    w = program.control(terminal, cid)
                    self.assertEqual((w.x - terminal.x, w.y - terminal.y, w.w, w.h), expected, "control %d" % cid)
                widths[value] = terminal.w
                program.stop()
        self.set_dpi(None)
        self.assertEqual(widths["192"], 2 * widths["96"])


class SessionEnd(DesktopTest):
    # Each test ends its own X server.
    @classmethod
    def setUpClass(cls):
        pass

    @classmethod
    def tearDownClass(cls):
        pass

    def testLostServerEndsTheProgramAfterTheLearnedRecordIsWritten(self):
        self.server = XServer(WM)
        self.addCleanup(self.server.stop)
        # A learned-commands file on a slow disk: each write waits while the hold file exists.
        hold = os.path.join(tempfile.mkdtemp(prefix="malvory-hold-"), "hold")
        self.addCleanup(shutil.rmtree, os.path.dirname(hold), True)
        open(hold, "w").close()
        program = self.launch("", LD_PRELOAD=os.environ["MALVORY_E2E_HOLD_WRITES"], MALVORY_TEST_HOLD=hold,
                              ASAN_OPTIONS=os.environ.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0")
        terminal = program.terminal()
        program.click_control(terminal, 209)
        program.type("open slow")
        program.key("Return")
        learn = program.wait_top("learn")
        program.click_control(learn, 215)
        program.type("/bin/true")
        program.click_control(learn, 217)
        program.wait(lambda: program.top("learn") is None, "the learning window to close")
        self.server.kill()
        time.sleep(1.0)
        self.assertIsNone(program.process.poll(), "the program ended with a learned record unwritten")
        os.unlink(hold)
        program.process.wait(5)
        with open(os.path.join(program.conf, "xConfig.learnbase.xcfg"), "rb") as base:
            self.assertEqual(base.read().decode("utf-8"), "\n[run_slow] = /bin/true;")
        self.assertEqual(program.process.returncode, 1)
        self.assertIn("the connection to the X display was lost", program.stderr())


class NoDisplay(unittest.TestCase):
    def testFallsBackToTheConsole(self):
        folder = tempfile.mkdtemp(prefix="malvory-e2e-")
        self.addCleanup(shutil.rmtree, folder, True)
        exe = os.path.join(folder, "malvory")
        shutil.copy(BINARY, exe)
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        result = subprocess.run([exe], input="cmd\n".encode(), env=dict(env, PATH=folder), cwd=folder,
                                capture_output=True, timeout=20)
        lines = result.stderr.decode().splitlines()
        self.assertIn("no X display", lines[0])
        self.assertIn("Запускаю командную строку ...", result.stdout.decode())


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    BINARY = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 2 and sys.argv[1] == "--wm":
        WM = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
