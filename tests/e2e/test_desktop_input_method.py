"""Chinese typed through an input method (fcitx5, pinyin) reaches the address box, the
input boxes and a field of the page as committed text, and is kept as such."""

import os
import unittest

from harness import ADDRESS_BOX, E2ETest, Fcitx, HISTORY, fcitx_missing, page, wait_for, xdotool


@unittest.skipIf(fcitx_missing(), f"no input method here: {fcitx_missing()}")
class PinyinInput(E2ETest):
    pages = {
        "/": page("输入法 Input"),
        # A field over the whole page; its text is shown in the caption, where the test can read it.
        "/field": page("字段 Field", '<input autofocus style="position:fixed;inset:0;width:100%;font-size:40px" oninput="document.title = \'=\' + this.value">'),
    }

    def setUp(self):
        super().setUp()
        self.fcitx = Fcitx(os.path.join(self.program.root, "fcitx-home"))
        self.addCleanup(self.fcitx.close)

    def type_pinyin(self, run, field, letters, refocus, committed):
        """Once the field of that accessible name has the focus, types the letters into it with
        pinyin on, takes the first candidate and waits until the field holds `committed`."""
        def field_node():
            return [n for n in run.controls() if n["name"] == field and n["text"] is not None]
        wait_for(lambda: [n for n in field_node() if n["focused"]], 10, what=f"the focus in {field}")
        self.fcitx.activate(refocus)
        xdotool("type", "--delay", 80, letters)
        xdotool("key", "space")  # the first candidate
        wait_for(lambda: [n for n in field_node() if n["text"] == committed], 10,
                 what=f"{field} to hold {committed} (it holds {[n['text'] for n in field_node()]})")

    def test_pinyin_commits_chinese_into_the_address_box_and_the_home_page_box(self):
        run = self.start_at("/", accessible=self.fcitx.accessibility or False, **self.fcitx.env())
        run.wait_title("输入法 Input")

        # The address box: its text goes into the history when the Go action runs.
        def focus_address_box_again():  # a focus change the input method hears: away to the page and back
            run.click_page()
            run.focus_address_box()
        run.focus_address_box()
        self.type_pinyin(run, ADDRESS_BOX, "nihao", focus_address_box_again, "你好")
        self.shot("input-method-address-box")
        xdotool("key", "Return")

        # An input box: 设置(G) > 主页(H).
        run.open_menu("alt+g", "h")
        box = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "主页设置：", check=False), 10,
                       what="the home page box")
        xdotool("windowactivate", "--sync", box.split()[0], check=False)

        def focus_field_again():  # round the box's field, its OK and Cancel buttons; Tab selects the text
            xdotool("key", "Tab", "Tab", "Tab")
        self.type_pinyin(run, "请输入你的主页地址！", "zhongwen", focus_field_again, "中文")
        xdotool("key", "Return")
        wait_for(lambda: self.program.settings().get("zy") == "中文", 10,
                 what=f"the home page 中文 (now {self.program.settings().get('zy')!r})")

        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)
        history = (self.program.read(HISTORY) or b"").decode("gb18030").split("\r\n")
        self.assertEqual(history[0], "你好", history)

    def test_pinyin_commits_chinese_into_a_field_of_the_page(self):
        run = self.start_at("/field", accessible=self.fcitx.accessibility or False, **self.fcitx.env())
        run.wait_title("字段 Field")

        def focus_field():  # away to the address box and back into the page's field
            run.focus_address_box()
            run.click_page()
        run.click_page()
        self.fcitx.activate(focus_field)
        xdotool("type", "--delay", 80, "zhongwen")
        xdotool("key", "space")  # the first candidate
        wait_for(lambda: run.title() == "=中文", 10, what=f"the field to hold 中文 (the caption is {run.title()!r})")
        self.shot("input-method-page-field")

        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
