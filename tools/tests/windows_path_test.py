#!/usr/bin/env python3
"""The Windows paths that tools/windows-path gives the Windows program for Unix paths, on a wine
prefix's drives made for the test (C: its drive_c, D: a folder of the test's, Z: the root, as
wine makes Z:): whole at every length, on the drive whose folder holds the path deepest. Set
WINDOWS_PATH to try another converter of the same interface."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # the source tree stays as checked out
HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.environ.get("WINDOWS_PATH") or os.path.join(HERE, "..", "windows-path")


class WindowsPathTest(unittest.TestCase):
    def setUp(self):
        self.folder = os.path.realpath(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, self.folder)
        self.prefix = os.path.join(self.folder, "prefix")
        devices = os.path.join(self.prefix, "dosdevices")
        os.makedirs(os.path.join(self.prefix, "drive_c"))
        os.makedirs(os.path.join(self.folder, "data"))
        os.makedirs(devices)
        os.symlink("../drive_c", os.path.join(devices, "c:"))
        os.symlink(os.path.join(self.folder, "data"), os.path.join(devices, "d:"))
        os.symlink("/", os.path.join(devices, "z:"))
        os.symlink("/dev/null", os.path.join(devices, "com1"))  # a device, no drive

    def convert(self, *paths):
        return subprocess.run([TOOL] + list(paths), env=dict(os.environ, WINEPREFIX=self.prefix),
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def deep(self, under, length, windows_prefix):
        """A Unix path below the folder under whose Windows path (under's is windows_prefix) is
        length characters long: folders of at most 100-character names, then plate.krx."""
        name = "plate.krx"
        room = length - len(windows_prefix) - 1 - len(name)  # a backslash before each name
        names = []
        while room > 0:
            size = min(100, room - 1)
            if room - size - 1 == 1:  # no room would be left for a name after a backslash
                size -= 1
            names.append(chr(ord("a") + len(names) % 26) * size)
            room -= size + 1
        self.assertEqual(room, 0)
        return os.path.join(under, *names, name)

    def test_every_length_comes_out_whole_on_its_drive(self):
        drive_c = os.path.join(self.prefix, "drive_c")
        data = os.path.join(self.folder, "data")
        on_z = "Z:" + self.folder.replace("/", "\\") + "\\z"
        cases = [
            # the Unix folder under which the path lies, its Windows path, the path's length
            (drive_c, "C:", 40),
            (drive_c, "C:", 274),
            (data, "D:", 262),  # the deepest drive, though Z: holds it too
            (os.path.join(self.folder, "z"), on_z, 224),
            (os.path.join(self.folder, "z"), on_z, 259),
            (os.path.join(self.folder, "z"), on_z, 260),
            (os.path.join(self.folder, "z"), on_z, 262),
            (os.path.join(self.folder, "z"), on_z, 408),
        ]
        for under, windows_prefix, length in cases:
            with self.subTest(drive=windows_prefix[0], length=length):
                path = self.deep(under, length, windows_prefix)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "wb").close()
                expected = windows_prefix + path[len(under):].replace("/", "\\")
                self.assertEqual(len(expected), length)
                converted = self.convert(path)
                self.assertEqual(converted.returncode, 0, converted.stderr)
                self.assertEqual(converted.stdout, expected + "\n")

    def test_drive_roots_and_several_paths_in_their_order(self):
        converted = self.convert("/", os.path.join(self.prefix, "drive_c"),
                                 os.path.join(self.folder, "data", "x.krx"))
        self.assertEqual(converted.returncode, 0, converted.stderr)
        self.assertEqual(converted.stdout.splitlines(), ["Z:\\", "C:\\", "D:\\x.krx"])

    def test_a_name_no_windows_name_can_hold_is_said_and_fails(self):
        path = os.path.join(self.folder, "a:b", "plate.krx")
        converted = self.convert(path, "/")
        self.assertEqual(converted.returncode, 1)
        self.assertEqual(converted.stdout, "Z:\\\n")
        self.assertIn(path, converted.stderr)


if __name__ == "__main__":
    unittest.main()
