#!/usr/bin/env python3
"""twpack.exe, the tool for Windows, under Wine, side by side with the native
twpack: each reads what the other wrote, both write the same bytes for the same
files when the output is reproducible, and the installed twpack.exe finds the
installed stub by itself.

    twpack_exe_test.py [unittest arguments]

Configured by the environment: TW_TWPACK_EXE, TW_TWPACK, TW_WIN32_DIR, TW_WINE_PREFIX, TW_WORK.
"""
import os
import shutil
import struct
import subprocess
import unittest
import zlib

import wine_session as ws

RUN_TIMEOUT = int(os.environ.get("TW_WINE_RUN_TIMEOUT", "300"))
REFERENCE = "1700000000"


def config(name):
    value = os.environ.get(name)
    if not value:
        raise unittest.SkipTest(f"{name} is not set")
    return value


class TwpackExeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = config("TW_TWPACK_EXE")
        cls.native = config("TW_TWPACK")
        cls.win32 = config("TW_WIN32_DIR")
        cls.prefix = config("TW_WINE_PREFIX")
        ws.make_prefix(cls.prefix, RUN_TIMEOUT * 4)

    def setUp(self):
        self.work = os.path.join(config("TW_WORK"), "twpack_exe", self.id().rsplit(".", 1)[-1])
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)

    # --- running both tools ----------------------------------------------

    def run_exe(self, *args, exe=None, stdin=None, **env):
        """twpack.exe under Wine, paths given as Windows paths by the caller."""
        return subprocess.run(["wine", exe or self.exe, *args], env=ws.wine_environment(self.prefix, **env),
                              input=stdin, capture_output=True, timeout=RUN_TIMEOUT)

    def run_native(self, *args, **env):
        return subprocess.run([self.native, *args], env=dict(os.environ, **env), capture_output=True,
                              timeout=RUN_TIMEOUT)

    def assert_ok(self, result, what):
        self.assertEqual(result.returncode, 0, f"{what}: {result.stdout.decode(errors='replace')}"
                                               f"{result.stderr.decode(errors='replace')}")

    def payload(self):
        """Files that exercise every method: text that packs well, bytes that do not, an empty file."""
        folder = os.path.join(self.work, "payload")
        os.makedirs(folder)
        contents = {
            "inst.exe": open(os.path.join(self.win32, "samples", "inst.exe"), "rb").read(),
            "README.TXT": b"".join(b"line %d of a text that packs well\r\n" % n for n in range(2000)),
            "NOISE.BIN": bytes((n * 2654435761 >> 13) & 0xFF for n in range(40000)),
            "EMPTY.DAT": b"",
        }
        for name, data in contents.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        return folder, contents

    def assert_extracts_to(self, extract, archive, contents):
        out = os.path.join(self.work, "out-" + os.path.basename(archive))
        self.assert_ok(extract(out, archive), "extract")
        self.assertEqual(sorted(os.listdir(out)), sorted(contents))
        for name, data in contents.items():
            with open(os.path.join(out, name), "rb") as f:
                self.assertEqual(f.read(), data, name)

    # --- cases -------------------------------------------------------------

    def test_each_tool_reads_what_the_other_wrote(self):
        folder, contents = self.payload()
        for method in ("0", "1", "4"):
            with self.subTest(method=method):
                from_exe = os.path.join(self.work, f"exe{method}.arj")
                self.assert_ok(self.run_exe("archive", "--method", method, "-o", ws.windows_path(from_exe),
                                            ws.windows_path(folder)), "twpack.exe archive")
                self.assert_ok(self.run_native("test", from_exe), "native test of twpack.exe's archive")
                self.assert_extracts_to(lambda out, a: self.run_native("extract", "-C", out, a), from_exe, contents)

                from_native = os.path.join(self.work, f"native{method}.arj")
                self.assert_ok(self.run_native("archive", "--method", method, "-o", from_native, folder),
                               "native archive")
                listing = self.run_exe("list", ws.windows_path(from_native))
                self.assert_ok(listing, "twpack.exe list of the native archive")
                self.assertIn(b"4 entries, 0 failed", listing.stdout)
                self.assert_ok(self.run_exe("test", ws.windows_path(from_native)), "twpack.exe test")
                self.assert_extracts_to(
                    lambda out, a: self.run_exe("extract", "-C", ws.windows_path(out), ws.windows_path(a)),
                    from_native, contents)

    def test_streams_and_times_on_windows(self):
        """Standard input and output carry archives byte for byte (no line-end
        translation), and extract gives files the times the native one gives."""
        folder, contents = self.payload()
        archive = self.run_exe("archive", "-o", "-", ws.windows_path(folder))
        self.assert_ok(archive, "twpack.exe archive -o -")
        piped = os.path.join(self.work, "piped.arj")
        with open(piped, "wb") as f:
            f.write(archive.stdout)
        self.assert_ok(self.run_native("test", piped), "native test of the archive from standard output")
        listing = self.run_exe("list", "--format=json", "-", stdin=archive.stdout)
        self.assert_ok(listing, "twpack.exe list - ")
        self.assertIn(b'"failed": 0, "checked": true}', listing.stdout)

        exe_out = os.path.join(self.work, "exe-out")
        native_out = os.path.join(self.work, "native-out")
        self.assert_ok(self.run_exe("extract", "-C", ws.windows_path(exe_out), ws.windows_path(piped), TZ="UTC0"),
                       "twpack.exe extract")
        self.assert_ok(self.run_native("extract", "-C", native_out, piped, TZ="UTC0"), "native extract")
        for name in contents:
            with self.subTest(entry=name):
                self.assertEqual(int(os.stat(os.path.join(exe_out, name)).st_mtime),
                                 int(os.stat(os.path.join(native_out, name)).st_mtime))

    def test_reproducible_output_is_the_same_on_both_systems(self):
        folder, _ = self.payload()
        for name in sorted(os.listdir(folder)):
            os.utime(os.path.join(folder, name), (int(REFERENCE) + 500, int(REFERENCE) + 500))
        stub = os.path.join(self.win32, "unpack.exe")
        exe_dir = os.path.join(self.work, "exe")
        native_dir = os.path.join(self.work, "native")
        os.makedirs(exe_dir)
        os.makedirs(native_dir)
        self.assert_ok(self.run_exe("archive", "-o", ws.windows_path(os.path.join(exe_dir, "same.arj")),
                                    ws.windows_path(folder), SOURCE_DATE_EPOCH=REFERENCE, TZ="JST-9"),
                       "twpack.exe archive")
        self.assert_ok(self.run_exe("build", "--stub", ws.windows_path(stub), "--mtime", "@" + REFERENCE, "-o",
                                    ws.windows_path(os.path.join(exe_dir, "SETUP.EXE")), ws.windows_path(folder)),
                       "twpack.exe build")
        self.assert_ok(self.run_native("archive", "-o", os.path.join(native_dir, "same.arj"), folder,
                                       SOURCE_DATE_EPOCH=REFERENCE, TZ="EST5"), "native archive")
        self.assert_ok(self.run_native("build", "--stub", stub, "-o", os.path.join(native_dir, "SETUP.EXE"), folder,
                                       SOURCE_DATE_EPOCH=REFERENCE), "native build")
        for name in ("same.arj", "SETUP.EXE"):
            with open(os.path.join(exe_dir, name), "rb") as a, open(os.path.join(native_dir, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), f"{name} differs between twpack.exe and twpack")

    def test_installed_twpack_exe_builds_with_the_installed_stub(self):
        prefix = os.path.join(self.work, "prefix")
        subprocess.run(["cmake", "--install", self.win32, "--prefix", prefix], check=True, capture_output=True,
                       timeout=RUN_TIMEOUT)
        installed = os.path.join(prefix, "bin", "twpack.exe")
        self.assertTrue(os.path.exists(os.path.join(prefix, "share", "tarnwell-unpack", "unpack.exe")))
        folder, _ = self.payload()
        setup = os.path.join(self.work, "SETUP.EXE")
        self.assert_ok(self.run_exe("build", "--mode", "silent", "-o", ws.windows_path(setup), ws.windows_path(folder),
                                    exe=installed), "installed twpack.exe build without --stub")
        listing = self.run_native("list", setup)
        self.assert_ok(listing, "native list of the installer")
        self.assertIn(b"run mode silent", listing.stdout)
        with open(setup, "rb") as f, open(os.path.join(self.win32, "unpack.exe"), "rb") as stub:
            stub_bytes = stub.read()
            head = f.read(len(stub_bytes))
        # The installed stub, but for the nine descriptor bytes.
        self.assertEqual(head[:32] + head[41:], stub_bytes[:32] + stub_bytes[41:])

    def test_damaged_archive_fails_naming_the_file(self):
        folder, _ = self.payload()
        archive = os.path.join(self.work, "damaged.arj")
        self.assert_ok(self.run_native("archive", "-o", archive, folder), "native archive")
        data = bytearray(open(archive, "rb").read())
        data[len(data) // 2] ^= 0x55
        with open(archive, "wb") as f:
            f.write(data)
        result = self.run_exe("test", ws.windows_path(archive))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn(b"damaged.arj: ", result.stderr)
        self.assertIn(b"FAILED", result.stdout)

    def test_extract_refuses_names_that_reach_a_device_or_a_stream(self):
        """On Windows "CON" or "nul.txt" is a device and "ab:c" a stream of the
        file "ab": such entries are refused, the others extracted."""
        def block(name, data=b"", content_type=0):
            basic = struct.pack("<8B4I3H", 30, 6, 1, 0, 0x10, 0, content_type, 0, 0, len(data), len(data),
                                zlib.crc32(data), 0, 0x20, 0) + name + b"\0\0"
            return b"\x60\xea" + struct.pack("<H", len(basic)) + basic + struct.pack("<I", zlib.crc32(basic)) + \
                b"\0\0" + data
        names = [b"CON", b"nul.txt", b"ab:c", b"ok.txt"]
        archive = os.path.join(self.work, "devices.arj")
        with open(archive, "wb") as f:
            f.write(block(b"devices.arj", content_type=2) + b"".join(block(n, b"data") for n in names) +
                    b"\x60\xea\0\0")
        out = os.path.join(self.work, "out")
        result = self.run_exe("extract", "-C", ws.windows_path(out), ws.windows_path(archive))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        for name in (b'"CON": refused', b'"nul.txt": refused', b'"ab:c": refused'):
            self.assertIn(name, result.stderr)
        self.assertEqual(os.listdir(out), ["ok.txt"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
