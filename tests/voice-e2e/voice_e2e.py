#!/usr/bin/env python3
"""End-to-end tests of voice commands on the desktop: the real program on Xvfb, its default sound input a
paced ALSA test device that plays Russian speech made by espeak-ng and sox, real curl, and a local HTTPS
stand-in of the recognition service. Driven as a user would: Ctrl+KP_Multiply and clicks on "R".

    voice_e2e.py MALVORY_BINARY PACED_ALSA_PLUGIN RECOGNITION_STUB [--wm none|openbox|icewm] [unittest arguments]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import desktop_e2e  # noqa: E402
from desktop_e2e import DesktopTest  # noqa: E402

KEY = "a1b2c3d4-e5f6-4711-8899-aabbccddeeff"
HINT = "Произнесите команду и нажмите стоп"
REPLY = 'Команды "привет мир" не существует'
VARIANTS = ('<?xml version="1.0" encoding="utf-8"?>\n<recognitionResults success="1">\n'
            '  <variant confidence="0.7">Привет мир</variant>\n'
            '  <variant confidence="0.9">открыть блокнот</variant>\n</recognitionResults>\n')
BYTES_PER_SECOND = 176400
PLUGIN = None
STUB = None


class VoiceWorld:
    """The spoken phrase, the ALSA configuration naming the paced device as default, and the running stub;
    the environment that the program inherits points at both."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="malvory-voice-e2e-")
        spoken = os.path.join(self.folder, "spoken.wav")
        self.source = os.path.join(self.folder, "speech.raw")
        subprocess.run(["espeak-ng", "-v", "ru", "-w", spoken, "открыть блокнот"], check=True)
        subprocess.run(["sox", spoken, "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer", "-t", "raw",
                        self.source], check=True)
        alsa = os.path.join(self.folder, "asound.conf")
        with open(alsa, "w") as f:
            f.write('pcm_type.malvory_paced { lib "%s" }\npcm.!default { type malvory_paced file "%s" }\n'
                    % (PLUGIN, self.source))
        self.stub = subprocess.Popen([sys.executable, STUB, self.folder], stdin=subprocess.PIPE)
        port = os.path.join(self.folder, "port")
        deadline = time.time() + 10
        while not os.path.exists(port):
            if time.time() > deadline or self.stub.poll() is not None:
                raise RuntimeError("the recognition stub did not start")
            time.sleep(0.05)
        with open(port) as f:
            self.port = int(f.read())
        # The JSON back ends' stand-ins, and the samples at 16 kHz mono that their bodies are compared with.
        self.reference = os.path.join(self.folder, "speech16k.raw")
        subprocess.run(["sox", "-D", "-t", "raw", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed-integer",
                        self.source, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw",
                        self.reference], check=True)
        self.json_stub = subprocess.Popen(
            [sys.executable, os.path.join(os.path.dirname(STUB), "JsonRecognitionStub.py"), self.folder],
            stdin=subprocess.PIPE)
        ports = os.path.join(self.folder, "json-ports")
        while not os.path.exists(ports):
            if time.time() > deadline or self.json_stub.poll() is not None:
                raise RuntimeError("the JSON recognition stub did not start")
            time.sleep(0.05)
        with open(ports) as f:
            self.cloud_port, self.server_port = (int(port) for port in f.read().split())
        self.saved = {name: os.environ.get(name) for name in ("ALSA_CONFIG_PATH", "CURL_CA_BUNDLE")}
        os.environ["ALSA_CONFIG_PATH"] = alsa
        os.environ["CURL_CA_BUNDLE"] = os.path.join(self.folder, "stub-cert.pem")

    def stop(self):
        for name, value in self.saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        for stub in (self.json_stub, self.stub):
            stub.stdin.close()
            stub.wait(5)
        shutil.rmtree(self.folder, ignore_errors=True)

    def answer(self, xml, silent=False):
        with open(os.path.join(self.folder, "control.json"), "w", encoding="utf-8") as f:
            json.dump({"key": KEY, "source": self.source, "answer": xml, "silent": silent}, f)
        try:
            os.remove(os.path.join(self.folder, "requests.jsonl"))
        except FileNotFoundError:
            pass

    def answer_json(self, answer, key="", path="/inference", status=200):
        with open(os.path.join(self.folder, "json-control.json"), "w", encoding="utf-8") as f:
            json.dump({"key": key, "folder": "", "path": path, "model": "whisper-1", "source": self.source,
                       "reference": self.reference, "answer": answer, "status": status}, f)
        try:
            os.remove(os.path.join(self.folder, "json-requests.jsonl"))
        except FileNotFoundError:
            pass

    def requests(self, log="requests.jsonl"):
        try:
            with open(os.path.join(self.folder, log), encoding="utf-8") as f:
                return [json.loads(line) for line in f]
        except FileNotFoundError:
            return []


def configuration(world, key=KEY, stay_on_top=1):
    return ("[OPT_APP_CONFIG_MAGICKEY] = %s;\n[OPT_APP_CONFIG_ASR_HOST] = 127.0.0.1:%d;\n"
            "[OPT_APP_CONFIG_RECORD_STAYONTOP] = %d;\n" % (key, world.port, stay_on_top))


class VoiceTest(DesktopTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.world = VoiceWorld()

    @classmethod
    def tearDownClass(cls):
        cls.world.stop()
        super().tearDownClass()

    def start(self, answer=VARIANTS, silent=False, **settings):
        self.world.answer(answer, silent)
        program = self.launch(configuration(self.world, **settings))
        return program, program.terminal()

    def press(self, program, terminal, how):
        if how == "hotkey":
            program.key("ctrl+KP_Multiply")
        else:
            program.click_control(terminal, 210)

    def assert_heard(self, program, held):
        """One request that passed the stub's checks, carrying about `held` seconds of the spoken samples."""
        requests = self.world.requests()
        self.assertEqual(len(requests), 1, requests)
        self.assertEqual(requests[0]["failures"], "")
        self.assertGreater(requests[0]["dataBytes"], (held - 0.5) * BYTES_PER_SECOND)
        self.assertLess(requests[0]["dataBytes"], (held + 1.5) * BYTES_PER_SECOND)
        self.assert_removed(program, ("speech.wav", "speech.xml"))

    def assert_removed(self, program, names):
        """The working files go once the command is handled; the reply is posted just before that."""
        deadline = time.monotonic() + 5
        while True:
            left = [name for name in names if os.path.exists(os.path.join(program.folder, name))]
            if not left or time.monotonic() > deadline:
                break
            time.sleep(0.05)
        self.assertEqual(left, [])


class ByButtonAndHotKey(VoiceTest):
    def test_SpokenCommandRunsByHotKeyByButtonAndByBothMixed(self):
        for first, second in (("hotkey", "hotkey"), ("button", "button"), ("button", "hotkey"),
                              ("hotkey", "button")):
            with self.subTest(first=first, second=second):
                program, terminal = self.start()
                # Half-typed text gives way to the recognised phrase.
                program.type("abc")
                program.wait_text("terminal", 209, "abc")
                self.press(program, terminal, first)
                program.wait_text("terminal", 207, HINT)
                time.sleep(1.5)
                self.press(program, terminal, second)
                program.wait_text("terminal", 207, REPLY, timeout=10)
                program.wait_text("terminal", 209, "")
                self.assert_heard(program, 1.5)
                program.stop()

    def test_ButtonStartsAndStopsWhileAnotherWindowHasTheFocus(self):
        program, terminal = self.start()
        # The keyboard focus goes to another window: the settings window opened above the terminal.
        program.click_control(terminal, 200)
        settings = program.wait_top("settings")
        program.xdo("windowfocus", settings.id)
        program.wait(lambda: program.view.has_focus(settings.id), "the settings window's focus")
        self.assertFalse(program.view.has_focus(terminal.id))
        self.press(program, terminal, "button")
        program.wait_text("terminal", 207, HINT)
        time.sleep(1.0)
        self.press(program, terminal, "button")
        program.wait_text("terminal", 207, REPLY, timeout=10)
        self.assert_heard(program, 1.0)


class TwoPresses(VoiceTest):
    def test_FailuresShowOneLine(self):
        rows = [
            ("KeyOf35", {"key": KEY[1:]}, VARIANTS, False, "В конфигурации отсутствует ключ [opt_app_config_magickey]",
             0),
            ("KeyOf37", {"key": KEY + "0"}, VARIANTS, False,
             "В конфигурации отсутствует ключ [opt_app_config_magickey]", 0),
            ("NotRecognised", {}, '<recognitionResults success="0"/>', False, "Повторите команду", 1),
            ("Malformed", {}, "<html>\n<h1>502 Bad Gateway</h1>\n", False,
             "Непредвиденная ошибка. Попробуйте ещё раз : <h1>502 Bad Gateway</h1>", 1),
            ("ServiceNeverAnswers", {}, "", True, "Сервис распознавания не ответил. Попробуйте ещё раз", 1),
            # Drawn whole, this line overflowed a request to the X server and aborted the program.
            ("LongLineThatIsNotXml", {}, "oops\n" + "z" * 600000 + "\n", False,
             "Непредвиденная ошибка. Попробуйте ещё раз : " + "z" * 456 + "…", 1),
        ]
        for name, settings, answer, silent, message, requests in rows:
            with self.subTest(name):
                program, terminal = self.start(answer, silent, **settings)
                self.press(program, terminal, "hotkey")
                program.wait_text("terminal", 207, HINT)
                time.sleep(0.5)
                self.press(program, terminal, "hotkey")
                program.wait_text("terminal", 207, message, timeout=25)
                self.assertEqual(len(self.world.requests()), requests)
                program.stop()

    def test_MissingCurlIsReported(self):
        self.world.answer(VARIANTS)
        program = desktop_e2e.Program(self.server, configuration(self.world))
        self.addCleanup(program.stop)
        # Only the program's own tool folder stays on PATH, and curl is not in it.
        program.tool("xdotool", '#!/bin/sh\nexec %s "$@"\n' % shutil.which("xdotool"))
        saved = os.environ["PATH"]
        os.environ["PATH"] = program.tools
        try:
            program.start()
        finally:
            os.environ["PATH"] = saved
        terminal = program.terminal()
        self.press(program, terminal, "button")
        program.wait_text("terminal", 207, HINT)
        self.press(program, terminal, "button")
        program.wait_text("terminal", 207, "Не удалось запустить curl. Установите curl и повторите команду")


class JsonBackEnds(VoiceTest):
    """The cloud's current interface and a local transcription server, chosen in the configuration."""

    def speak(self, program, terminal, message, held=1.0):
        self.press(program, terminal, "hotkey")
        program.wait_text("terminal", 207, HINT)
        time.sleep(held)
        self.press(program, terminal, "button")
        program.wait_text("terminal", 207, message, timeout=15)
        requests = self.world.requests("json-requests.jsonl")
        self.assertEqual(len(requests), 1, requests)
        self.assertEqual(requests[0]["failures"], "")
        self.assertEqual(requests[0]["keySeenIn"], [])
        self.assertGreater(requests[0]["samples"], (held - 0.5) * 16000)
        self.assertLess(requests[0]["samples"], (held + 1.5) * 16000)
        self.assert_removed(program, ("speech.wav", "speech.pcm", "speech-16k.wav", "speech.json", "speech.head"))

    def screenshot(self, name):
        """With MALVORY_SHOTS naming a folder, the screen goes there for a person to look at."""
        folder = os.environ.get("MALVORY_SHOTS")
        if folder:
            subprocess.run(["import", "-display", self.server.display, "-window", "root",
                            os.path.join(folder, name + ".png")], check=True)

    def test_LocalServerRunsThePhraseWithItsPunctuation(self):
        self.world.answer_json('{"text": " Привет мир."}')
        program = self.launch("[OPT_APP_CONFIG_ASR_PROTOCOL] = whisper;\n"
                              "[OPT_APP_CONFIG_ASR_URL] = http://127.0.0.1:%d/inference;\n" % self.world.server_port)
        terminal = program.terminal()
        self.speak(program, terminal, REPLY)
        self.screenshot("voice-whisper")

    def test_APhraseLongerThanThePromptHoldsIsNotRunAndTheProgramGoesOn(self):
        self.world.answer_json(json.dumps({"text": "открыть " + "б" * 150000}, ensure_ascii=False))
        program = self.launch("[OPT_APP_CONFIG_ASR_PROTOCOL] = whisper;\n"
                              "[OPT_APP_CONFIG_ASR_URL] = http://127.0.0.1:%d/inference;\n" % self.world.server_port)
        terminal = program.terminal()
        self.speak(program, terminal, "Фраза слишком длинная: в команде может быть не больше 4000 знаков")
        self.assertIsNone(program.top("learn"))
        self.world.answer_json('{"text": " Привет мир."}')
        self.speak(program, terminal, REPLY)

    def test_CloudRunsThePhraseAndSaysWhenTheKeyIsRefused(self):
        cloud = ("[OPT_APP_CONFIG_ASR_PROTOCOL] = speechkit;\n[OPT_APP_CONFIG_MAGICKEY] = %s;\n"
                 "[OPT_APP_CONFIG_ASR_HOST] = 127.0.0.1:%d;\n" % (KEY, self.world.cloud_port))
        self.world.answer_json('{"error_code": "UNAUTHORIZED", "error_message": "Unknown api key"}', KEY,
                               status=401)
        program = self.launch(cloud)
        terminal = program.terminal()
        self.speak(program, terminal, "Сервис распознавания отклонил ключ. Проверьте [opt_app_config_magickey]")
        self.screenshot("voice-key-refused")
        self.world.answer_json('{"result": "Привет мир!"}', KEY)
        self.speak(program, terminal, REPLY)


class ByCommandLine(VoiceTest):
    """`malvory --record`, as a desktop shortcut runs it, does what the hotkey does in the installed program,
    whose working files go to its private folder instead of the folder it was started in."""
    needs_wm = True

    def test_RecordTwiceRunsTheSpokenCommand(self):
        import installed_e2e
        self.world.answer(VARIANTS)
        program = installed_e2e.InstalledProgram(self.server, configuration(self.world))
        self.addCleanup(program.stop)
        program.start()
        program.terminal()
        self.assertEqual(program.run("--record").returncode, 0)
        program.wait_text("terminal", 207, HINT)
        time.sleep(1.5)
        self.assertEqual(program.run("--record").returncode, 0)
        program.wait_text("terminal", 207, REPLY, timeout=10)
        self.assert_heard(program, 1.5)
        for folder in (program.home, os.path.join(program.runtime, "malvory")):
            self.assertEqual([n for n in os.listdir(folder) if n.startswith("speech")], [], folder)


class StayOnTop(VoiceTest):
    needs_wm = True

    def active_window(self, program):
        active = program.view.cardinals(program.view.root, "_NET_ACTIVE_WINDOW")
        return active[0] if active else None

    def minimise(self, program, terminal):
        program.click_control(terminal, 202)
        program.wait(lambda: program.top("terminal") is None, "the terminal to minimise")

    def test_HotKeyBringsTheMinimisedTerminalForwardWhenSet(self):
        program, terminal = self.start(stay_on_top=1)
        self.minimise(program, terminal)
        program.key("ctrl+KP_Multiply")
        restored = program.wait_top("terminal")
        program.wait(lambda: self.active_window(program) == restored.id, "the terminal to become active")
        program.wait_text("terminal", 207, HINT)
        self.minimise(program, restored)
        time.sleep(1.0)
        program.key("ctrl+KP_Multiply")
        restored = program.wait_top("terminal", timeout=10)
        program.wait_text("terminal", 207, REPLY)
        program.wait(lambda: self.active_window(program) == restored.id, "the terminal to become active")
        self.assert_heard(program, 1.0)

    def test_HotKeyLeavesTheMinimisedTerminalAloneWhenOff(self):
        program, terminal = self.start(stay_on_top=0)
        self.minimise(program, terminal)
        program.key("ctrl+KP_Multiply")
        program.wait(lambda: "CAltTabDlg::OnHotKey" in program.stderr(), "the hotkey")
        time.sleep(1.0)
        program.key("ctrl+KP_Multiply")
        program.wait(lambda: self.world.requests(), "the recording to reach the service")
        time.sleep(0.5)
        self.assertIsNone(program.top("terminal"))
        self.assert_heard(program, 1.0)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    desktop_e2e.BINARY = os.path.abspath(sys.argv.pop(1))
    PLUGIN = os.path.abspath(sys.argv.pop(1))
    STUB = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 2 and sys.argv[1] == "--wm":
        desktop_e2e.WM = sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
