"""The browser as the desktop's web browser: an address or a file handed on the command
line is its first page, and with its desktop entry as the default browser in a fresh HOME,
xdg-open and a page's new window open in it."""

import os
import signal
import stat
import subprocess
import unittest

from harness import E2ETest, SETTINGS, Run, make_default_browser, page, processes_of, retry, start_command, wait_for


class DefaultBrowser(E2ETest):
    pages = {
        "/home": page("Home 主页"),
        "/given": page("Given 给定的页面"),
        "/given?a=1&b=%E4%BA%8C": page("Given 给定的页面"),
        # A button over the whole page that opens a window: a click asks for one (a page asking by
        # itself gets none), and no link's address is on the status bar to keep it in this window.
        "/opener": page("Opener", "<button onclick=\"window.open('/elsewhere')\" style='position:fixed;left:0;"
                        "top:0;width:100%;height:100%'>open</button>"),
        "/elsewhere": page("Elsewhere 别处"),
    }

    def setUp(self):
        super().setUp()
        self.settings = f"[SZ]\r\nzy={self.server.url('/home')}\r\n"
        self.program.write(SETTINGS, self.settings)
        # Instances started by xdg-open or by another instance are no runs of the harness.
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in processes_of(self.program.exe)])

    def quit(self, run):
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_an_address_on_the_command_line_is_the_first_page(self):
        run = start_command(self.program, [self.program.exe, self.server.url("/given?a=1&b=二")])
        self.server.wait_request("/given?a=1&b=%E4%BA%8C")
        run.wait_title("Given 给定的页面")
        self.assertNotIn("/home", self.server.paths())
        self.quit(run)
        self.assertNotIn("/home", self.server.paths())
        # The home page setting is left as it was.
        self.assertEqual(self.program.settings()["zy"], self.server.url("/home"))

    def test_a_local_file_on_the_command_line_is_shown(self):
        # The program is started in program.root: a relative name is taken from there.
        name = "本地 page #1.html"
        with open(os.path.join(self.program.root, name), "w", encoding="utf-8") as f:
            f.write(page("Local file 本地文件"))
        for argument in (name, os.path.join(self.program.root, name)):
            with self.subTest(argument=argument):
                run = start_command(self.program, [self.program.exe, argument])
                run.wait_title("Local file 本地文件")
                self.quit(run)
        self.assertNotIn("/home", self.server.paths())

    def test_anything_but_one_address_opens_the_home_page(self):
        for arguments in (["--foo"], [self.server.url("/given"), self.server.url("/given")]):
            with self.subTest(arguments=arguments):
                self.server.requests.clear()
                run = start_command(self.program, [self.program.exe, *arguments])
                self.server.wait_request("/home")
                run.wait_title("Home 主页")
                self.quit(run)
                self.assertNotIn("/given", self.server.paths())

    def test_xdg_open_opens_the_address_in_our_window_when_we_are_the_default_browser(self):
        env = make_default_browser(self.program)
        opener = subprocess.Popen(["xdg-open", self.server.url("/given")], env=env, cwd=self.program.root,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.addCleanup(lambda: opener.poll() is None and opener.kill())
        self.server.wait_request("/given", timeout=60)
        pid = wait_for(lambda: processes_of(self.program.exe), 20, what="our program")[0]
        run = Run.attach(self.program, pid, None)
        run.wait_title("Given 给定的页面")
        self.assertNotIn("/home", self.server.paths())
        self.quit_attached(run, pid)

    def test_a_pages_new_window_opens_in_a_new_instance_when_we_are_the_default_browser(self):
        env = make_default_browser(self.program)
        # Asking the desktop would go round through it: it must not be asked.
        tools = os.path.join(self.program.root, "tools")
        os.makedirs(tools)
        asked = os.path.join(self.program.root, "asked.txt")
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{asked}'\n")
        os.chmod(os.path.join(tools, "xdg-open"), stat.S_IRWXU)
        env["PATH"] = tools + os.pathsep + env["PATH"]
        first = start_command(self.program, [self.program.exe, self.server.url("/opener")], **env)
        first.wait_title("Opener")
        retry(first.click_page, lambda: "/elsewhere" in self.server.paths(), 30, every=10, what="a click to open the window")
        pids = wait_for(lambda: [p for p in processes_of(self.program.exe) if p != first.process.pid], 20,
                        what="a second instance")
        second = Run.attach(self.program, pids[0], None)
        second.wait_title("Elsewhere 别处")
        self.assertEqual(first.title(), "Opener")
        self.assertFalse(os.path.exists(asked))
        self.assertEqual(self.server.paths().count("/elsewhere"), 1)
        self.quit_attached(second, pids[0])
        self.quit(first)

    def quit_attached(self, run, pid):
        """Quits an instance the test did not start itself, and waits until it has ended."""
        def ended():
            try:
                with open(f"/proc/{pid}/stat") as f:
                    return f.read().rsplit(")", 1)[1].split()[0] == "Z"
            except FileNotFoundError:
                return True
        run.key("ctrl+q")
        wait_for(ended, 30, what="the program to end")


if __name__ == "__main__":
    unittest.main()
