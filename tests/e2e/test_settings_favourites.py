"""Text size and favourites, through the menus, across a restart, in the real engine."""

import os
import unittest

from harness import E2ETest, FAVOURITES, SETTINGS, page, wait_for, xdotool

# Reports how tall the page's text is drawn, in the screen's pixels, when it loads and every
# half second: the engine may grow the whole page (Qt WebEngine) or its text alone (WebKitGTK).
REPORT = ("<script>function r(){var p=document.getElementById('t');"
          "fetch('/size?px='+(p.getBoundingClientRect().height*window.devicePixelRatio).toFixed(2))}"
          "addEventListener('load',function(){r();setInterval(r,500)})</script>"
          "<p id='t' style='font-size:20px;margin:0'>文字 text</p>")


class TextSize(E2ETest):
    pages = {"/": page("字体 Size", REPORT)}

    def sizes(self):
        return [float(p.split("px=", 1)[1]) for p in self.server.paths() if p.startswith("/size?")]

    def test_larger_text_is_stored_and_grows_the_page(self):
        run = self.start_at("/")
        wait_for(lambda: self.sizes(), 30, what="the page's first report")
        normal = self.sizes()[-1]
        self.assertEqual(self.program.settings().get("zt"), "2")
        # 设置(&G) > 字体(&T) > 大: the fourth of the five items.
        run.open_menu("alt+g", "t")
        run.wait_menus(2)
        xdotool("key", "Down", "Down", "Down", "Return")
        wait_for(lambda: self.program.settings().get("zt") == "3", 10, what='"zt" = "3"')
        wait_for(lambda: self.sizes()[-1] > 1.1 * normal, 10, what=f"the text to grow from {normal}")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

        # The next start opens the page at that size.
        self.server.requests.clear()
        again = self.program.start()
        wait_for(lambda: any(size > 1.1 * normal for size in self.sizes()), 30,
                 what="the text at the larger size after the restart")
        again.key("ctrl+q")
        self.assertEqual(again.wait_exit(), 0)


class Favourites(E2ETest):
    pages = {"/": page("起点 Start"), "/kept": page("Kept page 收藏的页面")}

    def test_add_close_start_again_and_open(self):
        run = self.start_at("/kept")
        run.wait_title("Kept page 收藏的页面")
        # 收藏(&A) > 添加到收藏夹(&A), then the name box: its own text is the page title.
        run.open_menu("alt+a", "a")
        wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "添加到收藏夹：", check=False), 10,
                 what="the name box")
        self.shot("favourites-name-box")
        xdotool("key", "Return")
        path = os.path.join(self.program.path(FAVOURITES), "Kept page 收藏的页面.url")
        wait_for(lambda: os.path.exists(path), 10, what="the favourite's file")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), b"[InternetShortcut]\r\nURL=" + self.server.url("/kept").encode())
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

        # Start again on another page; the panel lists the favourite and a double-click opens it.
        self.program.write(SETTINGS, f"[SZ]\r\nzy={self.server.url('/')}\r\n")
        self.server.requests.clear()
        again = self.program.start()
        again.wait_title("起点 Start")
        row = again.rows()[0]
        self.assertEqual(row["name"], "Kept page 收藏的页面")
        again.click_node(row, double=True)
        self.server.wait_request("/kept")
        again.wait_title("Kept page 收藏的页面")
        self.shot("favourites-opened")
        again.key("ctrl+q")
        self.assertEqual(again.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
