#!/usr/bin/env python3
"""Start-up of the browser against the floor (a bare Qt WebEngine program), interleaved.

Serves local pages from 127.0.0.1: the light one (about 50 KB of Chinese and English text,
a style sheet, a few PNG images) and, with --page heavy or both, a portal's front page
(about 300 KB of HTML, mostly links, lists and a few tables, 30 images, four style sheets,
scripts that build menus, tabs and a table and fetch a list from the server); each names a
script that calls back to the server on the window's load event. Each round starts every
program, for each page, in a fresh folder with a fresh HOME and XDG_RUNTIME_DIR ("first
start"), then once more in the same folder and HOME ("second start", its files present),
alternating the programs in an order drawn per round, and measures for each start:

  start-up    time.monotonic() just before the process is started to the arrival of the
              page's load callback at the server
  request     start to the arrival of the request for the page itself
  nav->load   performance.now() at the load event: the engine's navigation start to load
  CPU to load user + system CPU time of the whole tree from start to the load callback, and
              of the first process's main thread alone: the work, which a busy machine
              changes far less than it changes the times
  PSS         proportional set size of the whole process tree, settle seconds after the load,
              and of the first process (the browser process) alone; and the tree's PSS of
              dirty pages (heap, relocated library data, shared memory), which unlike the
              clean library pages does not shrink when other programs map the same libraries
              (the run tells how many processes outside it map each engine's library)
  idle CPU    time on the CPU of every thread of the tree during those settle seconds
  frames      with --frames: the buffer swaps (whole-window compositions) of the tree up to
              the load callback, and during the settle seconds (idle frames)

With --peers, the other browsers of Debian's archive that are installed (surf, Epiphany,
Falkon, Chromium) are started the same way in the same rounds, each with the address on its
command line and kept from the network beyond 127.0.0.1 and from first-run questions; one
that is not installed is named and skipped. --env runs one of the programs once more with
more environment, as a program of its own.

Prints, for each page, medians and the ratios of each program to the floor (the median of
the per-round ratios, so that both sides of a ratio ran under the same load), the start-up
as a ratio to the bare WebKitGTK view as well, and our default build's goals: start-up at
most 0.90 of the bare WebKitGTK view's on first start and ahead of every other browser, PSS
at most 0.80 of the floor's, idle CPU no more than the floor's. Runs under an X server
(xvfb-run) and starts openbox itself; run it where only loopback is up (unshare -n).
Python standard library only.
"""

import argparse
import copy
import http.server
import json
import os
import random
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SETTINGS = "浏览器.ini"
CLOCK_TICK = os.sysconf("SC_CLK_TCK")

# ---------------------------------------------------------------------------------------
# The page


def png(width, height, seed):
    """A small RGB picture: gradients and stripes, so that it neither compresses to nothing
    nor weighs much."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            stripe = 40 if ((x + y * seed) // 9) % 2 else 0
            rows += bytes(((x * 255 // width + seed * 37) % 256,
                           (y * 255 // height + stripe) % 256,
                           ((x ^ y) * seed + 90) % 256))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


CHINESE = [
    "今天的天气很好，我们一起去公园散步，看看湖边新开的花。",
    "这个城市的交通越来越方便，地铁已经通到了郊区的每一个镇子。",
    "学习一门新的语言需要耐心，每天坚持读一点书，写一点字。",
    "他在图书馆里找到了一本很旧的地图，上面画着早已消失的街道。",
    "网络让远方的朋友变得很近，也让身边的人有时显得很远。",
    "秋天的时候，山上的树叶变成红色和黄色，游客从各地赶来。",
    "新闻报道说，明年的春节假期会比往年多出两天。",
    "老师提醒大家，考试之前一定要好好休息，不要熬夜。",
]
ENGLISH = [
    "The quick brown fox jumps over the lazy dog while the city wakes up.",
    "Local markets open early, and the smell of fresh bread fills the narrow streets.",
    "Researchers published a new report on energy use in large office buildings.",
    "A short walk along the river is the best way to see the old bridges.",
    "The library extended its opening hours for students during the exam season.",
    "Engineers tested the new trains on the line for three weeks before opening.",
]


def page_html(images, size=50_000):
    """About size bytes of UTF-8 HTML: headings, paragraphs in both languages, a list, a
    table and the images spread between them."""
    rng = random.Random(7)
    parts = ["<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">",
             "<title>本地测试页面 Local test page</title>",
             "<link rel=\"stylesheet\" href=\"/style.css\"><script src=\"/app.js\" defer></script>",
             "</head><body><header><h1>每日新闻 Daily News</h1><nav>",
             " | ".join(f"<a href=\"/section/{n}\">栏目 {n}</a>" for n in range(1, 9)),
             "</nav></header><main>"]
    section = 0
    while sum(len(p.encode()) for p in parts) < size - 2000:
        section += 1
        parts.append(f"<section><h2>第{section}部分 Section {section}</h2>")
        if section <= images:
            parts.append(f"<img src=\"/img/{section}.png\" alt=\"图片 {section}\">")
        for _ in range(4):
            sentences = [rng.choice(CHINESE) if rng.random() < 0.6 else rng.choice(ENGLISH) for _ in range(6)]
            parts.append("<p>" + " ".join(sentences) + "</p>")
        if section % 3 == 0:
            parts.append("<ul>" + "".join(f"<li>{rng.choice(CHINESE)}</li>" for _ in range(5)) + "</ul>")
        if section % 4 == 0:
            rows = "".join(f"<tr><td>{i}</td><td>{rng.choice(ENGLISH)}</td><td>{rng.choice(CHINESE)}</td></tr>"
                           for i in range(6))
            parts.append(f"<table><tr><th>编号</th><th>English</th><th>中文</th></tr>{rows}</table>")
        parts.append("</section>")
    parts.append("</main><footer>版权所有 Copyright</footer></body></html>")
    return "".join(parts).encode()


STYLE = b"""body{font-family:sans-serif;margin:0 auto;max-width:960px;line-height:1.6;color:#222}
header{background:#2b4a6f;color:#fff;padding:8px 16px}nav a{color:#dde}h2{border-bottom:1px solid #ccc}
img{float:right;margin:0 0 8px 12px}table{border-collapse:collapse}td,th{border:1px solid #aaa;padding:2px 6px}
"""

# The callback: when the window's load event has fired, tell the server which page loaded
# and how long after navigation start.
SCRIPT = b"""window.addEventListener('load', function () {
  fetch('/loaded?page=' + encodeURIComponent(location.pathname) + '&t=' + performance.now());
});
"""


# The heavier page: a portal's front page. About 300 KB of HTML that is mostly markup (a
# bar of links, a channel menu, dozens of boxes of headline lists, a few tables, a long
# footer of links), 30 pictures (a logo, three banners, thumbnails), four style sheets, and
# scripts that build menus, tabs and a sorted table, and fetch a list as JSON, all from this
# server. Scripts in the head block the parser as a portal's do; nothing repeats once loaded,
# so the idle measures stay idle.

CHANNELS = ["新闻", "体育", "财经", "娱乐", "科技", "汽车", "房产", "教育", "旅游", "健康", "军事", "历史",
            "文化", "读书", "游戏", "视频", "图片", "博客", "论坛", "天气", "地图", "邮箱", "招聘", "彩票"]


def headline(rng):
    text = rng.choice(CHINESE)
    start = rng.randrange(0, max(1, len(text) - 12))
    return text[start:start + rng.randint(9, 16)].strip("，。")


def portal_resources(rng, images):
    """The style sheets, scripts, data and pictures the portal page names, by path."""
    css = {}
    for n, name in enumerate(("base", "layout", "news", "skin")):
        rules = [f".m{n}-{i} .hd a,.m{n}-{i} li a:hover{{color:#{rng.randrange(0x1000000):06x};"
                 f"font-size:{12 + i % 4}px}}\n.m{n}-{i} .bd{{padding:{i % 7}px;border-top:1px solid #"
                 f"{rng.randrange(0x1000000):06x}}}\n" for i in range(60)]
        css[f"/portal/css/{name}.css"] = ("text/css", "".join(rules).encode())
    css["/portal/css/base.css"] = ("text/css", b"""body{font:12px/1.7 sans-serif;margin:0;color:#333}
a{color:#333;text-decoration:none}a:hover{color:#c00}ul{margin:0;padding:0;list-style:none}
#top{background:#f4f4f4;border-bottom:1px solid #ddd}#top a{margin:0 6px}#head{width:990px;margin:0 auto}
#nav{background:#1f4e9c}#nav a{color:#fff;margin:0 5px}.menu{display:none;position:absolute;background:#fff}
.wrap{width:990px;margin:0 auto;display:flex;flex-wrap:wrap}.mod{width:320px;margin:4px;border:1px solid #e5e5e5}
.mod .hd{background:#f7f7f7;border-bottom:2px solid #1f4e9c}.mod .hd span{cursor:pointer;padding:0 8px}
.mod.focus{width:656px}.mod .hd span.on{color:#c00}.mod img{float:left;margin:4px}.mod li{white-space:nowrap;overflow:hidden}
.mod li .t{float:right;color:#999}.panel{display:none}.panel.on{display:block}
table{border-collapse:collapse;width:100%}td,th{border:1px solid #e0e0e0;padding:1px 4px}
.up{color:#c00}.down{color:#080}#foot{width:990px;margin:10px auto;color:#666}#foot a{margin:0 4px}
""" + css["/portal/css/base.css"][1])
    scripts = {
        # Blocking, in the head: a small helper library and the page's settings.
        "/portal/js/lib.js": b"""var P = {
  q: function (s, r) { return Array.prototype.slice.call((r || document).querySelectorAll(s)); },
  el: function (tag, cls, text) { var e = document.createElement(tag); if (cls) e.className = cls;
    if (text) e.textContent = text; return e; },
  ready: function (f) { if (document.readyState != 'loading') f(); else document.addEventListener('DOMContentLoaded', f); }
};
P.words = [];
for (var i = 0; i < 2000; i++) P.words.push((i * 7919 % 1000).toString(36));
P.words.sort();
""",
        # At the end of the body: the channel menus.
        "/portal/js/nav.js": b"""P.q('#nav a').forEach(function (a, i) {
  var menu = P.el('div', 'menu');
  for (var j = 0; j < 8; j++) { var l = P.el('a', null, a.textContent + ' ' + (j + 1)); l.href = a.href + '/' + j; menu.appendChild(l); }
  a.parentNode.insertBefore(menu, a.nextSibling);
  a.addEventListener('mouseover', function () { menu.style.display = 'block'; });
  a.addEventListener('mouseout', function () { menu.style.display = 'none'; });
});
""",
        "/portal/js/tabs.js": b"""P.q('.mod').forEach(function (mod) {
  var tabs = P.q('.hd span', mod), panels = P.q('.panel', mod);
  tabs.forEach(function (t, i) { t.addEventListener('click', function () {
    tabs.forEach(function (x, k) { x.classList.toggle('on', k == i); panels[k] && panels[k].classList.toggle('on', k == i); });
  }); });
});
var n = 0; P.q('a').forEach(function (a) { if (a.href.indexOf('/news/') > 0) { a.target = '_blank'; n++; } });
document.body.setAttribute('data-links', n);
""",
        "/portal/js/market.js": b"""P.ready(function () {
  var rows = [];
  for (var i = 0; i < 120; i++) rows.push({ code: 600000 + i * 37, price: (i * 7.31 % 90) + 3, change: ((i * 13) % 21 - 10) / 3 });
  rows.sort(function (a, b) { return b.change - a.change; });
  var body = document.querySelector('#market tbody');
  rows.slice(0, 30).forEach(function (r) {
    var tr = P.el('tr', r.change >= 0 ? 'up' : 'down');
    [r.code, r.price.toFixed(2), r.change.toFixed(2) + '%'].forEach(function (v) { tr.appendChild(P.el('td', null, String(v))); });
    body.appendChild(tr);
  });
  fetch('/portal/data/hot.json').then(function (r) { return r.json(); }).then(function (items) {
    var ul = document.getElementById('hot');
    items.forEach(function (t, i) { var li = P.el('li'); var a = P.el('a', null, (i + 1) + '. ' + t); a.href = '/portal/news/hot/' + i; li.appendChild(a); ul.appendChild(li); });
  });
});
""",
    }
    resources = dict(css)
    resources.update({path: ("text/javascript", body) for path, body in scripts.items()})
    hot = json.dumps([headline(rng) for _ in range(20)], ensure_ascii=False).encode()
    resources["/portal/data/hot.json"] = ("application/json", hot)
    sizes = [(200, 60), (480, 150), (480, 150), (480, 150)] + [(140 + 4 * (n % 5), 100) for n in range(images - 4)]
    for n, (width, height) in enumerate(sizes[:images], start=1):
        resources[f"/portal/img/{n}.png"] = ("image/png", png(width, height, n))
    return resources, sizes[:images]


def portal_html(rng, sizes, size=300_000):
    """About size bytes of UTF-8 HTML in a portal's shape, naming the pictures of sizes."""
    def link(path, text, title=False):
        extra = f" title=\"{text}\"" if title else ""
        return f"<a href=\"{path}\"{extra}>{text}</a>"

    parts = ["<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\">",
             "<title>门户首页 Portal front page</title>",
             "<meta name=\"keywords\" content=\"" + ",".join(CHANNELS) + "\">",
             *(f"<link rel=\"stylesheet\" href=\"/portal/css/{name}.css\">" for name in ("base", "layout", "news", "skin")),
             "<script>var PAGE_CONFIG = {channel: 'home', version: 20240101};</script>",
             "<script src=\"/portal/js/lib.js\"></script>",
             "<script src=\"/app.js\" defer></script>",
             "</head><body><div id=\"top\">",
             "".join(link(f"/portal/service/{n}", t) for n, t in
                     enumerate(["登录", "注册", "设为首页", "收藏本站", "手机版", "English", "网站地图", "帮助"] * 3)),
             "</div><div id=\"head\">",
             f"<img src=\"/portal/img/1.png\" width=\"{sizes[0][0]}\" height=\"{sizes[0][1]}\" alt=\"标志\">",
             "<form action=\"/portal/search\"><input name=\"q\" size=\"40\"><button>搜索</button></form></div>",
             "<div id=\"nav\">",
             "".join(link(f"/portal/{n}", c) for n, c in enumerate(CHANNELS * 3)),
             "</div><div class=\"wrap\"><div class=\"mod m0-0 focus\"><div class=\"hd\">要闻</div><div class=\"bd\">"]
    for n in range(2, 5):
        width, height = sizes[n - 1]
        parts.append(f"<img src=\"/portal/img/{n}.png\" width=\"{width}\" height=\"{height}\" alt=\"焦点图 {n}\">")
    parts.append("<ul id=\"hot\"></ul></div></div>")

    image, box = 5, 0
    ON = " class=\"on\""
    while sum(len(p.encode()) for p in parts) < size - 12_000:
        box += 1
        parts.append(f"<div class=\"mod m{box % 4}-{box % 60}\"><div class=\"hd\">"
                     + "".join(f"<span{ON if t == 0 else ''}>{rng.choice(CHANNELS)}</span>" for t in range(3))
                     + "</div><div class=\"bd\">")
        if image <= len(sizes):
            width, height = sizes[image - 1]
            parts.append(f"<a href=\"/portal/news/pic/{image}\"><img src=\"/portal/img/{image}.png\" width=\"{width}\" "
                         f"height=\"{height}\" alt=\"{headline(rng)}\"></a>")
            image += 1
        for t in range(3):
            items = "".join(f"<li>{link(f'/portal/news/2024/{box:03d}{t}{i:02d}.html', headline(rng), title=True)}"
                            f"<span class=\"t\">{rng.randrange(24):02d}:{rng.randrange(60):02d}</span></li>"
                            for i in range(10))
            parts.append(f"<ul class=\"panel{' on' if t == 0 else ''}\">{items}</ul>")
        parts.append("</div></div>")
        if box % 12 == 0:
            rows = [f"<tr><td>{rng.choice(CHANNELS)}</td><td>{rng.randrange(-10, 35)}°C</td>"
                    f"<td>{rng.choice(ENGLISH)[:30]}</td></tr>" for _ in range(12)]
            parts.append("<div class=\"mod\"><div class=\"hd\">天气 Weather</div><table><tr><th>城市</th><th>温度</th>"
                         "<th>Note</th></tr>" + "".join(rows) + "</table></div>")
    parts.append("<div class=\"mod\"><div class=\"hd\">行情 Market</div><table id=\"market\"><thead><tr>"
                 "<th>代码</th><th>价格</th><th>涨跌</th></tr></thead><tbody></tbody></table></div>")
    parts.append("</div><div id=\"foot\">")
    parts.append("".join(link(f"/portal/friend/{n}", f"{rng.choice(CHANNELS)}网{n}") for n in range(120)))
    parts.append("<p>版权所有 Copyright 本地测试门户</p></div>")
    parts += [f"<script src=\"/portal/js/{name}.js\"></script>" for name in ("nav", "tabs", "market")]
    parts.append("</body></html>")
    return "".join(parts).encode()


class Page:
    """One page to load: its address under prefix, its HTML, and the files it names."""

    def __init__(self, name, prefix, html, resources, images):
        self.name, self.prefix, self.html, self.resources, self.images = name, prefix, html, resources, images

    def describe(self):
        kinds = [kind for kind, _ in self.resources.values()]
        return (f"{self.name}: {len(self.html) // 1000} KB HTML, {self.images} images, "
                f"{kinds.count('text/css')} style sheets, {kinds.count('text/javascript')} scripts")


def light_page():
    images = 4
    resources = {"/style.css": ("text/css", STYLE), "/app.js": ("text/javascript", SCRIPT)}
    resources.update({f"/img/{n}.png": ("image/png", png(240 + 40 * n, 160, n)) for n in range(1, images + 1)})
    return Page("light", "/page/", page_html(images), resources, images)


def heavy_page():
    rng = random.Random(11)
    resources, sizes = portal_resources(rng, 30)
    resources["/app.js"] = ("text/javascript", SCRIPT)
    return Page("heavy", "/portal/", portal_html(rng, sizes), resources, len(sizes))


def ads_page():
    """A page of 50 requests of which the ad and tracker lists block 30: 20 pictures, 15
    banners EasyList blocks ("/adbanners/*$image") and 15 counters EasyPrivacy blocks
    ("/__utm.gif")."""
    resources = {"/app.js": ("text/javascript", SCRIPT), "/__utm.gif": ("image/gif", png(1, 1, 1))}
    resources.update({f"/img/{n}.png": ("image/png", png(120, 80, n)) for n in range(1, 21)})
    resources.update({f"/adbanners/{n}.png": ("image/png", png(468, 60, n)) for n in range(1, 16)})
    body = "".join(f"<img src=\"/img/{n}.png\">" for n in range(1, 21))
    body += "".join(f"<img src=\"/adbanners/{n}.png\">" for n in range(1, 16))
    body += "".join(f"<img src=\"/__utm.gif?n={n}\" width=1 height=1>" for n in range(1, 16))
    html = ("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>广告 Ads</title>"
            "<script src=\"/app.js\" defer></script></head><body>" + body + "</body></html>")
    return Page("ads", "/ads/", html.encode(), resources, 50)


PAGES = {"light": light_page, "heavy": heavy_page, "ads": ads_page}


class Site:
    """The local server: each page under its prefix followed by a token, the pages' files,
    and the callback. Every request's arrival is recorded with time.monotonic()."""

    def __init__(self, pages):
        self.pages = {page.name: page for page in pages}
        self.lock = threading.Lock()
        self.arrivals = []  # (monotonic time, path, query)
        files = {}
        for page in pages:
            files.update(page.resources)
        site = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                now = time.monotonic()
                url = urllib.parse.urlsplit(self.path)
                with site.lock:
                    site.arrivals.append((now, url.path, urllib.parse.parse_qs(url.query)))
                page = next((p for p in pages if url.path.startswith(p.prefix)
                             and "/" not in url.path[len(p.prefix):]), None)
                if url.path in files:
                    self.reply(200, *files[url.path])
                elif page:
                    self.reply(200, "text/html; charset=utf-8", page.html, cache=False)
                elif url.path == "/loaded":
                    self.reply(204, None, b"", cache=False)
                else:
                    self.reply(404, "text/plain", b"not here", cache=False)

            def reply(self, code, kind, body, cache=True):
                self.send_response(code)
                if kind:
                    self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "max-age=3600" if cache else "no-store")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True

            def handle_error(self, request, client_address):
                pass  # a program ended while its connection was open: nothing to report

        self.server = Server(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"

    def url(self, page, token):
        return f"{self.base}{self.pages[page].prefix}{token}"

    def first(self, predicate):
        with self.lock:
            for arrival in self.arrivals:
                if predicate(*arrival):
                    return arrival
        return None

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# ---------------------------------------------------------------------------------------
# Process trees


def proc_stat(pid):
    """(state, ppid, session, utime + stime in ticks) of one process, or None once gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            data = f.read()
    except OSError:
        return None
    fields = data[data.rindex(b")") + 2:].split()
    return fields[0].decode(), int(fields[1]), int(fields[3]), int(fields[11]) + int(fields[12])


def all_stats():
    stats = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            s = proc_stat(int(name))
            if s:
                stats[int(name)] = s
    return stats


def tree(root):
    """The root and all its descendants (by parent), together with every process still in
    the root's session (a child whose parent went away is reparented but keeps the session);
    zombies left out."""
    stats = all_stats()
    children = {}
    for pid, (_, ppid, _, _) in stats.items():
        children.setdefault(ppid, []).append(pid)
    members, todo = set(), [root]
    while todo:
        pid = todo.pop()
        if pid in stats and pid not in members:
            members.add(pid)
            todo += children.get(pid, [])
    members |= {pid for pid, (_, _, session, _) in stats.items() if session == root}
    return {pid: stats[pid] for pid in members if pid in stats and stats[pid][0] != "Z"}


def memory_kb(pids, fields=("Pss",)):
    """The sum of the given smaps_rollup fields over the processes, in kB."""
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    name, _, rest = line.partition(":")
                    if name in fields:
                        total += int(rest.split()[0])
        except OSError:
            pass
    return total


def cpu_ticks(members):
    return {pid: s[3] for pid, s in members.items()}


def run_time_ns(members):
    """Time on the CPU of every thread of the processes, in nanoseconds (schedstat), keyed
    by (process, thread): finer than the clock ticks of stat, which matters for the few tens
    of milliseconds an idle program uses."""
    times = {}
    for pid in members:
        try:
            threads = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in threads:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    times[(pid, tid)] = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    return times


def command_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def counted(program, members):
    """The processes of the tree that are the program's own: not those that a desktop runs
    once for every program (a session bus, the accessibility bus), which a peer needs to be
    started here."""
    return {pid: s for pid, s in members.items() if command_name(pid) not in program.uncounted}


def main_process(members, root):
    """The root, or where the root only launches the program, its first counted child."""
    if root in members:
        return root
    children = sorted(pid for pid, s in members.items() if s[1] == root)
    return children[0] if children else root


def end_tree(process, grace=3.0):
    """SIGTERM to the process group, then SIGKILL to the group and to whatever is left of
    the session."""
    root = process.pid
    try:
        os.killpg(root, signal.SIGTERM)
    except ProcessLookupError:
        pass
    deadline = time.monotonic() + grace
    while time.monotonic() < deadline and (process.poll() is None or tree(root)):
        time.sleep(0.05)
    for _ in range(50):
        left = tree(root)
        if process.poll() is not None and not left:
            break
        for pid in [root, *left]:
            try:
                os.killpg(pid, signal.SIGKILL) if pid == root else os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        time.sleep(0.05)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        pass


# ---------------------------------------------------------------------------------------
# Programs and starts


class Program:
    """One program to start: ours reads its home page from the settings file beside it, the
    floor takes the address as its argument. Both are copied into the start's folder; env is
    added to the start's environment."""

    peer = False
    uncounted = ()

    def __init__(self, label, exe, reads_settings, env=None):
        self.label = label
        self.exe = os.path.abspath(exe)
        self.reads_settings = reads_settings
        self.name = os.path.basename(self.exe)
        self.env = dict(env or {})
        self.settings = []  # more lines of the settings file, "key=value"
        self.home_seed = None  # a folder copied into each fresh HOME before its first start

    def variant(self, label, env=None, settings=(), home_seed=None):
        """The same program under another label, started with more environment, more lines in
        its settings file, or a HOME that starts with what home_seed holds."""
        other = copy.copy(self)
        other.label = label
        other.env = {**self.env, **(env or {})}
        other.settings = [*self.settings, *settings]
        other.home_seed = home_seed or self.home_seed
        return other

    def prepare(self, sandbox, url):
        folder = sandbox.folder
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, self.name)
        if not os.path.exists(target):
            shutil.copy2(self.exe, target)
            if self.home_seed:
                shutil.copytree(self.home_seed, sandbox.home, dirs_exist_ok=True)
        if self.reads_settings:
            self.set_home_page(os.path.join(folder, SETTINGS), url, self.settings)
        return [target] if self.reads_settings else [target, url]

    @staticmethod
    def set_home_page(path, url, settings=()):
        """A fresh file holds only the home page (and the variant's own lines); at a later
        start only the "zy" line is replaced, so whatever the program wrote there itself stays."""
        line = b"zy=" + url.encode("gb18030")
        try:
            with open(path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            data = None
        if data is None or not re.search(rb"(?im)^zy=", data):
            data = b"[SZ]\r\n" + line + b"\r\n" + b"".join(s.encode("gb18030") + b"\r\n" for s in settings)
        else:
            data = re.sub(rb"(?im)^zy=[^\r\n]*", lambda _: line, data, count=1)
        with open(path, "wb") as f:
            f.write(data)


class Peer(Program):
    """Another browser, as Debian installs it: started by its command with the address last,
    from the start's folder, with files written into the fresh HOME before its first start
    (settings that keep it off the network and from asking questions)."""

    peer = True

    def __init__(self, label, argv, env=None, files=None, uncounted=()):
        super().__init__(label, shutil.which(argv[0]) or argv[0], False, env)
        self.argv = argv
        self.files = dict(files or {})
        self.uncounted = tuple(name[:15] for name in uncounted)  # as /proc/PID/comm has them

    def prepare(self, sandbox, url):
        for relative, text in self.files.items():
            path = os.path.join(sandbox.home, relative)
            if not os.path.exists(path):
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
        return [*self.argv, url]


# Epiphany's settings through GLib's key file backend, since no dconf service runs here: no
# filter lists or Safe Browsing lists fetched, and no question about the default browser.
EPIPHANY_SETTINGS = """[org/gnome/epiphany]
ask-for-default=false
content-filters=@as []

[org/gnome/epiphany/web]
enable-adblock=false
enable-safe-browsing=false
"""


def peers(found=shutil.which):
    """The other browsers of Debian's archive that are installed, and a line for each that is
    not. Each keeps to 127.0.0.1 and starts without a first-run dialog."""
    chosen, missing = [], []
    if found("surf"):
        # Nothing of surf's talks to the network by itself.
        chosen.append(Peer("surf", ["surf"]))
    else:
        missing.append("surf (package surf)")
    epiphany = next((c for c in ("epiphany-browser", "epiphany") if found(c)), None)
    if epiphany and found("dbus-run-session"):
        # Epiphany cannot start without a session bus: each start gets a bus of its own.
        # The bus and the accessibility bus it starts are a desktop's, shared by every
        # program, and are left out of the measures (the programs here without a bus have
        # neither); GTK's accessibility bridge is off, as it is for those programs.
        chosen.append(Peer("epiphany", ["dbus-run-session", "--", epiphany],
                           env={"GSETTINGS_BACKEND": "keyfile", "NO_AT_BRIDGE": "1"},
                           files={".config/glib-2.0/settings/keyfile": EPIPHANY_SETTINGS},
                           uncounted=("dbus-run-session", "dbus-daemon", "at-spi-bus-launcher", "at-spi2-registryd")))
    else:
        missing.append("epiphany (packages epiphany-browser, dbus)")
    if found("falkon"):
        # Falkon's one extension on by default is its ad blocker, which fetches its lists.
        chosen.append(Peer("falkon", ["falkon", "--no-extensions"]))
    else:
        missing.append("falkon (package falkon)")
    if found("chromium"):
        # Debian's chromium loads the extensions of the webext-* packages; one of an older
        # kind stops the start with a dialog.
        chromium = ["chromium", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--no-default-browser-check", "--disable-gpu", "--disable-extensions"]
        if os.geteuid() == 0:
            chromium.append("--no-sandbox")
        chosen.append(Peer("chromium", chromium))
    else:
        missing.append("chromium (package chromium)")
    return chosen, missing


class Sandbox:
    """A program folder, a HOME and a private XDG_RUNTIME_DIR, kept for the second start."""

    def __init__(self, parent, label):
        self.root = tempfile.mkdtemp(prefix=f"{label}-", dir=parent)
        self.folder = os.path.join(self.root, "program")
        self.home = os.path.join(self.root, "home")
        self.runtime = os.path.join(self.root, "runtime")
        for path in (self.folder, self.home, self.runtime):
            os.makedirs(path, mode=0o700, exist_ok=True)
            os.chmod(path, 0o700)

    def env(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and not k.startswith("QT")}
        env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime, QTWEBENGINE_DISABLE_SANDBOX="1")
        return env


def swap_times(path):
    """The times (time.monotonic() seconds) of the buffer swaps noted by the frame counter."""
    try:
        with open(path) as f:
            return [int(line) / 1e9 for line in f if line.strip().isdigit()]
    except OSError:
        return []


def start_once(program, sandbox, site, page, token, timeout, settle, frames=None):
    url = site.url(page, token)
    page_path = urllib.parse.urlsplit(url).path
    command = program.prepare(sandbox, url)
    log = open(os.path.join(sandbox.root, f"{token}.log"), "wb")
    result = {"program": program.label, "page": page, "token": token, "log": log.name}
    env = sandbox.env()
    env.update(program.env)
    swaps = os.path.join(sandbox.root, f"{token}.frames")
    if frames:
        env["LD_PRELOAD"] = frames
        env["SORVANE_BENCH_FRAMES"] = swaps
    t0 = result["t0"] = time.monotonic()
    process = subprocess.Popen(command, cwd=sandbox.folder, env=env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        loaded = None
        deadline = t0 + timeout
        while time.monotonic() < deadline:
            loaded = site.first(lambda t, path, query: path == "/loaded" and query.get("page") == [page_path])
            if loaded or process.poll() is not None:
                break
            time.sleep(0.005)
        if not loaded:
            result["error"] = (f"ended with {process.returncode} before the load callback" if process.poll() is not None
                               else f"no load callback within {timeout:g} s")
            return result
        request = site.first(lambda t, path, query: path == page_path)
        result["startup"] = loaded[0] - t0
        result["request"] = request[0] - t0 if request else None
        result["nav_to_load"] = float(loaded[2]["t"][0]) / 1000.0 if "t" in loaded[2] else None
        members = counted(program, tree(process.pid))
        main = main_process(members, process.pid)
        before = cpu_ticks(members)
        before_ns = run_time_ns(members)
        main_thread = proc_stat(f"{main}/task/{main}")
        # Work done up to the load, less sensitive than the time to a busy machine.
        result["cpu_to_load"] = sum(before.values()) / CLOCK_TICK
        result["main_cpu_to_load"] = main_thread[3] / CLOCK_TICK if main_thread else None
        time.sleep(max(0.0, loaded[0] + settle - time.monotonic()))
        every = tree(process.pid)
        members = counted(program, every)
        after_ns = run_time_ns(members)
        result["pss"] = memory_kb(members) / 1024.0
        result["pss_first"] = memory_kb([main]) / 1024.0
        result["pss_dirty"] = memory_kb(members, ("Pss_Dirty",)) / 1024.0
        result["cpu"] = sum(ns - before_ns.get(key, 0) for key, ns in after_ns.items()) / 1e9
        result["processes"] = len(members)
        result["names"] = sorted(command_name(pid) for pid in members)
        result["uncounted"] = sorted(command_name(pid) for pid in every if pid not in members)
        if frames:
            times = swap_times(swaps)
            result["frames"] = sum(1 for t in times if t <= loaded[0])
            result["idle_frames"] = sum(1 for t in times if loaded[0] < t <= loaded[0] + settle)
        return result
    finally:
        end_tree(process)
        log.close()


# ---------------------------------------------------------------------------------------
# Report

MEASURES = [("startup", "start-up", "s"), ("request", "request", "s"), ("nav_to_load", "nav->load", "s"),
            ("cpu_to_load", "CPU to load", "s"), ("main_cpu_to_load", "main thread", "s"),
            ("pss", "PSS", "MB"), ("pss_first", "PSS first process", "MB"),
            ("pss_dirty", "PSS dirty", "MB"), ("cpu", "idle CPU", "s"),
            ("frames", "frames to load", "n"), ("idle_frames", "idle frames", "n")]
RATIOS = ["startup", "cpu_to_load", "pss", "pss_dirty", "cpu", "frames"]


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def spread(values):
    """Half the interquartile range as a share of the median: how noisy a measure was."""
    values = sorted(v for v in values if v is not None)
    if len(values) < 4 or not statistics.median(values):
        return None
    q = statistics.quantiles(values, n=4)
    return (q[2] - q[0]) / 2 / statistics.median(values)


def fmt(value, unit):
    if value is None:
        return "-"
    if unit == "s":
        return f"{value * 1000:.0f} ms"
    if unit == "n":
        return f"{value:g}"
    return f"{value:.1f} {unit}"


def per_round(results, label, other, mode, key):
    """The ratios of label's key to other's, one for each round in which both have it."""
    mates = {r["round"]: r for r in results if r["program"] == other and r["mode"] == mode and "error" not in r}
    pairs = []
    for r in results:
        if r["program"] == label and r["mode"] == mode and "error" not in r:
            mate = mates.get(r["round"])
            if mate and r.get(key) is not None and mate.get(key):
                pairs.append(r[key] / mate[key])
    return pairs


def ratio_text(pairs):
    return f"{statistics.median(pairs):.2f} [{min(pairs):.2f}..{max(pairs):.2f}]" if pairs else "-"


def report(results, programs, floor_label, modes, out, second_floor=None):
    """The tables of one page's results: medians, then ratios to the floor, and the start-up
    as a ratio to the second floor in a last column when there is one."""
    def runs(label, mode):
        return [r for r in results if r["program"] == label and r["mode"] == mode]

    width = max(len("program"), *(len(p.label) for p in programs)) + 2
    print("\nMedians (± half the interquartile range as a share of the median):", file=out)
    header = f"{'program':<{width}}{'start':<8}{'n':>3}  " + "".join(f"{title:>20}" for _, title, _ in MEASURES)
    print(header, file=out)
    for program in programs:
        for mode in modes:
            rs = runs(program.label, mode)
            ok = [r for r in rs if "error" not in r]
            cells = []
            for key, _, unit in MEASURES:
                values = [r.get(key) for r in ok]
                noise = spread(values)
                text = fmt(median(values), unit) + (f" ±{noise * 100:.0f}%" if noise is not None else "")
                cells.append(f"{text:>20}")
            failed = len(rs) - len(ok)
            note = f"  ({failed} failed: {[r for r in rs if 'error' in r][-1]['error']})" if failed else ""
            print(f"{program.label:<{width}}{mode:<8}{len(ok):>3}  " + "".join(cells) + note, file=out)

    second = second_floor if any(p.label == second_floor for p in programs) else None
    print(f"\nRatios to {floor_label} (median of the per-round ratios, min..max in brackets)"
          + (f"; the last column: start-up to {second}" if second else "") + ":", file=out)
    print(f"{'program':<{width}}{'start':<8}" + "".join(f"{title:>26}" for key, title, _ in MEASURES if key in RATIOS)
          + (f"{'start-up/' + second:>30}" if second else ""), file=out)
    for program in programs:
        if program.label == floor_label:
            continue
        for mode in modes:
            cells = [f"{ratio_text(per_round(results, program.label, floor_label, mode, key)):>26}" for key in RATIOS]
            if second:
                pairs = per_round(results, program.label, second, mode, "startup") if program.label != second else []
                cells.append(f"{ratio_text(pairs):>30}")
            print(f"{program.label:<{width}}{mode:<8}" + "".join(cells), file=out)


def goals(results, programs, floor_label, modes, out, ours="ours", second_floor=None):
    """The goals of our default build on one page, each as the median of the per-round
    ratios: start-up at most 0.90 of the bare WebKitGTK view's on first start and ahead of
    every other browser measured; PSS at most 0.80 of the bare Qt WebEngine view's; idle CPU
    no more than its (medians compared, since an idle program's few milliseconds make a
    ratio jump)."""
    labels = {p.label for p in programs}
    if ours not in labels:
        return
    lines = []

    def check(what, pairs, limit, strict=False):
        if not pairs:
            lines.append(f"  {what:<44} -")
            return
        value = statistics.median(pairs)
        met = value < limit if strict else value <= limit
        lines.append(f"  {what:<44} {ratio_text(pairs):<20} {'<' if strict else '<='} {limit:.2f}  "
                     + ("met" if met else "NOT MET"))

    if second_floor in labels:
        check(f"start-up first / {second_floor}", per_round(results, ours, second_floor, "first", "startup"), 0.90)
    for program in programs:
        if program.peer:
            for mode in modes:
                check(f"start-up {mode} / {program.label}", per_round(results, ours, program.label, mode, "startup"),
                      1.0, strict=True)
    for mode in modes:
        check(f"PSS {mode} / {floor_label}", per_round(results, ours, floor_label, mode, "pss"), 0.80)
    for mode in modes:
        mine = median([r.get("cpu") for r in results if r["program"] == ours and r["mode"] == mode and "error" not in r])
        floor = median([r.get("cpu") for r in results
                        if r["program"] == floor_label and r["mode"] == mode and "error" not in r])
        if mine is not None and floor is not None:
            lines.append(f"  {'idle CPU ' + mode + ' vs ' + floor_label:<44} {fmt(mine, 's') + ' vs ' + fmt(floor, 's'):<20}"
                         f" <= 1.00  " + ("met" if mine <= floor else "NOT MET"))
    print(f"\nGoals of {ours} (median of the per-round ratios, min..max in brackets):", file=out)
    for line in lines:
        print(line, file=out)


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


# The engines' largest libraries. Their clean pages are most of a tree's PSS, and that share
# falls while other programs map the same libraries, so the count of those is told.
ENGINE_LIBRARIES = {"WebKitGTK": "libwebkit2gtk-4.1.so", "Qt WebEngine": "libQt6WebEngineCore.so"}


def sharers():
    """How many processes outside the program being measured map each engine library."""
    counts = dict.fromkeys(ENGINE_LIBRARIES, 0)
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/maps") as f:
                maps = f.read()
        except OSError:
            continue
        for engine, library in ENGINE_LIBRARIES.items():
            counts[engine] += library in maps
    return ", ".join(f"{engine} {n}" for engine, n in counts.items())


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--ours", default=os.path.join(ROOT, "build", "sorvane"))
    parser.add_argument("--floor", default=os.path.join(ROOT, "build", "bench_startup_floor"))
    parser.add_argument("--also", action="append", default=[], metavar="LABEL=EXE",
                        help="another build of ours to measure in the same rounds (e.g. a variant)")
    parser.add_argument("--also-bare", action="append", default=[], metavar="LABEL=EXE",
                        help="another program that takes the address as its argument, like the floor")
    parser.add_argument("--env", action="append", default=[], metavar="BASE+NAME=VAR=VALUE,...",
                        help="the program labelled BASE once more, labelled BASE+NAME, with these variables "
                             "added to its environment")
    parser.add_argument("--settings", action="append", default=[], metavar="BASE+NAME=KEY=VALUE,...",
                        help="a program of ours labelled BASE once more, labelled BASE+NAME, with these lines in "
                             "its settings file (gg=0: ads and trackers not blocked)")
    parser.add_argument("--home-seed", action="append", default=[], metavar="BASE+NAME=FOLDER",
                        help="a program labelled BASE once more, labelled BASE+NAME, whose fresh HOME starts with "
                             "what FOLDER holds (say the ad and tracker lists compiled already)")
    parser.add_argument("--peers", action=argparse.BooleanOptionalAction, default=False,
                        help="also start the other browsers that are installed (surf, Epiphany, Falkon, Chromium)")
    parser.add_argument("--page", choices=["light", "heavy", "both", "ads"], default="light",
                        help="the page of about 50 KB, the portal-like page of about 300 KB with 30 images, both, "
                             "or a page of 50 requests of which the ad and tracker lists block 30")
    parser.add_argument("--second-floor", default="webkitgtk-floor", metavar="LABEL",
                        help="the program whose start-up ours is also compared with (default webkitgtk-floor)")
    parser.add_argument("--timeout", type=float, default=30.0, help="seconds to wait for the load callback")
    parser.add_argument("--settle", type=float, default=2.0, help="seconds after the load before PSS and idle CPU")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--json", help="write every run to this file")
    parser.add_argument("--keep", action="store_true", help="keep the folders (logs, files written)")
    parser.add_argument("--no-wm", action="store_true", help="do not start openbox")
    parser.add_argument("--frames", metavar="LIB",
                        help="the frame counter module (bench_startup_frames), preloaded to count buffer swaps")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY"):
        sys.exit("startup.py: no X display; run it under xvfb-run")
    programs = [Program("ours", args.ours, True)]
    for item in args.also:
        label, _, exe = item.partition("=")
        programs.append(Program(label, exe, True))
    for item in args.also_bare:
        label, _, exe = item.partition("=")
        programs.append(Program(label, exe, False))
    floor = Program("floor", args.floor, False)
    for item in args.env:
        label, _, assignments = item.partition("=")
        base = next((p for p in [*programs, floor] if p.label == label.partition("+")[0]), None)
        if base is None or "+" not in label:
            sys.exit(f"startup.py: --env {item}: the label must be BASE+NAME, BASE one of the programs")
        env = dict(a.partition("=")[::2] for a in assignments.split(",") if a)
        programs.append(base.variant(label, env))
    for item in args.settings:
        label, _, assignments = item.partition("=")
        base = next((p for p in programs if p.label == label.partition("+")[0] and p.reads_settings), None)
        if base is None or "+" not in label:
            sys.exit(f"startup.py: --settings {item}: the label must be BASE+NAME, BASE one of ours")
        programs.append(base.variant(label, settings=[a for a in assignments.split(",") if a]))
    for item in args.home_seed:
        label, _, folder = item.partition("=")
        base = next((p for p in [*programs, floor] if p.label == label.partition("+")[0]), None)
        if base is None or "+" not in label or not os.path.isdir(folder):
            sys.exit(f"startup.py: --home-seed {item}: the label must be BASE+NAME and FOLDER a folder")
        programs.append(base.variant(label, home_seed=os.path.abspath(folder)))
    for program in programs:
        if not os.access(program.exe, os.X_OK):
            sys.exit(f"startup.py: {program.exe} is missing; build it first")
    if not os.access(floor.exe, os.X_OK):
        sys.exit(f"startup.py: {floor.exe} is missing; build it first")
    skipped = []
    if args.peers:
        found, skipped = peers()
        programs += found
    programs.append(floor)
    if args.frames:
        args.frames = os.path.abspath(args.frames)
        if not os.path.exists(args.frames):
            sys.exit(f"startup.py: {args.frames} is missing; build bench_startup_frames first")

    # Ended from outside: still end the program being measured and the window manager.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("startup.py: terminated"))
    rng = random.Random(args.seed)
    pages = [PAGES[name]() for name in (["light", "heavy"] if args.page == "both" else [args.page])]
    window_manager = None if args.no_wm else subprocess.Popen(
        ["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    time.sleep(0.5)
    site = Site(pages)
    work = tempfile.mkdtemp(prefix="startup-bench-")
    results = []
    modes = ["first", "second"]
    for line in skipped:
        print(f"not installed, skipped: {line}")
    for page in pages:
        print(f"page {page.describe()}")
    print(f"programs: {', '.join(p.label for p in programs)}")
    for program in programs:
        if program.env:
            print(f"  {program.label}: " + " ".join(f"{k}={v}" for k, v in program.env.items()))
    print(f"{args.rounds} rounds; load average {load_average()}; other processes mapping {sharers()}", flush=True)
    try:
        # One start of each program, not measured: the shared libraries in the page cache.
        warm = Sandbox(work, "warm")
        for program in programs:
            start_once(program, warm, site, pages[0].name, f"warm-{program.label}", args.timeout, 0.0, args.frames)
        for round_number in range(1, args.rounds + 1):
            for page in rng.sample(pages, len(pages)):
                order = programs[:]
                rng.shuffle(order)
                sandboxes = {p.label: Sandbox(work, p.label.replace("+", "-")) for p in order}
                line = []
                for mode in modes:
                    for program in order:
                        token = f"{program.label}-{round_number}-{mode}".replace("+", "-")
                        r = start_once(program, sandboxes[program.label], site, page.name, token, args.timeout,
                                       args.settle, args.frames)
                        r.update(round=round_number, mode=mode)
                        results.append(r)
                        line.append(f"{program.label}/{mode} " + (r["error"] if "error" in r else
                                    f"{r['startup'] * 1000:.0f} ms {r['pss']:.0f} MB"))
                print(f"round {round_number} {page.name}: " + "; ".join(line)
                      + f" (then: load average {load_average()}; other processes mapping {sharers()})", flush=True)
                if not args.keep:
                    for sandbox in sandboxes.values():
                        shutil.rmtree(sandbox.root, ignore_errors=True)
    finally:
        site.close()
        if window_manager:
            window_manager.terminate()
            window_manager.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
        else:
            print(f"folders kept in {work}")

    print(f"load average after: {load_average()}; other processes mapping {sharers()}")
    for page in pages:
        mine = [r for r in results if r["page"] == page.name]
        print(f"\n== page {page.describe()}")
        report(mine, programs, floor.label, modes, sys.stdout, args.second_floor)
        goals(mine, programs, floor.label, modes, sys.stdout, second_floor=args.second_floor)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(results, f, indent=1)


if __name__ == "__main__":
    main()
