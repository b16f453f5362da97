#!/usr/bin/env python3
"""A local HTTPS stand-in for the speech-recognition service, for tests.

Makes a self-signed certificate for 127.0.0.1 with openssl in FOLDER, listens on a free port of 127.0.0.1
and writes the port to FOLDER/port. Before each request the test writes FOLDER/control.json:
  key     the key the request must carry
  source  raw 16-bit stereo 44.1 kHz samples that the recording must begin with (then silence)
  answer  the body to answer with
  status  the HTTP status to answer with (200 when not given)
  silent  true: read the request and never answer
Each request is checked (path, query parameters in order, Content-Type, the WAVE body) and logged as one
JSON line in FOLDER/requests.jsonl. A request that fails a check is answered with status 400 and a last
line "stub: <reason>", which the assistant shows after its unexpected-error message.
Exits when its standard input closes.
"""

import http.server
import json
import os
import re
import ssl
import struct
import subprocess
import sys
import threading
import time

FOLDER = sys.argv[1]
FORMAT_CHUNK = struct.pack("<HHIIHHH", 1, 2, 44100, 176400, 4, 16, 18)


def make_certificate():
    certificate = os.path.join(FOLDER, "stub-cert.pem")
    key = os.path.join(FOLDER, "stub-key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
         "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=127.0.0.1",
         "-addext", "subjectAltName=IP:127.0.0.1"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return certificate, key


def check_wave(body, source):
    """Returns (failures, number of data bytes)."""
    if len(body) < 46:
        return ["body shorter than the 46-byte header"], 0
    failures = []
    riff, riff_length, wave, fmt, fmt_length = struct.unpack_from("<4sI4s4sI", body, 0)
    data_tag, data_length = struct.unpack_from("<4sI", body, 38)
    if (riff, wave, fmt, data_tag) != (b"RIFF", b"WAVE", b"fmt ", b"data"):
        failures.append("chunk tags wrong")
    if riff_length != len(body) - 8 or fmt_length != 18 or data_length != len(body) - 46:
        failures.append("length fields wrong: riff %d fmt %d data %d of %d" %
                        (riff_length, fmt_length, data_length, len(body)))
    if body[20:38] != FORMAT_CHUNK:
        failures.append("format chunk wrong")
    data = body[46:]
    if len(data) % 4:
        failures.append("data is not whole frames")
    expected = source[:len(data)] + bytes(max(0, len(data) - len(source)))
    if data != expected:
        first = next(i for i in range(len(data)) if data[i] != expected[i])
        failures.append("samples differ from the source at byte %d of %d" % (first, len(data)))
    return failures, len(data)


class Handler(http.server.BaseHTTPRequestHandler):
    # HTTP/1.1, so that curl's "Expect: 100-continue" for a large body is answered at once.
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        with open(os.path.join(FOLDER, "control.json"), encoding="utf-8") as control_file:
            control = json.load(control_file)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(control["source"], "rb") as source_file:
            source = source_file.read()
        path, _, query = self.path.partition("?")
        failures = []
        if path != "/asr_xml":
            failures.append("path " + path)
        if not re.fullmatch(r"uuid=[1-9]{32}&key=%s&topic=queries" % re.escape(control["key"]), query):
            failures.append("query " + query)
        if self.headers.get("Content-Type") != "audio/x-wav":
            failures.append("content type %s" % self.headers.get("Content-Type"))
        wave_failures, data_bytes = check_wave(body, source)
        failures += wave_failures
        with open(os.path.join(FOLDER, "requests.jsonl"), "a", encoding="utf-8") as log:
            log.write(json.dumps({"query": query, "dataBytes": data_bytes, "failures": "; ".join(failures)}) + "\n")
        if control.get("silent"):
            time.sleep(3600)
            return
        status = 400 if failures else control.get("status", 200)
        answer = ("stub: " + "; ".join(failures) + "\n") if failures else control["answer"]
        payload = answer.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(payload)


def main():
    certificate, key = make_certificate()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port_path = os.path.join(FOLDER, "port")
    with open(port_path + ".tmp", "w", encoding="utf-8") as port_file:
        port_file.write(str(server.server_address[1]))
    os.replace(port_path + ".tmp", port_path)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
