"""What a page can ask of the engine: script dialogs, a file to upload, a permission, full
screen, a window of its own (only at a click); what the user asks of the page: its context menu, find in page
and drags onto the address box; and a page whose process died."""

import os
import signal
import stat
import time
import unittest

from harness import ADDRESS_BOX, PAGE, E2ETest, move_pointer, retry, wait_for, xdotool
from engine.sites import Site, find_window, html, keys, type_text, wait_gone, wait_window

SCRIPT = "来自网页的消息"
FILL = "position:fixed;left:0;top:0;width:100%;height:100%;font-size:40px"
FULL_SCREEN = """<button id=b style='{fill}'>full screen</button><script>
b.onclick = () => document.documentElement.requestFullscreen();
document.onfullscreenchange = () => document.title = document.fullscreenElement ? 'in' : 'out';
</script>""".format(fill=FILL)
ASK = """<button id=b style='{fill}'>notify</button><script>
let asked = 0;
b.onclick = () => Notification.requestPermission().then(r => document.title = r + ' ' + (++asked));
</script>""".format(fill=FILL)
UPLOAD = ("<input type=file id=f style='{fill}' onchange=\"document.title = 'chosen ' + f.files[0].name + ' '"
          " + f.files[0].size\">").format(fill=FILL)
# A link over the page's top half; under it, an address as selected text that fills the rest.
DRAG = """<a href='/dragged-link' style='position:fixed;left:0;top:0;width:100%;height:50%;font-size:40px'>a link 链接</a>
<p id=p style='position:fixed;left:0;top:50%;width:100%;height:50%;margin:0;font-size:64px;line-height:1;
word-break:break-all'></p><script>p.textContent = location.origin + '/dragged-text'; getSelection().selectAllChildren(p)</script>"""
TEXT = "<p style='font-size:30px'>apple banana apple cherry apple</p><div style='height:2000px'></div>"


def renderers(pid):
    """The engine's page processes under the program's process: Qt WebEngine forks them from
    its zygote, whose command line they keep; WebKitGTK starts WebKitWebProcess, in
    bubblewrap's sandbox where it runs."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    command = f.read()
            except OSError:
                continue
            children.setdefault(parent, []).append((int(entry), command))
    # Without the sandbox there is no zygote and the page processes say what they are.
    found, waiting = [], [(pid, False)]
    while waiting:
        parent, under_zygote = waiting.pop()
        for child, command in children.get(parent, []):
            zygote = b"--type=zygote" in command
            webkit = os.path.basename(command.split(b"\0", 1)[0]).startswith(b"WebKitWebProcess")
            if (zygote and under_zygote) or b"--type=renderer" in command or webkit:
                found.append(child)
            waiting.append((child, zygote))
    return found


class PageRequests(E2ETest):
    def setUp(self):
        super().setUp()
        self.site = Site({
            "/": html("Start"),
            "/alert": html("Alert", "<script>alert('Hello <b>not bold</b> 你好'); document.title = 'after alert'</script>"),
            "/confirm": html("Confirm", "<script>document.title = 'confirm ' + confirm('Sure? 确定吗')</script>"),
            "/prompt": html("Prompt", "<script>document.title = 'prompt ' + prompt('Name? 名字', 'default')</script>"),
            "/full": html("Full", FULL_SCREEN),
            "/ask": html("Ask", ASK),
            "/upload": html("Upload", UPLOAD),
            "/text": html("Text", TEXT),
            "/links": html("Links", f"<a href='/linked' style='{FILL}'>a link 链接</a>"),
            "/linked": html("Linked"),
            "/drag": html("Drag", DRAG),
            "/dragged-link": html("Dragged link"),
            "/dragged-text": html("Dragged text"),
            "/opener": html("Opener", "<script>for (let i = 0; i < 5; ++i) window.open('/elsewhere')</script>"),
            "/blank": html("Blank", f"<a href='/elsewhere' target=_blank style='{FILL}'>a new window 新窗口</a>"),
            "/elsewhere": html("Elsewhere"),
        })
        self.addCleanup(self.site.close)
        self.program.write("浏览器.ini", f"[SZ]\r\nzy={self.site.url('/')}\r\n")

    def start(self, **env):
        run = self.program.start(**env)
        run.wait_title("Start")
        return run

    def open(self, run, path, title):
        run.type_address(self.site.url(path))
        run.wait_title(title)

    def click_page_until(self, run, done, what, button=1):
        """Clicks the page until `done` gives something: a click while the engine is still
        setting up a new document's view is lost, as it would be for a user."""
        return retry(lambda: run.click_page(button=button), done, 15, what=what)

    def context_menu(self, run):
        """Right-clicks the page until its menu shows."""
        before = set(run.windows())
        return self.click_page_until(run, lambda: set(run.windows()) - before, "the context menu", button=3)

    def test_script_dialogs(self):
        run = self.start()
        run.type_address(self.site.url("/alert"))
        wait_window(run, SCRIPT)
        self.shot("engine-script-alert")
        keys("Return")
        run.wait_title("after alert")

        for answer, expected in (("Return", "confirm true"), ("Escape", "confirm false")):
            run.type_address(self.site.url("/confirm"))
            wait_window(run, SCRIPT)
            if answer == "Return":
                self.shot("engine-script-confirm")
            keys(answer)
            run.wait_title(expected)

        run.type_address(self.site.url("/prompt"))
        wait_window(run, SCRIPT)
        self.shot("engine-script-prompt")
        keys("ctrl+a")
        type_text("typed words")
        keys("Return")
        run.wait_title("prompt typed words")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_file_to_upload_is_chosen_in_a_dialog(self):
        chosen = os.path.join(self.program.home, "upload me.txt")
        with open(chosen, "wb") as f:
            f.write(b"12345")
        run = self.start()
        self.open(run, "/upload", "Upload")
        self.click_page_until(run, lambda: find_window(run, "选择要上传的文件"), "the file chooser")
        wait_window(run, "选择要上传的文件")
        self.shot("engine-upload-chooser")
        type_text(chosen)
        keys("Return")
        run.wait_title("chosen upload me.txt 5")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_permission_is_asked_and_denied_by_default(self):
        run = self.start()
        self.open(run, "/ask", "Ask")
        self.click_page_until(run, lambda: find_window(run, "权限请求"), "the permission's question")
        wait_window(run, "权限请求")
        self.shot("engine-permission")
        keys("Return")
        run.wait_title("denied 1")
        # The answer holds for the site during this run.
        run.click_page()
        run.wait_title("denied 2")
        self.assertEqual(find_window(run, "权限请求"), [])
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_full_screen_shows_the_page_alone_and_esc_leaves_it(self):
        run = self.start()
        self.open(run, "/full", "Full")
        for turn in range(2):
            self.click_page_until(run, lambda: find_window(run, "全屏"), "full screen")
            window = wait_window(run, "全屏")
            run.wait_title("in")
            self.assertEqual(run.geometry(window), (0, 0, 1280, 800))
            if turn == 0:
                self.shot("engine-full-screen")
            keys("Escape")
            wait_gone(run, "全屏")
            run.wait_title("out")
            # The view is back in its place and takes clicks again.
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def stand_in_browser(self):
        """The desktop's browser, a stand-in of ours that notes what it is asked to open, and
        the environment that makes it the one the program starts."""
        tools = os.path.join(self.program.root, "tools")
        os.makedirs(tools)
        opened = os.path.join(self.program.root, "opened.txt")
        opener = os.path.join(tools, "xdg-open")
        with open(opener, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{opened}'\n")
        os.chmod(opener, stat.S_IRWXU)
        return opened, {"PATH": tools + os.pathsep + os.environ["PATH"]}

    def test_a_page_opens_no_window_by_itself(self):
        opened, env = self.stand_in_browser()
        run = self.start(**env)
        windows = set(run.windows())
        self.open(run, "/opener", "Opener")
        # Nothing comes of the five windows the page asked for while it loaded: there is no
        # event to wait for, so the page gets time to ask again.
        time.sleep(3)
        self.assertFalse(os.path.exists(opened), "the desktop's browser was started")
        self.assertNotIn("/elsewhere", self.site.paths())
        self.assertEqual(set(run.windows()), windows)
        self.assertEqual(run.title(), "Opener")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_a_link_to_a_new_window_clicked_opens_once(self):
        opened, env = self.stand_in_browser()
        run = self.start(**env)
        self.open(run, "/blank", "Blank")
        run.click_page()
        # The address on the status bar goes into this window.
        run.wait_title("Elsewhere")
        # And it opens nowhere else: a second load or the desktop's browser would follow at once.
        time.sleep(2)
        self.assertEqual(self.site.paths().count("/elsewhere"), 1)
        self.assertFalse(os.path.exists(opened), "the desktop's browser was started")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_context_menu_copies_a_link_address(self):
        run = self.start()
        self.open(run, "/links", "Links")
        menu = self.context_menu(run)
        self.shot("engine-context-menu-link")
        keys("l")  # 复制链接地址(&L)
        wait_for(lambda: not (set(run.windows()) & menu), 10, what="the menu to close")
        run.focus_address_box()
        keys("ctrl+v", "Return")
        self.site.wait_request("/linked")
        run.wait_title("Linked")
        self.context_menu(run)
        self.shot("engine-context-menu-page")
        keys("b")  # 后退(&B)
        run.wait_title("Links")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_a_link_dragged_onto_the_address_box_is_gone_to_and_page_text_is_not(self):
        run = self.start()

        def drag(height):
            """From the page's middle column at that fraction of its height to the address box,
            in steps, as a hand would."""
            start = run.point(run.control(PAGE), (0.5, height))
            end = run.point(run.control(ADDRESS_BOX, {"text", "entry", "combo box"}))
            run.activate()
            move_pointer(*start)
            xdotool("mousedown", 1)
            # A hand's pace: the drag starts, and the address box takes it, only on motion that
            # comes over time; nothing the test can see marks either.
            for step in range(1, 11):
                xdotool("mousemove", start[0] + (end[0] - start[0]) * step // 10,
                        start[1] + (end[1] - start[1]) * step // 10)
                time.sleep(0.1)
            time.sleep(0.3)
            xdotool("mouseup", 1)

        self.open(run, "/drag", "Drag")
        drag(0.75)  # selected text comes with its HTML, which the box does not take
        drag(0.25)  # the link
        self.site.wait_request("/dragged-link")
        run.wait_title("Dragged link")
        self.assertNotIn("/dragged-text", self.site.paths())
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_find_bar_takes_esc_and_gives_the_page_back(self):
        run = self.start()
        self.open(run, "/text", "Text")
        run.click_page()
        keys("ctrl+f")
        run.control("关闭", "push button")  # the bar's close button shows
        type_text("apple")
        keys("Return")
        # The bar counts the three matches.
        wait_for(lambda: [n for n in run.controls() if n["role"] == "label" and n["name"].endswith("共 3 个")], 20,
                 what="the find bar's count")
        self.shot("engine-find-bar")
        keys("Escape")
        wait_for(lambda: not [n for n in run.controls() if n["name"] == "关闭" and n["showing"]], 20,
                 what="the find bar to close")
        # Esc closed the bar, not the window.
        self.assertIsNone(run.process.poll())
        self.assertEqual(run.title(), "Text")
        self.shot("engine-find-closed")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_a_page_whose_process_died_can_be_loaded_again(self):
        run = self.start()
        self.open(run, "/text", "Text")
        killed = renderers(run.process.pid)
        self.assertTrue(killed)
        for pid in killed:
            os.kill(pid, signal.SIGKILL)
        wait_window(run, "网页出错")
        self.shot("engine-page-crashed")
        loads = self.site.paths().count("/text")
        keys("Return")
        wait_for(lambda: self.site.paths().count("/text") > loads, 30, what="the page to load again")
        run.wait_title("Text")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
