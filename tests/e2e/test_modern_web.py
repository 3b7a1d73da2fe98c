"""What a current engine gives the page: web platform features shipped in 2022-2025
engines are there, an H.264/AAC video plays, and the keyboard works in a field of the page
while the window's own keys still work there."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import E2ETest, page, wait_for, xdotool

# Each entry: a name and a script expression that is true when the feature is there.
FEATURES = [
    ("css-nesting", "(() => { const s = document.createElement('style'); s.textContent = '.n { & .m { color: red } }';"
                    " document.head.appendChild(s); const ok = s.sheet.cssRules[0].cssRules !== undefined"
                    " && s.sheet.cssRules[0].cssRules.length === 1; s.remove(); return ok; })()"),
    ("has-selector", "CSS.supports('selector(:has(a))')"),
    ("container-queries", "CSS.supports('container-type: inline-size')"),
    ("subgrid", "CSS.supports('grid-template-columns: subgrid')"),
    ("text-wrap-balance", "CSS.supports('text-wrap: balance')"),
    ("popover", "HTMLElement.prototype.hasOwnProperty('popover')"),
    ("promise-with-resolvers", "typeof Promise.withResolvers === 'function'"),
    ("object-group-by", "typeof Object.groupBy === 'function'"),
    ("array-to-sorted", "typeof Array.prototype.toSorted === 'function'"),
    ("array-from-async", "typeof Array.fromAsync === 'function'"),
    ("string-is-well-formed", "typeof String.prototype.isWellFormed === 'function'"),
    ("set-union", "typeof Set.prototype.union === 'function'"),
    ("structured-clone", "typeof structuredClone === 'function'"),
]

PROBE = page("Probe", "<script>window.addEventListener('load', () => { const missing = [];"
                      + "".join(f"try {{ if (!({test})) missing.push('{name}'); }} catch (e) {{ missing.push('{name}'); }}"
                                for name, test in FEATURES)
                      + "document.title = missing.length ? 'missing ' + missing.join(' ') : 'all present'; });</script>")

VIDEO_PAGE = page("Video", "<video id='v' src='/clip.mp4' muted autoplay playsinline></video><script>"
                           "const v = document.getElementById('v');"
                           "v.addEventListener('timeupdate', () => { if (v.currentTime > 0.5) document.title = 'playing'; });"
                           "v.addEventListener('error', () => { document.title = 'error ' + (v.error && v.error.code); });"
                           "</script>")

FIELD_PAGE = page("Field", "<textarea style='position:fixed;left:0;top:0;width:100%;height:100%'"
                           " oninput=\"document.title = 'typed ' + this.value\"></textarea>")


def make_clip():
    """Three seconds of H.264 video with AAC sound in an MP4 file, made here."""
    folder = tempfile.mkdtemp(prefix="sorvane-clip-")
    path = os.path.join(folder, "clip.mp4")
    subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "3",
                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart", path],
                   check=True, timeout=120)
    with open(path, "rb") as f:
        data = f.read()
    shutil.rmtree(folder)
    return data


class ModernWeb(E2ETest):
    pages = {"/probe": PROBE, "/video": VIDEO_PAGE, "/field": FIELD_PAGE}

    def test_recent_web_platform_features_are_present(self):
        run = self.start_at("/probe")
        wait_for(lambda: run.title().startswith(("all present", "missing")), 30, what="the probe's answer")
        self.assertEqual(run.title(), "all present")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    @unittest.skipUnless(shutil.which("ffmpeg"), "no ffmpeg here to make the video")
    def test_an_h264_aac_video_plays(self):
        self.server.pages["/clip.mp4"] = (make_clip(), "video/mp4")
        run = self.start_at("/video")
        wait_for(lambda: run.title() in ("playing",) or run.title().startswith("error"), 40,
                 what=f"the video to play (caption {run.title()!r})")
        self.assertEqual(run.title(), "playing")
        self.shot("engine-video")
        run.key("ctrl+q")
        self.assertEqual(run.wait_exit(), 0)

    def test_a_field_of_the_page_takes_keys_and_the_windows_keys_still_work_there(self):
        run = self.start_at("/field")
        run.wait_title("Field")
        run.click_page()
        xdotool("type", "--delay", 50, "abc")
        run.wait_title("typed abc")
        # F5 loads the page again, with the focus still in the page.
        loads = self.server.paths().count("/field")
        xdotool("key", "F5")
        wait_for(lambda: self.server.paths().count("/field") > loads, 20, what="F5 to load the page again")
        run.wait_title("Field")
        run.click_page()
        xdotool("key", "ctrl+q")
        self.assertEqual(run.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
