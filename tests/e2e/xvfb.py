"""The X server of every end-to-end test: Xvfb on a display it chooses itself, so tests can run side by side."""
import os
import subprocess


def start_xvfb(screen):
    """Starts Xvfb with one screen of `screen` (width, height) at 24 bits; returns (process, ":N")."""
    read, write = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % screen,
                                "-nolisten", "tcp"], pass_fds=(write,),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    # Xvfb writes the display's number once it accepts clients; an empty read means it failed to start.
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        process.kill()
        raise RuntimeError("Xvfb did not start")
    return process, ":" + number.decode().strip()
