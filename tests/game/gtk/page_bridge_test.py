#!/usr/bin/python3
"""The Linux program's game window and its page talking to each other, with the real
engine: a game page served from loopback takes calls from the test (GET /next) and makes
them through window.external, and reports what the program sends back to ClientCallJs. An
address-lookup page on a second loopback server answers, stays silent, or is not there.
Link buttons open addresses through a recorder registered as the desktop's web browser;
confirmations are read through the accessibility tree; the engine's disk cache is looked at
in the product's own cache directory.

    page_bridge_test.py PROGRAM [--shots DIR]
"""
import html
import json
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))

import display  # noqa: E402
from box_language import CANCEL, OK, chinese  # noqa: E402
import gui_script  # noqa: E402
import test_product  # noqa: E402
from page_server import PageServer  # noqa: E402
from x_display import VirtualDisplay, wait_until  # noqa: E402

ARGS = None
WAIT = 30
TITLE_PREFIX = "bridge-test"
FROM = "渠道A"
CLOSE_MSG = "确定要退出吗？"
INITNAME = "桥接测试"
CLEAR_TITLE = "清除缓存测试"
CLEAR_MSG = "确定清除浏览器缓存吗？"
# The demo skin's caption text box and its type-12 link button (x from the right edge).
CAPTION_BOX = (40, 10, 320, 16)
PAY_BUTTON = (-230, 5)
PAY_URL = "http://127.0.0.1:18081/game.html?page=pay"

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; height: 100%%; overflow: hidden; background: rgb(30, 90, 120); }
</style>%(extra)s</head><body>%(body)s<script>
function report(q) { return fetch('/report?' + q).catch(function() {}); }
function ClientCallJs() {
  report('notify=' + encodeURIComponent(Array.prototype.join.call(arguments, '|')));
}
var calls = 0;
async function work() {
  for (;;) {
    var answer;
    try { answer = await fetch('/next' + location.search); } catch (e) { await new Promise(function(r) { setTimeout(r, 200); }); continue; }
    if (answer.status != 200) continue;
    var item = JSON.parse(await answer.text());
    var outcome = 'ok';
    try {
      if (Array.isArray(item)) window.external.JsCallClient.apply(window.external, item);
      else if (item.navigate) location.href = item.navigate;
      else if (item.repeat) for (var i = 0; i < item.repeat; ++i) window.external.JsCallClient.apply(window.external, item.args);
      else window.external[item.member].apply(window.external, item.args);
    } catch (e) { outcome = 'error'; }
    calls += 1;
    report('called=' + calls + '&outcome=' + outcome);
  }
}
window.addEventListener('load', function() { report('loaded=1'); work(); });
</script></body></html>"""

# A frame inside the game page: each call it is sent it tries through its own
# window.external, through its parent's, and by posting to the engine's message handler
# directly in the shapes the top frame's script uses (with keys it can only guess).
FRAME = """<!DOCTYPE html><html><head><meta charset="utf-8"></head><body><script>
function report(q) { return fetch('/report?' + q).catch(function() {}); }
var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.launcherExternal;
function attempt(f) { try { f(); return 1; } catch (e) { return 0; } }
var calls = 0;
async function work() {
  for (;;) {
    var answer;
    try { answer = await fetch('/next' + location.search); } catch (e) { await new Promise(function(r) { setTimeout(r, 200); }); continue; }
    if (answer.status != 200) continue;
    var args = JSON.parse(await answer.text());
    var done = attempt(function() { window.external.JsCallClient.apply(window.external, args); }) +
      attempt(function() { parent.external.JsCallClient.apply(parent.external, args); });
    if (channel) {
      var forged = [{member: 'JsCallClient', args: args},
                    {key: '', page: location.href, member: 'JsCallClient', args: args},
                    {key: '00000000000000000000000000000000', page: location.href, member: 'JsCallClient', args: args}];
      try { forged.push({key: '', page: parent.location.href, member: 'JsCallClient', args: args}); } catch (e) {}
      forged.forEach(function(message) { done += attempt(function() { channel.postMessage(message); }); });
    }
    calls += 1;
    report('called=' + calls + '&done=' + done);
  }
}
report('loaded=1&channel=' + typeof channel + '&external=' + typeof (window.external && window.external.JsCallClient));
work();
</script></body></html>"""


def game_page(extra="", body=""):
    return PAGE % {"extra": extra, "body": body}


def read(path):
    with open(path) as text:
        return text.read()


def first_adapter_mac():
    """The machine's first interface by index that is not a loopback and has a hardware
    address that is not all zero, as "aa-bb-cc-dd-ee-ff"."""
    found = []
    for name in os.listdir("/sys/class/net"):
        base = os.path.join("/sys/class/net", name)
        try:
            flags = int(read(os.path.join(base, "flags")), 16)
            index = int(read(os.path.join(base, "ifindex")))
            address = read(os.path.join(base, "address")).strip()
        except (OSError, ValueError):
            continue
        octets = [int(part, 16) for part in address.split(":") if part]
        if flags & 0x8 or not octets or not any(octets[:6]):
            continue
        found.append((index, (octets + [0] * 6)[:6]))
    if not found:
        return "00-00-00-00-00-00"
    return "-".join("%02x" % octet for octet in min(found)[1])


def closed_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class PageBridge(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.display = VirtualDisplay(compositor=True)
        cls.display.start()
        cls.outer_display = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = cls.display.name
        cls.work = tempfile.TemporaryDirectory()
        cls.server = PageServer().__enter__()
        cls.server.pages["/game"] = game_page()
        cls.server.pages["/cached-game"] = game_page(extra='<link rel="stylesheet" href="/cached.css">')
        cls.server.pages["/cached.css"] = "body { color: rgb(1, 2, 3); }" + " " * 20000
        cls.server.cacheable.add("/cached.css")
        cls.lookup = PageServer().__enter__()
        # Pages of another site than the game's: "localhost" where the game is on 127.0.0.1.
        cls.elsewhere = PageServer().__enter__()
        cls.elsewhere.pages["/frame"] = FRAME
        cls.elsewhere.pages["/away"] = game_page()
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)
        cls.lookup.__exit__(None, None, None)
        cls.elsewhere.__exit__(None, None, None)
        cls.display.stop()
        cls.work.cleanup()
        if cls.outer_display is not None:
            os.environ["DISPLAY"] = cls.outer_display

    def setUp(self):
        self.server.reset()
        self.lookup.reset()
        self.elsewhere.reset()
        self.processes = []
        self.pids = []

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        for pid in self.pids:
            try:
                os.kill(pid, 9)
            except OSError:
                pass

    def start(self, lookup_url, page="/game"):
        PageBridge.count += 1
        self.title = "%s-%d" % (TITLE_PREFIX, PageBridge.count)
        # The page asks for its calls under the product's title.
        values = {"title": self.title, "firstUrl": self.server.url(page + "?who=" + self.title), "initname": INITNAME,
                  "closeMsg": CLOSE_MSG, "from": FROM, "addressLookupUrl": lookup_url,
                  "clearFlashTitle": CLEAR_TITLE, "clearFlashMsg": CLEAR_MSG, "minGameWidth": 700,
                  "minGameHeight": 500}
        self.directory = os.path.join(self.work.name, self.title)
        os.makedirs(self.directory)
        self.product = os.path.join(self.directory, "launcher")
        test_product.write(ARGS.program, self.product, values, [{"type": 1, "url": "", "x": 0, "y": 0}])
        env = self.display.environment()
        env.update(display.gui_environment())
        env.pop("NO_AT_BRIDGE", None)  # message boxes are read through the accessibility tree
        env = chinese(env)
        env.update(self.link_recorder())
        env["DISPLAY"] = self.display.name
        env["HOME"] = self.directory  # the shortcut and the engine's cache stay with the product
        for key in ("XDG_CACHE_HOME", "XDG_DATA_DIRS"):
            env.pop(key, None)
        self.process = subprocess.Popen([self.product], cwd=self.directory, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.processes.append(self.process)
        self.window = wait_until(lambda: self.find_window(), WAIT, "the game window")
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page loading")
        return self.process

    def link_recorder(self):
        """The desktop's web browser for this product: a script that records what it opens."""
        data = os.path.join(self.directory, "xdg-data")
        config = os.path.join(self.directory, "xdg-config")
        os.makedirs(os.path.join(data, "applications"))
        os.makedirs(config)
        self.opened = os.path.join(self.directory, "opened.txt")
        recorder = os.path.join(self.directory, "record-link")
        with open(recorder, "w") as out:
            out.write('#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' % self.opened)
        os.chmod(recorder, 0o755)
        with open(os.path.join(data, "applications", "bridgetest-browser.desktop"), "w") as out:
            out.write("[Desktop Entry]\nType=Application\nName=Recorder\nExec=%s %%u\n"
                      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\nNoDisplay=true\n" % recorder)
        with open(os.path.join(config, "mimeapps.list"), "w") as out:
            out.write("[Default Applications]\nx-scheme-handler/http=bridgetest-browser.desktop\n"
                      "x-scheme-handler/https=bridgetest-browser.desktop\n")
        return {"XDG_DATA_HOME": data, "XDG_CONFIG_HOME": config}

    # The page's side.
    def call(self, *args, member=None):
        """Has the page make one call; waits until it has returned and answers its outcome."""
        calls = sum(1 for r in self.server.reports if "called" in r)
        self.server.send(self.title, json.dumps({"member": member, "args": list(args)} if member else list(args)))
        report = self.server.wait_report(lambda r: r.get("called") == str(calls + 1), WAIT, "the call %r" % (args,))
        return report["outcome"]

    def call_at(self, server, who, item):
        """Has the page that asks `server` for work under `who` run one item; waits until it
        has and answers its report."""
        calls = sum(1 for r in server.reports if "called" in r)
        server.send(who, json.dumps(item))
        return server.wait_report(lambda r: r.get("called") == str(calls + 1), WAIT, "the item %r" % (item,))

    def notifications(self, server=None):
        return [r["notify"] for r in list((server or self.server).reports) if "notify" in r]

    def wait_notification(self, after, what):
        """The first notification beyond the first `after` ones."""
        return wait_until(lambda: self.notifications()[after] if len(self.notifications()) > after else None,
                          WAIT, what)

    # What the display shows.
    def find_window(self):
        for window in self.display.run("xdotool", "search", "--onlyvisible", "--name", "^%s$" % self.title,
                                       check=False).split():
            if self.display.geometry(int(window))[2] > 100:
                return int(window)
        return None

    def caption_pixels(self, name=None):
        left, top, _, _ = self.display.geometry(self.window)
        x, y, width, height = CAPTION_BOX
        shot = self.display.screenshot(os.path.join(ARGS.shots, name + ".png") if ARGS.shots and name else None)
        return [shot.pixel(left + x + i, top + y + j) for j in range(height) for i in range(width)]

    def press_pay_button(self):
        left, top, width, _ = self.display.geometry(self.window)
        self.display.xdotool("mousemove", left + width + PAY_BUTTON[0] + 10, top + PAY_BUTTON[1] + 10)
        time.sleep(0.3)
        self.display.xdotool("click", 1)

    def opened_links(self):
        return read(self.opened).splitlines() if os.path.exists(self.opened) else []

    def key(self, name):
        left, top, width, height = self.display.geometry(self.window)
        self.display.xdotool("mousemove", left + width // 2, top + height // 2)
        self.display.set_focus(self.window)
        time.sleep(0.2)
        self.display.xdotool("key", name)
        time.sleep(0.2)
        self.display.set_focus(None)

    def message_box(self, caption):
        from atspi_dialog import find_message_box
        box = find_message_box(self.process.pid, caption, WAIT)
        self.assertIsNotNone(box, "the box " + caption)
        return box

    # The cases.
    def test_commands_and_the_identity(self):
        mac = first_adapter_mac()
        lookup = self.lookup.url("/address")
        self.lookup.pages["/address"] = ("<html>\r\n<p>open [ here\r\nclosed ] there</p>\r\n"
                                         "<p>your address: [198.51.100.23] (city)</p>\r\n</html>")
        self.start(lookup)
        expected = "5|%s,%%s,%s" % (mac, FROM)

        # The string 7: the identity, with the address from the first line holding both brackets.
        self.assertEqual(self.call("7"), "ok")
        self.assertEqual(self.wait_notification(0, "the identity"), expected % "198.51.100.23")
        self.assertEqual(self.lookup.requests, ["/address"])

        # A script number 7 does nothing; a page without brackets, an error status and a
        # silent server give the loopback address, the silent one within the lookup's bound.
        self.call(7)
        self.lookup.pages["/address"] = "no address here\r\n"
        self.call("7")
        self.assertEqual(self.wait_notification(1, "the identity without brackets"), expected % "127.0.0.1")
        del self.lookup.pages["/address"]
        self.call("7")
        self.assertEqual(self.wait_notification(2, "the identity after an error status"), expected % "127.0.0.1")
        # Held back longer than the lookup waits: were it not bounded, this address would come.
        self.lookup.pages["/address"] = "[203.0.113.99]"
        self.lookup.hold("/address")
        self.call("7")
        # Meanwhile the window goes on: its caption changes while the lookup waits.
        before = self.caption_pixels("bridge-caption-before")
        self.assertEqual(self.call("6", "S1"), "ok")
        after = wait_until(lambda: (lambda p: p if p != before else None)(self.caption_pixels()), WAIT,
                           "the caption repainted")
        self.assertEqual(self.wait_notification(3, "the identity from a silent server"), expected % "127.0.0.1")
        self.lookup.release("/address")
        self.assertEqual(len(self.notifications()), 4, "one notification per string 7")

        # The caption reads title-S1 on screen; the window's own title stays.
        self.caption_pixels("bridge-caption-S1")
        self.assertEqual(self.display.run("xdotool", "getwindowname", str(self.window)).strip(), self.title)
        # "6" alone and "6" with a number change nothing.
        self.call("6")
        self.call("6", 5)
        time.sleep(1)
        self.assertEqual(self.caption_pixels(), after)

        # "4" with a web address: the next press of the type-12 button opens it; with a local
        # program's path, nothing changes.
        self.press_pay_button()
        wait_until(lambda: self.opened_links() == [PAY_URL], WAIT, "the configured link opened")
        new_link = self.server.url("/new-pay?x=1")
        self.call("4", new_link)
        self.press_pay_button()
        wait_until(lambda: self.opened_links()[1:] == [new_link], WAIT, "the new link opened")
        self.call("4", "/usr/bin/xterm")
        self.call("4", "file:///etc/passwd")
        self.press_pay_button()
        wait_until(lambda: self.opened_links()[2:] == [new_link], WAIT, "the new link opened again")

        # Other members, and the name in another letter case, are not there; "10" is unknown.
        self.assertEqual(self.call(member="Foo"), "error")
        self.assertEqual(self.call("7", member="jsCallClient"), "error")
        self.assertEqual(self.call("10"), "ok")
        time.sleep(1)
        self.assertEqual(len(self.notifications()), 4)
        self.assertIsNone(self.process.poll())

        # " 1" ends the window at once, without the close confirmation.
        self.call(" 1")
        self.assertEqual(self.process.wait(timeout=WAIT), 0)

    def test_restart_command_starts_a_new_copy(self):
        process = self.start("")
        self.server.reset()
        self.call("2")
        self.assertEqual(process.wait(timeout=WAIT), 0)
        self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the new copy's page")
        window = wait_until(lambda: self.find_window(), WAIT, "the new copy's window")
        pid = int(self.display.run("xdotool", "getwindowpid", str(window)).strip())
        self.pids.append(pid)
        self.assertNotEqual(pid, process.pid)

    def test_identity_without_a_lookup(self):
        mac = first_adapter_mac()
        for name, lookup in (("an unreachable lookup server", "http://127.0.0.1:%d/address" % closed_port()),
                             ("no lookup address", "")):
            with self.subTest(name):
                self.server.reset()
                self.lookup.reset()
                process = self.start(lookup)
                self.call("7")
                self.assertEqual(self.wait_notification(0, "the identity"), "5|%s,127.0.0.1,%s" % (mac, FROM))
                self.call("1")
                self.assertEqual(process.wait(timeout=WAIT), 0)

    def test_a_frame_of_another_site_reaches_nothing(self):
        mac = first_adapter_mac()
        self.lookup.pages["/address"] = "[198.51.100.23]"
        # The game page holds a frame from "localhost": another origin and another site.
        frame_who = "frame-%s-%d" % (TITLE_PREFIX, PageBridge.count + 1)
        self.server.pages["/framed-game"] = game_page(body="<iframe src='%s'></iframe>" % html.escape(
            self.elsewhere.url("/frame?who=" + frame_who, host="localhost")))
        self.start(self.lookup.url("/address"), page="/framed-game")
        frame = self.elsewhere.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the frame loading")
        self.assertEqual(frame["external"], "undefined")
        self.press_pay_button()
        wait_until(lambda: self.opened_links() == [PAY_URL], WAIT, "the configured link opened")
        before = self.caption_pixels("bridge-frame-before")

        # Every command, every way a frame could try: nothing happens.
        for args in (["7"], ["4", self.elsewhere.url("/pay", host="localhost")], ["6", "FRAME"], ["2"], ["1"]):
            self.call_at(self.elsewhere, frame_who, args)
        time.sleep(1)
        self.assertIsNone(self.process.poll(), "a frame ended the window")
        self.assertEqual(self.lookup.requests, [])
        self.assertEqual(self.notifications(), [])
        self.assertEqual(self.caption_pixels("bridge-frame-after"), before)
        self.press_pay_button()
        wait_until(lambda: self.opened_links() == [PAY_URL, PAY_URL], WAIT, "the configured link opened again")

        # The top page still can.
        self.call("7")
        self.assertEqual(self.wait_notification(0, "the identity"), "5|%s,198.51.100.23,%s" % (mac, FROM))
        new_link = self.server.url("/new-pay")
        self.call("4", new_link)
        self.press_pay_button()
        wait_until(lambda: self.opened_links()[2:] == [new_link], WAIT, "the new link opened")
        self.call("6", "TOP")
        wait_until(lambda: self.caption_pixels() != before, WAIT, "the caption repainted")
        self.call("1")
        self.assertEqual(self.process.wait(timeout=WAIT), 0)

    def test_a_page_of_another_site_in_the_window_gets_no_link_change_or_identity(self):
        for ending in ("1", "2"):
            with self.subTest(ending=ending):
                self.server.reset()
                self.lookup.reset()
                self.elsewhere.reset()
                self.lookup.pages["/address"] = "[198.51.100.23]"
                self.lookup.hold("/address")
                process = self.start(self.lookup.url("/address"))
                # The game page asks for the identity, and the window goes to another site
                # before the lookup answers: the answer is not for that page.
                self.call("7")
                wait_until(lambda: self.lookup.requests == ["/address"], WAIT, "the lookup request")
                away_who = "away-" + self.title
                away = self.elsewhere.url("/away?who=" + away_who, host="localhost")
                self.server.send(self.title, json.dumps({"navigate": away}))
                self.elsewhere.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the page of another site")
                # The caption (6) it can change. Its call also shows that the program has
                # heard of the new page (the engine reports the page before its calls).
                before = self.caption_pixels()
                self.call_at(self.elsewhere, away_who, ["6", "AWAY"])
                wait_until(lambda: self.caption_pixels() != before, WAIT, "the caption repainted")
                self.lookup.release("/address")
                time.sleep(1)

                self.call_at(self.elsewhere, away_who, ["7"])
                self.call_at(self.elsewhere, away_who, ["4", self.elsewhere.url("/pay", host="localhost")])
                time.sleep(1)
                self.assertEqual(self.notifications(self.elsewhere), [])
                self.assertEqual(self.notifications(), [])
                self.assertEqual(self.lookup.requests, ["/address"])
                self.press_pay_button()
                wait_until(lambda: self.opened_links() == [PAY_URL], WAIT, "the configured link opened")

                # And it can end the window, or restart the program.
                self.server.reset()
                self.call_at(self.elsewhere, away_who, [ending])
                self.assertEqual(process.wait(timeout=WAIT), 0)
                if ending == "2":
                    self.server.wait_report(lambda r: r.get("loaded") == "1", WAIT, "the new copy's page")
                    window = wait_until(lambda: self.find_window(), WAIT, "the new copy's window")
                    pid = int(self.display.run("xdotool", "getwindowpid", str(window)).strip())
                    self.pids.append(pid)
                    self.assertNotEqual(pid, process.pid)
                    os.kill(pid, 9)

    def test_identity_asked_in_a_loop_makes_one_lookup_at_a_time(self):
        mac = first_adapter_mac()
        self.lookup.pages["/address"] = "[198.51.100.23]"
        self.lookup.hold("/address")
        self.start(self.lookup.url("/address"))
        self.call_at(self.server, self.title, {"repeat": 200, "args": ["7"]})
        wait_until(lambda: self.lookup.requests == ["/address"], WAIT, "the lookup request")
        time.sleep(1)
        self.assertEqual(self.lookup.requests, ["/address"], "one request while it runs")
        self.lookup.release("/address")
        self.assertEqual(self.wait_notification(0, "the identity"), "5|%s,198.51.100.23,%s" % (mac, FROM))
        time.sleep(1)
        self.assertEqual(self.notifications(), ["5|%s,198.51.100.23,%s" % (mac, FROM)])
        self.assertEqual(self.lookup.requests, ["/address"])
        # Once answered, the next call looks up again.
        self.call("7")
        self.assertEqual(self.wait_notification(1, "the second identity"), "5|%s,198.51.100.23,%s" % (mac, FROM))
        self.assertEqual(self.lookup.requests, ["/address", "/address"])

    def cache_records(self):
        """The files of the engine's disk cache in the product's cache directory."""
        found = []
        for root, _, files in os.walk(os.path.join(self.directory, ".cache")):
            if "WebKitCache" in root and os.sep + "Records" + os.sep in root + os.sep:
                found += [os.path.join(root, name) for name in files]
        return found

    def test_cache_clearing_after_the_confirmation(self):
        self.start("", page="/cached-game")
        records = wait_until(lambda: self.cache_records(), WAIT, "the style sheet in the disk cache")
        # F7 runs the settings menu's clearing entry: Cancel keeps the cache.
        self.key("F7")
        box = self.message_box(CLEAR_TITLE)
        self.assertEqual(box.text(), CLEAR_MSG)
        self.assertEqual(box.buttons(), [OK, CANCEL])
        box.press(CANCEL)
        time.sleep(2)
        self.assertEqual(sorted(self.cache_records()), sorted(records))
        self.key("F7")
        self.message_box(CLEAR_TITLE).press(OK)
        wait_until(lambda: not self.cache_records(), WAIT, "the disk cache emptied")
        # The page goes on after the clearing.
        self.server.reset()
        self.call("7")
        self.wait_notification(0, "the page still answering")
        self.assertIsNone(self.process.poll())

    def test_cache_clearing_keeps_cookies(self):
        # The page reports the cookies it finds when it loads, then sets one for a day.
        self.server.pages["/cookie-game"] = game_page(extra=(
            '<link rel="stylesheet" href="/cached.css"><script>window.addEventListener("load", function() {'
            ' fetch("/report?cookies=" + encodeURIComponent("[" + document.cookie + "]")).catch(function() {});'
            ' document.cookie = "kept=yes; max-age=86400; path=/"; });</script>'))
        self.start("", page="/cookie-game")
        self.server.wait_report(lambda r: r.get("cookies") == "[]", WAIT, "the first load without cookies")
        wait_until(lambda: self.cache_records(), WAIT, "the style sheet in the disk cache")
        self.key("F7")
        self.message_box(CLEAR_TITLE).press(OK)
        wait_until(lambda: not self.cache_records(), WAIT, "the disk cache emptied")
        # Loaded again, the page finds its cookie.
        self.server.send(self.title, json.dumps({"navigate": self.server.url("/cookie-game?who=" + self.title)}))
        self.server.wait_report(lambda r: r.get("cookies") == "[kept=yes]", WAIT, "the cookie after the clearing")
        self.assertIsNone(self.process.poll())


if __name__ == "__main__":
    ARGS, argv = gui_script.start("program", shots=True, display_kind=gui_script.OWN, session_bus=True)
    unittest.main(argv=argv, verbosity=2)
