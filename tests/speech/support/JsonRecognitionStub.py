#!/usr/bin/env python3
"""Local stand-ins for the JSON recognition back ends, for tests.

    JsonRecognitionStub.py FOLDER

Serves the cloud's synchronous interface over HTTPS (the certificate FOLDER/stub-cert.pem with its key
FOLDER/stub-key.pem, made beforehand by RecognitionStub.py) and transcription servers over plain HTTP, both
on 127.0.0.1; writes "HTTPS_PORT HTTP_PORT" to FOLDER/json-ports. Before each request the test writes
FOLDER/json-control.json:
  key        the key the request must carry ("" : no Authorization header at all)
  folder     the folderId the cloud request must carry ("" : none)
  path       the transcription server's path ("/inference" or ".../v1/audio/transcriptions")
  model      the model field the OpenAI-compatible form must carry
  prompt     the prompt field the form must carry, last ("" : no prompt field at all)
  source     raw 16-bit stereo 44.1 kHz samples that the recording must begin with (then silence)
  reference  the same samples resampled to 16 kHz mono by sox, to compare the body with
  status     the HTTP status to answer with; answer: the body; silent: never answer
  chunked    when not 0: the body is this many bytes of "a", chunked, with no length announced; the bytes
             that went out before the client stopped reading are written to FOLDER/json-sent
While the request is held (curl is running) every process's command line and environment is searched for
the key. Each request is logged as one JSON line in FOLDER/json-requests.jsonl; one that fails a check is
answered with status 400 and a last line "stub: <reason>".
Exits when its standard input closes.
"""

import array
import email.parser
import email.policy
import http.server
import json
import os
import ssl
import struct
import sys
import threading
import time

FOLDER = sys.argv[1]
CLOUD_PATH = "/speech/v1/stt:recognize"
CLOUD_QUERY = "lang=ru-RU&topic=general&format=lpcm&sampleRateHertz=16000"
# The body may differ from sox's resampling of the same samples by this share of its energy (-30 dB); dropping
# samples without a low-pass, another rate or the stereo samples give far more.
TOLERANCE = 1e-3


def compare_samples(data, reference_path):
    """Failures of 16-bit mono samples against the reference, cut to their length and padded with silence,
    and the share of the reference's energy by which they differ."""
    if len(data) % 2:
        return ["odd byte count %d" % len(data)], 1.0
    body = array.array("h")
    body.frombytes(data)
    with open(reference_path, "rb") as f:
        reference = array.array("h")
        reference.frombytes(f.read())
    expected = reference[:len(body)]
    expected.extend([0] * (len(body) - len(expected)))
    error = sum((a - b) ** 2 for a, b in zip(body, expected))
    energy = sum(b * b for b in expected)
    share = error / max(energy, 1)
    if energy == 0 or share > TOLERANCE:
        return ["samples differ from the source at 16 kHz mono: error share %.5f" % share], share
    return [], share


def scan_processes(key):
    """The processes whose command line or environment holds the key."""
    found = []
    if not key:
        return found
    needle = key.encode("utf-8")
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        for part in ("cmdline", "environ"):
            try:
                with open("/proc/%s/%s" % (pid, part), "rb") as f:
                    if needle in f.read():
                        found.append("%s %s" % (pid, part))
            except OSError:
                pass
    return found


def check_wave(body):
    """Failures of a mono 16 kHz WAVE file, and its samples."""
    if len(body) < 44 or body[0:4] != b"RIFF" or body[8:12] != b"WAVE":
        return ["not a WAVE file"], b""
    failures = []
    position, samples, fmt = 12, None, None
    while position + 8 <= len(body):
        tag, length = struct.unpack_from("<4sI", body, position)
        chunk = body[position + 8:position + 8 + length]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", chunk, 0)
        elif tag == b"data":
            samples = chunk
        position += 8 + length + (length & 1)
    if fmt != (1, 1, 16000, 32000, 2, 16):
        failures.append("format %s" % (fmt,))
    if samples is None:
        failures.append("no data chunk")
    if struct.unpack_from("<I", body, 4)[0] != len(body) - 8:
        failures.append("RIFF length wrong")
    return failures, samples or b""


def form_fields(content_type, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode() + b"\r\n\r\n" + body)
    fields = []
    for part in message.iter_parts():
        name = part.get_param("name", header="content-disposition")
        fields.append((name, part.get_filename(), part.get_content_type(), part.get_payload(decode=True)))
    return fields


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        with open(os.path.join(FOLDER, "json-control.json"), encoding="utf-8") as f:
            control = json.load(f)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        path, _, query = self.path.partition("?")
        key = control.get("key", "")
        failures = []
        if self.cloud:
            if path != CLOUD_PATH:
                failures.append("path " + path)
            expected_query = CLOUD_QUERY + ("&folderId=" + control["folder"] if control.get("folder") else "")
            if query != expected_query:
                failures.append("query " + query)
            if self.headers.get("Authorization") != "Api-Key " + key:
                failures.append("authorization %s" % self.headers.get("Authorization"))
            if self.headers.get("Content-Type") != "application/octet-stream":
                failures.append("content type %s" % self.headers.get("Content-Type"))
            samples = body
        else:
            if path != control["path"] or query:
                failures.append("path " + self.path)
            expected = ("Bearer " + key) if key else None
            if self.headers.get("Authorization") != expected:
                failures.append("authorization %s" % self.headers.get("Authorization"))
            content_type = self.headers.get("Content-Type", "")
            if not content_type.startswith("multipart/form-data; boundary="):
                failures.append("content type " + content_type)
            fields = form_fields(content_type, body)
            names = [field[0] for field in fields]
            openai = path.endswith("/v1/audio/transcriptions")
            prompt = control.get("prompt", "")
            wanted = ["file", "language", "response_format"] + (["model"] if openai else []) + (
                ["prompt"] if prompt else [])
            if names != wanted:
                failures.append("fields %s" % names)
            values = {field[0]: field for field in fields}
            samples = b""
            if "file" in values:
                _, filename, file_type, payload = values["file"]
                if filename != "speech-16k.wav" or file_type != "audio/wav":
                    failures.append("file part %s %s" % (filename, file_type))
                wave_failures, samples = check_wave(payload)
                failures += wave_failures
            for name, value in (("language", b"ru"), ("response_format", b"json"),
                                ("model", control.get("model", "").encode()), ("prompt", prompt.encode())):
                if name in values and values[name][3] != value:
                    failures.append("%s %r" % (name, values[name][3]))
        sample_failures, share = compare_samples(samples, control["reference"])
        failures += sample_failures
        if control.get("delay"):
            time.sleep(control["delay"])
        leaks = scan_processes(key)
        with open(os.path.join(FOLDER, "json-requests.jsonl"), "a", encoding="utf-8") as log:
            log.write(json.dumps({"cloud": self.cloud, "method": self.command, "path": path, "query": query,
                                  "samples": len(samples) // 2, "errorShare": share, "keySeenIn": leaks,
                                  "failures": "; ".join(failures)}) + "\n")
        if control.get("silent"):
            time.sleep(3600)
            return
        status = 400 if failures else control.get("status", 200)
        if not failures and control.get("chunked"):
            self.send_chunked(status, control["chunked"])
            return
        answer = ("stub: " + "; ".join(failures) + "\n") if failures else control["answer"]
        payload = answer.encode("utf-8")
        self.send_response(status)
        if 300 <= status < 400:
            self.send_header("Location", "/elsewhere")
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(payload)

    def send_chunked(self, status, total):
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        block = b"a" * 65536
        sent = 0
        try:
            while sent < total:
                part = block[:min(len(block), total - sent)]
                self.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
                sent += len(part)
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except OSError:
            pass
        with open(os.path.join(FOLDER, "json-sent"), "w", encoding="utf-8") as f:
            f.write(str(sent))


def serve(cloud):
    handler = type("CloudHandler" if cloud else "ServerHandler", (Handler,), {"cloud": cloud})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if cloud:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(FOLDER, "stub-cert.pem"), os.path.join(FOLDER, "stub-key.pem"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    ports = "%d %d" % (serve(True), serve(False))
    path = os.path.join(FOLDER, "json-ports")
    with open(path + ".tmp", "w", encoding="utf-8") as f:
        f.write(ports)
    os.replace(path + ".tmp", path)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
