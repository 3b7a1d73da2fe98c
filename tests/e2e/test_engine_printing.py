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
        before = set(os.listdir(self.program.home))
        run.key("ctrl+p")
        dialog = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^打印$", check=False), 20,
                          what="the print dialog")
        self.shot("engine-print-dialog")
        xdotool("windowactivate", "--sync", dialog.split()[0], check=False)
        # With no printer set up the dialog prints to a PDF file in the home folder.
        xdotool("key", "--clearmodifiers", "Return")

        def printed_text():
            """The text of the PDF the print wrote, once it is there whole."""
            for name in os.listdir(self.program.home):
                if name.endswith(".pdf") and name not in before:
                    result = subprocess.run(["pdftotext", os.path.join(self.program.home, name), "-"],
                                            capture_output=True, text=True, timeout=30)
                    if result.returncode == 0 and result.stdout.strip():
                        return result.stdout
            return None
        text = wait_for(printed_text, 30, what="the printed file")
        self.assertIn("Sorvane print check", text)
        self.assertIn("second line", text)
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
