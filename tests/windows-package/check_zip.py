#!/usr/bin/env python3
"""Checks the Windows zip as a user receives it, file by file:

    check_zip.py ZIP SOURCE_FOLDER

- every entry lies in one folder, so that unpacking puts nothing loose beside the archive;
- README.txt is UTF-8 with a byte-order mark and CRLF line ends;
- conf/ holds the Windows sample and the shared colours, as in the sources;
- each executable names itself (OriginalFilename, InternalName) in its version, carries icon 133 with a
  256-pixel PNG layer, and a manifest declaring per-monitor DPI awareness, Common Controls 6 and Windows 10/11.
Read with icoutils' wrestool; exits 1 with every fault found.
"""
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zipfile

WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
faults = []


def check(condition, message):
    if not condition:
        faults.append(message)
    return condition


def resource(exe, kind, name):
    return subprocess.run(["wrestool", "-x", "--raw", "--type=%d" % kind, "--name=%d" % name, exe],
                          check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout


def version_strings(data):
    """The StringFileInfo values of a VS_VERSIONINFO: nodes of length, value length, type, key, value, children."""
    found = {}

    def node(at, depth):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        if kind == 1 and depth == 3:
            found[key] = data[value_at:value_at + 2 * value_length].decode("utf-16-le").rstrip("\0")
            return end
        child = (value_at + (value_length if kind == 0 else 2 * value_length) + 3) & ~3
        while child < end:
            child = (node(child, depth + 1) + 3) & ~3
        return end

    node(0, 0)
    return found


def check_executable(exe, name):
    strings = version_strings(resource(exe, 16, 1))
    check(strings.get("OriginalFilename") == name, "%s: OriginalFilename is %r" % (name, strings.get("OriginalFilename")))
    check(strings.get("InternalName") == name[:-4], "%s: InternalName is %r" % (name, strings.get("InternalName")))

    group = resource(exe, 14, 133)
    _, kind, count = struct.unpack_from("<HHH", group, 0)
    entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
    sizes = sorted(e[0] or 256 for e in entries)
    check(kind == 1 and sizes == [16, 24, 32, 48, 64, 128, 256], "%s: icon 133 has the sizes %s" % (name, sizes))
    for width, height, _, _, _, bits, _, identifier in entries:
        if width == 0 and check(height == 0 and bits == 32, "%s: the 256 layer is %dx%d" % (name, height, bits)):
            image = resource(exe, 3, identifier)
            check(image[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", image[16:24]) == (256, 256),
                  "%s: the 256 layer is no 256 x 256 PNG" % name)

    manifest = ET.fromstring(resource(exe, 24, 1))
    local = {element.tag.split("}")[-1]: element for element in manifest.iter()}
    check(local.get("dpiAwareness") is not None and local["dpiAwareness"].text == "PerMonitorV2",
          "%s: no per-monitor (version 2) DPI awareness" % name)
    check(local.get("dpiAware") is not None and local["dpiAware"].text == "true/pm",
          "%s: no per-monitor dpiAware fallback" % name)
    dependencies = [(e.get("name"), e.get("version")) for e in manifest.iter(ASM_V1 + "assemblyIdentity")]
    check(("Microsoft.Windows.Common-Controls", "6.0.0.0") in dependencies, "%s: no Common Controls 6" % name)
    systems = [e.get("Id") for e in manifest.iter() if e.tag.endswith("supportedOS")]
    check(WINDOWS_10 in systems, "%s: Windows 10/11 is not among the supported systems %s" % (name, systems))


def main():
    archive, source = sys.argv[1], sys.argv[2]
    with zipfile.ZipFile(archive) as z, tempfile.TemporaryDirectory() as folder:
        names = z.namelist()
        tops = {n.split("/", 1)[0] for n in names}
        check(len(tops) == 1 and all("/" in n for n in names), "the zip does not unpack into one folder: %s" % tops)
        top = sorted(tops)[0]
        for wanted in ("malvory.exe", "malvory-console.exe", "README.txt", "conf/xConfig.xcfg", "conf/skin.xcfg"):
            check(top + "/" + wanted in names, "the zip has no %s/%s" % (top, wanted))
        if faults:
            return
        readme = z.read(top + "/README.txt")
        check(readme.startswith(b"\xef\xbb\xbf"), "README.txt has no byte-order mark: %r" % readme[:8])
        text = readme[3:].decode("utf-8")
        check("\n" not in text.replace("\r\n", ""), "README.txt has line ends other than CRLF")
        for inside, kept in (("conf/xConfig.xcfg", "packaging/windows/xConfig.xcfg"), ("conf/skin.xcfg", "conf/skin.xcfg")):
            with open(os.path.join(source, kept), "rb") as f:
                check(z.read(top + "/" + inside) == f.read(), "%s in the zip is not %s" % (inside, kept))
        for name in ("malvory.exe", "malvory-console.exe"):
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(z.read(top + "/" + name))
            check_executable(path, name)


if __name__ == "__main__":
    main()
    for fault in faults:
        print("check_zip: " + fault, file=sys.stderr)
    sys.exit(1 if faults else 0)
