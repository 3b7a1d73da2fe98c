"""Printing uses the program's own print dialog and prints what the page shows: printed to
a file, the page's text is in the PDF."""

import os
import shutil
import subprocess
import time
import unittest

from harness import E2ETest, page, wait_for, xdotool


@unittest.skipUnless(shutil.which("pdftotext"), "no pdftotext here (poppler-utils)")
class Print(E2ETest):
    pages = {"/": page("Printed 打印", "<h1>Sorvane print check</h1><p>第二行 second line</p>")}

    def test_print_to_a_file_writes_the_pages_text(self):
        run = self.start_at("/")
        run.wait_title("Printed 打印")
        target = os.path.join(self.program.home, "printed.pdf")
        run.key("ctrl+p")
        dialog = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^打印$", check=False), 20,
                          what="the print dialog")
        self.shot("engine-print-dialog")
        xdotool("windowactivate", "--sync", dialog.split()[0], check=False)
        # With no printer set up the dialog prints to a PDF file; Alt+F is its file field.
        xdotool("key", "--clearmodifiers", "alt+f")
        time.sleep(0.2)
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", target)
        xdotool("key", "Return")
        wait_for(lambda: os.path.exists(target) and os.path.getsize(target) > 0, 30, what="the printed file")
        time.sleep(0.5)
        text = subprocess.run(["pdftotext", target, "-"], capture_output=True, text=True, timeout=30).stdout
        self.assertIn("Sorvane print check", text)
        self.assertIn("second line", text)
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
