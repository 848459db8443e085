#!/usr/bin/env python3
"""The layering check passes on a tidy tree and names a planted back include."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layering.py")
LAYERS = """libraries: platform model render widgets tourdb mainwindow
mainwindow: frame view app
"""


def make_tree(root, files):
    with open(os.path.join(root, "layers.txt"), "w") as f:
        f.write(LAYERS)
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)


def run_check(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout


class LayeringCheck(unittest.TestCase):
    TIDY = {
        "platform/codec.h": "#pragma once\n",
        "model/record.h": '#include "platform/codec.h"\n',
        "render/chart.h": '#include "model/record.h"\n',
        "widgets/spin_box.h": '#include "render/chart.h"\n',
        "tourdb/page.cpp": '#include "widgets/spin_box.h"\n',
        "tests/widgets/test_spin_box.cpp": '#include "widgets/spin_box.h"\n#include "model/record.h"\n',
        "mainwindow/frame/form.h": '#include "render/chart.h"\n',
        "mainwindow/view/zoom.cpp": '#include "mainwindow/frame/form.h"\n',
        "mainwindow/app/main.cpp": '#include "mainwindow/view/zoom.h"\n#include "mainwindow/frame/form.h"\n',
        "tests/mainwindow/test_app.cpp": '#include "mainwindow/app/main.h"\n',
    }

    def check_with(self, planted):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**self.TIDY, **planted})
            return run_check(root)

    def test_tidy_tree_passes(self):
        self.assertEqual(self.check_with({}), (0, ""))

    def test_back_includes_are_named_with_file_and_line(self):
        cases = [
            ("model/record.cpp", '#include <QString>\n#include "render/chart.h"\n', "model/record.cpp:2",
             "no window and no painter"),
            ("platform/codec.cpp", '#include "model/record.h"\n', "platform/codec.cpp:1", "nothing of the model"),
            ("render/axis.cpp", '#include "mainwindow/frame/form.h"\n', "render/axis.cpp:1", "a library above it"),
            ("model/date_typing.cpp", '#include "widgets/spin_box.h"\n', "model/date_typing.cpp:1",
             "no window and no painter"),
            ("widgets/gauge.cpp", '#include "widgets/spin_box.h"\n#include "tourdb/page.h"\n', "widgets/gauge.cpp:2",
             "widgets/ may not include tourdb/"),
            ("tests/widgets/test_gauge.cpp", '#include "tourdb/page.h"\n', "tests/widgets/test_gauge.cpp:1",
             "widgets/ may not include tourdb/"),
            ("mainwindow/frame/bar.cpp", '#include "mainwindow/view/zoom.h"\n', "mainwindow/frame/bar.cpp:1",
             "a room above it"),
            ("mainwindow/view/wheel.cpp", '#include "mainwindow/app/main.h"\n', "mainwindow/view/wheel.cpp:1",
             "outside mainwindow/app/"),
            ("mainwindow/loose.cpp", '#include "render/chart.h"\n#include "mainwindow/frame/form.h"\n',
             "mainwindow/loose.cpp:2", "outside its rooms"),
        ]
        for path, text, where, why in cases:
            with self.subTest(path=path):
                code, out = self.check_with({path: text})
                self.assertEqual(code, 1)
                self.assertIn(where, out)
                self.assertIn(why, out)
                self.assertEqual(len(out.strip().splitlines()), 1, out)


if __name__ == "__main__":
    unittest.main()
