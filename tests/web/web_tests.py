#!/usr/bin/python3
"""The web edition in a real browser (headless Chromium through chromedriver), checked
against the headless program: the same key scripts give the same pictures and tones.

Usage: web_tests.py BUILD_DIR SOURCE_DIR WEB_DIR [CASE...]
BUILD_DIR holds kifuban-headless, WEB_DIR the built page (build-web/web). Every case runs
by default; prints one line per case and exits 1 when any fails.
"""

import base64
import functools
import http.server
import json
import os
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 640, 350
PALETTE = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
    (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
    (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]
SPECIAL = {
    "ENTER": Keys.ENTER, "ESC": Keys.ESCAPE, "BS": Keys.BACKSPACE, "UP": Keys.ARROW_UP,
    "DOWN": Keys.ARROW_DOWN, "LEFT": Keys.ARROW_LEFT, "RIGHT": Keys.ARROW_RIGHT,
}
# The keys that pass the opening screens (notice, glossary, title).
OPENING = "<ENTER><ENTER><ENTER>"
# PGAMEC: its first capture comes with move 22; 130 steps reach its result panel.
GAME_C = "1C"
STEPS_TO_END = 130


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- the headless program -------------------------------------------------------------

def read_palette_png(path):
    """The colour numbers of a 640 x 350 palette PNG as the headless program writes it."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG")
    at, idat, depth = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            check((width, height, colour_type) == (WIDTH, HEIGHT, 3), path + ": not 640 x 350")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = (WIDTH * depth + 7) // 8
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(HEIGHT):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        bpp = 1
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if depth == 8:
            rows.append(bytes(line))
        else:
            per = 8 // depth
            mask = (1 << depth) - 1
            rows.append(bytes((line[x // per] >> (8 - depth * (x % per + 1))) & mask
                              for x in range(WIDTH)))
    return b"".join(rows)


class Headless:
    """kifuban-headless over a games folder of its own."""

    def __init__(self, build, source, work):
        self.program = os.path.join(build, "kifuban-headless")
        self.games = os.path.join(work, "games")
        self.out = os.path.join(work, "out")
        os.makedirs(self.games)
        for name in os.listdir(os.path.join(source, "games")):
            if name.startswith("PGAME"):
                shutil.copy(os.path.join(source, "games", name), self.games)

    def run(self, keys, game=None):
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        args = [self.program, "--dir", self.games, "--out", self.out, "--keys", keys]
        if game:
            args.append(game)
        result = subprocess.run(args, capture_output=True, text=True, timeout=60)
        return result

    def picture(self, name):
        return read_palette_png(os.path.join(self.out, name + ".png"))

    def blinking_cells(self, name):
        """(x1, y1, x2, y2) of every cell that blinks or holds the cursor."""
        snap = json.load(open(os.path.join(self.out, name + ".json")))
        if snap["mode"] == "graphics":
            return []
        cells = snap["cells"]
        width = 8 if len(cells[0]) == 80 else 16
        areas = []
        for r, row in enumerate(cells):
            for c, cell in enumerate(row):
                if cell[3]:
                    areas.append((c * width, r * 14, c * width + width - 1, r * 14 + 13))
        cursor = snap["cursor"]
        if cursor["visible"]:
            r, c = cursor["row"] - 1, cursor["col"] - 1
            areas.append((c * width, r * 14, c * width + width - 1, r * 14 + 13))
        return areas

    def tones(self):
        lines = open(os.path.join(self.out, "tones.log")).read().split("\n")
        return [tuple(float(v) for v in line.split()) for line in lines if line]


def split_script(script):
    """A key script as runs of keys and snapshot names: [("keys", text), ("snap", name)]."""
    items, keys, at = [], "", 0
    while at < len(script):
        if script[at] == "<":
            end = script.index(">", at)
            token = script[at + 1:end]
            at = end + 1
            if token.startswith("SNAP:"):
                items.append(("keys", keys))
                items.append(("snap", token[5:]))
                keys = ""
            else:
                keys += SPECIAL[token]
        else:
            keys += script[at]
            at += 1
    items.append(("keys", keys))
    return [item for item in items if item != ("keys", "")]


# --- the browser ----------------------------------------------------------------------

class QuietHandler(http.server.SimpleHTTPRequestHandler):
    # Seconds to hold back the program's code, so that a case can type before it is ready.
    wasm_delay = 0.0

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path.endswith("kifuban.wasm") and QuietHandler.wasm_delay > 0:
            time.sleep(QuietHandler.wasm_delay)
        super().do_GET()

    def end_headers(self):
        # The cache off, as the figures want it, and no stale page between cases.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]


def browser(profile, touch=False):
    options = Options()
    options.binary_location = os.environ.get("KIFUBAN_CHROMIUM", "/usr/bin/chromium")
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--no-first-run", "--user-data-dir=" + profile, "--window-size=1024,900"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    if touch:
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 412, "height": 860, "pixelRatio": 2.0, "touch": True},
            "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                         "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"})
    service = Service(os.environ.get("KIFUBAN_CHROMEDRIVER", "/usr/bin/chromedriver"))
    return webdriver.Chrome(service=service, options=options)


def wait_for(driver, script, what, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if driver.execute_script(script):
            return
        time.sleep(0.01)
    raise Failure("timed out waiting for " + what)


def wait_ready(driver):
    wait_for(driver, "return window.kifuban && window.kifuban.ready === true", "ready")


def wait_waiting(driver):
    """Waits until the program has taken every key typed so far and waits for another."""
    typed = getattr(driver, "kifuban_typed", 0)
    wait_for(driver, "return window.kifuban.keysTaken() >= %d && window.kifuban.waiting()"
             % typed, "the program to take %d keys and wait for another" % typed)


def loaded(driver, url=None):
    """Opens url (or reloads) and waits for the program to be ready."""
    if url:
        driver.get(url)
    else:
        driver.refresh()
    driver.kifuban_typed = 0
    wait_ready(driver)


def type_keys(driver, keys):
    ActionChains(driver).send_keys(keys).perform()
    driver.kifuban_typed = getattr(driver, "kifuban_typed", 0) + len(keys)


SNAPSHOT_JS = """
const s = kifuban.snapshot();
let text = "";
for (let i = 0; i < s.pixels.length; i += 8192)
    text += String.fromCharCode.apply(null, s.pixels.subarray(i, i + 8192));
return [s.mode, s.width, s.height, btoa(text)];
"""

CANVAS_JS = """
const canvas = document.getElementById("screen");
const data = canvas.getContext("2d").getImageData(0, 0, 640, 350).data;
const palette = arguments[0];
const out = new Uint8Array(640 * 350);
for (let i = 0; i < out.length; ++i) {
    const r = data[4 * i], g = data[4 * i + 1], b = data[4 * i + 2];
    let found = 255;
    for (let c = 0; c < 16; ++c)
        if (palette[c][0] === r && palette[c][1] === g && palette[c][2] === b) found = c;
    out[i] = found;
}
let text = "";
for (let i = 0; i < out.length; i += 8192)
    text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
return btoa(text);
"""


def snapshot(driver):
    mode, width, height, pixels = driver.execute_script(SNAPSHOT_JS)
    check((width, height) == (WIDTH, HEIGHT), "snapshot is %dx%d" % (width, height))
    return mode, base64.b64decode(pixels)


def canvas_pixels(driver):
    return base64.b64decode(driver.execute_script(CANVAS_JS, PALETTE))


def first_difference(a, b):
    for i in range(min(len(a), len(b))):
        if a[i] != b[i]:
            return "(%d, %d): %d, expected %d" % (i % WIDTH, i // WIDTH, a[i], b[i])
    return "lengths %d and %d" % (len(a), len(b))


def masked(pixels, areas):
    out = bytearray(pixels)
    for x1, y1, x2, y2 in areas:
        for y in range(y1, y2 + 1):
            out[y * WIDTH + x1:y * WIDTH + x2 + 1] = b"\xff" * (x2 - x1 + 1)
    return bytes(out)


def run_script_in_page(driver, script, headless, name_prefix=""):
    """Types the script's keys; at each snapshot compares the page with the headless one."""
    compared = []
    for kind, value in split_script(script):
        if kind == "keys":
            type_keys(driver, value)
            continue
        wait_waiting(driver)
        mode, pixels = snapshot(driver)
        expected = headless.picture(value)
        check(pixels == expected, "%s%s: snapshot differs from the headless one at %s"
              % (name_prefix, value, first_difference(pixels, expected)))
        # The canvas shows the same picture, but for the cells that blink (in either phase).
        areas = headless.blinking_cells(value)
        shown = canvas_pixels(driver)
        check(masked(shown, areas) == masked(expected, areas),
              "%s%s: the canvas differs from the headless picture at %s"
              % (name_prefix, value, first_difference(masked(shown, areas),
                                                       masked(expected, areas))))
        compared.append(value)
    return compared


def console_errors(driver):
    return [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]


def compare_tones(page_tones, headless_tones, what):
    check(len(page_tones) == len(headless_tones), "%s: %d tones in the page, %d headless"
          % (what, len(page_tones), len(headless_tones)))
    for i, (p, h) in enumerate(zip(page_tones, headless_tones)):
        check(abs(p[1] - h[1]) < 1e-6 and abs(p[2] - h[2]) < 1.0,
              "%s: tone %d is %.3f Hz %.3f ms, headless %.3f Hz %.3f ms"
              % (what, i + 1, p[1], p[2], h[1], h[2]))


# --- the cases ------------------------------------------------------------------------

class Cases:
    def __init__(self, build, source, web, work):
        self.build, self.source, self.work = build, source, work
        self.site = os.path.join(work, "site")
        os.makedirs(self.site)
        for name in os.listdir(web):
            os.symlink(os.path.join(web, name), os.path.join(self.site, name))
        self.server, self.base = serve(self.site)
        self.profiles = 0
        self.shared = None

    def session(self):
        """The browser the cases share that need nothing of their own (a fresh storage, a
        touch screen): one start of Chromium for them all."""
        if self.shared is None:
            self.shared = browser(self.profile())
        return self.shared

    def end_of_case(self, driver):
        # A failed case may leave the page anywhere: the next starts from its own load.
        driver.get("about:blank")

    def close(self):
        if self.shared is not None:
            self.shared.quit()

    def profile(self):
        self.profiles += 1
        return os.path.join(self.work, "profile%d" % self.profiles)

    def headless(self):
        self.profiles += 1
        return Headless(self.build, self.source, os.path.join(self.work, "h%d" % self.profiles))

    def fixture(self, name, text):
        with open(os.path.join(self.site, name), "w") as f:
            f.write(text)
        return os.path.join(self.site, name)

    def whole_program(self):
        """Loads with no console error and shows the first screen; the same key scripts
        give the headless pictures (title, main menu, catalogue, board after a capture and
        back, result panel, recorder's move entry with its cursor, closing screen) and
        tones. Then a reload keeps the recorded game, which replays."""
        headless = self.headless()
        to_move_entry = ("3<SNAP:details>Alice<ENTER>Bob<ENTER>May 1, 2026<ENTER>Black<ENTER>"
                         "0<ENTER>xyz<RIGHT><RIGHT><DOWN><ENTER><RIGHT><ENTER><DOWN><SNAP:entry>")
        script = ("<SNAP:notice><ENTER><SNAP:glossary><ENTER><SNAP:title><ENTER><SNAP:menu>"
                  + GAME_C[0] + "<SNAP:catalogue>" + GAME_C[1] + "+" * 22 + "<SNAP:capture>-"
                  + "<SNAP:back>" + "+" * (STEPS_TO_END - 21) + "<SNAP:result><ESC><ESC>"
                  + to_move_entry + "9<SNAP:recorded><ESC><SNAP:closing>")
        result = headless.run(script)
        check(result.returncode == 3, "headless run: status %d: %s"
              % (result.returncode, result.stderr))
        headless_tones = headless.tones()
        driver = self.session()
        try:
            loaded(driver, self.base + "index.html")
            title = driver.title
            check(title == "kifuban", "the page's title is %r" % title)
            errors = console_errors(driver)
            check(not errors, "console errors on load: %s" % errors)
            compared = run_script_in_page(driver, script, headless)
            errors = console_errors(driver)
            check(not errors, "console errors: %s" % errors)
            compare_tones(driver.execute_script("return kifuban.tones()"), headless_tones,
                          "tones")
            # The recorded game survives a reload and replays: user menu, then game 1.
            again = OPENING + "2<SNAP:usermenu>1<SNAP:replayed>++<SNAP:replayed2>"
            result = headless.run(again)
            check(result.returncode == 3, "headless rerun: " + result.stderr)
            loaded(driver)
            compared += run_script_in_page(driver, again, headless, "after reload: ")
            # The game downloads as kifuban-sgf export writes it.
            games = driver.execute_script("return kifuban.userGames()")
            check(games == [{"file": "UGAME1.GAM", "title": "Alice - Bob, May 1, 2026"}],
                  "the user's games are %r" % games)
            sgf = driver.execute_script("return kifuban.exportGame('UGAME1.GAM')")
            export = subprocess.run([os.path.join(self.build, "kifuban-sgf"), "export",
                                     os.path.join(headless.games, "UGAME1.GAM")],
                                    capture_output=True, text=True, timeout=30)
            check(export.returncode == 0 and sgf == export.stdout,
                  "the downloaded SGF differs from kifuban-sgf export's:\n%s\n%s"
                  % (sgf, export.stdout))
            # A second page of the same browser reads the games but keeps nothing: the
            # first one keeps them.
            first = driver.current_window_handle
            driver.switch_to.new_window("tab")
            loaded(driver, self.base + "index.html")
            line = driver.find_element("id", "line").text
            check("kifuban is open in another page of this browser" in line,
                  "the second page's line says %r" % line)
            check(driver.execute_script("return kifuban.userGames().length") == 1,
                  "the second page does not see the recorded game")
            driver.close()
            driver.switch_to.window(first)
        finally:
            self.end_of_case(driver)
        return "%d pictures equal, %d tones" % (len(compared), len(headless_tones))

    def reload_mid_entry(self):
        """A reload in the middle of move entry keeps every stone entered before the last
        key was read: the game file in IndexedDB, read back after the reload."""
        return self.reload_in_entry("<ENTER><RIGHT><ENTER><RIGHT><ENTER><DOWN><ENTER>", 4)

    def reload_after_cancel(self):
        """A cancel cuts the game file, in IndexedDB too: after a reload the cancelled stones
        are gone, and the stored file is the headless one, byte for byte."""
        return self.reload_in_entry(
            "<ENTER><RIGHT><ENTER><RIGHT><ENTER><DOWN><ENTER>--<LEFT>", 2)

    def reload_in_entry(self, entry_keys, stones_kept):
        keys = (OPENING + "3Carol<ENTER>Dave<ENTER>1 May<ENTER>White<ENTER>0<ENTER>xyz"
                + entry_keys)
        driver = browser(self.profile())
        try:
            loaded(driver, self.base + "index.html")
            for kind, value in split_script(keys):
                type_keys(driver, value)
            wait_waiting(driver)
            loaded(driver)
            # After the reload the page holds what IndexedDB held: read UGAME1.GAM from it.
            data = driver.execute_script(
                "try { return Array.from(Module.FS.readFile('/games/UGAME1.GAM')); }"
                " catch (e) { return null; }")
            check(data is not None, "UGAME1.GAM is not in the storage after the reload")
            records = bytes(data).split(b"\r\n")
            stones = [r for r in records if r[:1] in (b"B", b"W")]
            check(len(stones) == stones_kept, "%d stones kept after the reload, %d entered: %r"
                  % (len(stones), stones_kept, records))
            # The headless recording of the same keys wrote the same records.
            headless = self.headless()
            headless.run(keys)
            expected = open(os.path.join(headless.games, "UGAME1.GAM"), "rb").read()
            check(bytes(data) == expected, "the stored records differ from the headless ones")
            # Storage that fails from now on (a full quota): one line says so, and the
            # program goes on with the next game's move entry.
            driver.execute_script("""
                IDBDatabase.prototype.transaction = function () {
                    throw new DOMException("the quota is used up", "QuotaExceededError");
                };""")
            for kind, value in split_script(OPENING + "3Erin<ENTER>Finn<ENTER>2 May<ENTER>"
                                            "Black<ENTER>0<ENTER>xyz<ENTER>"):
                type_keys(driver, value)
            wait_waiting(driver)
            line = driver.find_element("id", "line").text
            check(line.startswith("kifuban: your games could not be stored in this browser")
                  and "quota is used up" in line, "the line says %r" % line)
            check(driver.execute_script("return kifuban.snapshot().mode") == "graphics",
                  "the program did not go on to move entry")
        finally:
            driver.quit()
        return "%d stones kept" % stones_kept

    def player(self):
        """player.html?sgf=URL replays the game after the opening screens, &board=1 straight
        on the board; a broken SGF shows the converter's line in the page's text."""
        corpus = os.path.join(self.source, "tests", "fuzz", "corpus", "fuzz_sgf_round_trip")
        shutil.copy(os.path.join(corpus, "PGAMEC.sgf"), os.path.join(self.site, "game.sgf"))
        bad = self.fixture("broken.sgf", "(;GM[1]SZ[13];B[dd])")
        headless = self.headless()
        script = "<SNAP:notice>" + OPENING + "<SNAP:board>+++<SNAP:board3>"
        result = headless.run(script, os.path.join(self.site, "game.sgf"))
        check(result.returncode == 3, "headless game: " + result.stderr)
        driver = self.session()
        try:
            loaded(driver, self.base + "player.html?sgf=game.sgf")
            run_script_in_page(driver, script, headless, "player: ")
            loaded(driver, self.base + "player.html?sgf=game.sgf&board=1")
            run_script_in_page(driver, "<SNAP:board>+++<SNAP:board3>", headless,
                               "player, board=1: ")
            # The game inline in the page, with no sgf= given.
            player = open(os.path.join(self.site, "player.html")).read()
            inline = player.replace("<body>", '<body>\n<script type="application/x-go-sgf">'
                                    + open(os.path.join(self.site, "game.sgf")).read()
                                    + "</script>")
            self.fixture("inline.html", inline)
            loaded(driver, self.base + "inline.html?board=1")
            run_script_in_page(driver, "<SNAP:board>+++<SNAP:board3>", headless, "inline: ")
            # The broken file: the headless program's line, with the sgf value for the path.
            result = headless.run(OPENING, bad)
            check(result.returncode == 1, "headless broken: status %d" % result.returncode)
            line = result.stderr.strip().replace(bad, "broken.sgf")
            driver.get(self.base + "player.html?sgf=broken.sgf")
            wait_for(driver, "return window.kifuban.ended === 1", "the broken game's end")
            text = driver.find_element("tag name", "body").text
            check(line in text, "the page does not show %r; it shows %r" % (line, text))
            # A file that is not there: its line too.
            result = headless.run(OPENING, os.path.join(self.site, "missing.sgf"))
            missing = result.stderr.strip().replace(os.path.join(self.site, "missing.sgf"),
                                                    "missing.sgf")
            driver.get(self.base + "player.html?sgf=missing.sgf")
            wait_for(driver, "return window.kifuban.ended === 1", "the missing game's end")
            text = driver.find_element("tag name", "body").text
            check(missing in text, "the page does not show %r; it shows %r" % (missing, text))
        finally:
            self.end_of_case(driver)
        return "replayed; broken: " + line

    def chosen_file_without_storage(self):
        """With no IndexedDB the page says so in one line and the program goes on; an SGF
        file chosen with the file button at the main menu replays as one dropped on the
        window does."""
        corpus = os.path.join(self.source, "tests", "fuzz", "corpus", "fuzz_sgf_round_trip")
        game = os.path.join(corpus, "PGAME7.sgf")
        headless = self.headless()
        script = OPENING + "<DROP:" + game + "><SNAP:dropped>++<SNAP:dropped2>"
        result = headless.run(script)
        check(result.returncode == 3, "headless drop: " + result.stderr)
        driver = browser(self.profile())
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
                "source": "Object.defineProperty(window, 'indexedDB', {get: () => undefined});"})
            loaded(driver, self.base + "index.html")
            line = driver.find_element("id", "line").text
            check("your games cannot be kept in this browser" in line,
                  "no storage line, the line says %r" % line)
            type_keys(driver, Keys.ENTER * 3)
            wait_waiting(driver)
            self.check_page_frame(driver)
            driver.find_element("id", "choosefile").send_keys(game)
            driver.kifuban_typed += 1
            run_script_in_page(driver, "<SNAP:dropped>++<SNAP:dropped2>", headless, "chosen: ")
        finally:
            driver.quit()
        return "line: " + line

    def check_page_frame(self, driver):
        """The picture in its letterbox, crisp, resized with the window; the program's keys
        are not the page's; Alt+Enter is full screen and not a key of the program."""
        check(driver.execute_script(
            "return getComputedStyle(document.getElementById('screen')).imageRendering")
            == "pixelated", "the canvas is smoothed")
        for width, height in ((1000, 560), (520, 900)):
            driver.set_window_size(width, height)
            wait_for(driver, """
                const c = document.getElementById("screen").getBoundingClientRect();
                const f = document.getElementById("frame").getBoundingClientRect();
                return Math.abs(c.width * 3 - c.height * 4) <= 4 && c.width <= f.width + 0.5 &&
                    c.height <= f.height + 0.5 &&
                    (Math.abs(c.width - f.width) <= 1 || Math.abs(c.height - f.height) <= 1);""",
                     "a 4:3 letterboxed picture in a %dx%d window" % (width, height), 5)
        driver.execute_script("""
            window.keptKeys = [];
            document.addEventListener("keydown", e => keptKeys.push(e.defaultPrevented));""")
        type_keys(driver, Keys.ARROW_DOWN + Keys.TAB)
        wait_waiting(driver)
        check(driver.execute_script("return keptKeys") == [True, True],
              "the page acted on the program's keys: %r" % driver.execute_script(
                  "return keptKeys"))
        taken = driver.execute_script("return kifuban.keysTaken()")
        ActionChains(driver).key_down(Keys.ALT).send_keys(Keys.ENTER).key_up(Keys.ALT).perform()
        wait_for(driver, "return document.fullscreenElement !== null && "
                         "document.fullscreenElement.id === 'frame'", "full screen", 5)
        check(driver.execute_script("return kifuban.keysTaken()") == taken,
              "Alt+Enter reached the program")
        driver.execute_script("document.exitFullscreen()")
        wait_for(driver, "return document.fullscreenElement === null", "the end of full screen", 5)

    def touch_keys(self):
        """The on-screen keys, tapped in a touch-emulating window, step a replay forward
        and back as the keys do."""
        headless = self.headless()
        script = OPENING + "1C<SNAP:start>++<SNAP:two>-<SNAP:one>"
        headless.run(script)
        driver = browser(self.profile(), touch=True)
        try:
            loaded(driver, self.base + "index.html")
            hidden = driver.execute_script("return document.getElementById('touchkeys').hidden")
            check(not hidden, "no on-screen keys in a touch window")

            def tap(key):
                rect = driver.execute_script(
                    "const r = document.querySelector('#touchkeys button[data-key=\"' +"
                    " arguments[0] + '\"]').getBoundingClientRect();"
                    " return [r.left + r.width / 2, r.top + r.height / 2];", key)
                point = {"x": rect[0], "y": rect[1]}
                driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                       {"type": "touchStart", "touchPoints": [point]})
                driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                       {"type": "touchEnd", "touchPoints": []})
                driver.kifuban_typed += 1

            for _ in range(3):
                tap("Enter")
            wait_waiting(driver)
            type_keys(driver, "1C")
            wait_waiting(driver)
            names = []
            for keys, name in (("", "start"), ("++", "two"), ("-", "one")):
                for key in keys:
                    tap(key)
                wait_waiting(driver)
                mode, pixels = snapshot(driver)
                check(pixels == headless.picture(name), "touch %s: differs from headless at %s"
                      % (name, first_difference(pixels, headless.picture(name))))
                names.append(name)
            # The keyboard key brings up the device's keyboard (its text field takes the
            # focus); what is typed there reaches the program: "s", the replay's sound on.
            rect = driver.execute_script(
                "const r = document.getElementById('devicekeyboard').getBoundingClientRect();"
                " return [r.left + r.width / 2, r.top + r.height / 2];")
            point = {"x": rect[0], "y": rect[1]}
            driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                   {"type": "touchStart", "touchPoints": [point]})
            driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                   {"type": "touchEnd", "touchPoints": []})
            wait_for(driver, "return document.activeElement.id === 'typing'",
                     "the device keyboard's field to take the focus", 5)
            tones = len(driver.execute_script("return kifuban.tones()"))
            driver.execute_cdp_cmd("Input.insertText", {"text": "s"})
            driver.kifuban_typed += 1
            wait_waiting(driver)
            tap("+")
            wait_waiting(driver)
            stone = [t for t in driver.execute_script("return kifuban.tones()")[tones:]
                     if t[1] == 570.0]
            check(stone, "no stone tick after \"s\" typed on the device keyboard and \"+\"")
            # Waiting at the board, where nothing blinks, the program sleeps without waking.
            sleeps = driver.execute_script("return Module.kifubanPage.sleeps")
            time.sleep(1)
            woken = driver.execute_script("return Module.kifubanPage.sleeps") - sleeps
            check(woken == 0, "the program woke %d times in 1 s at the board" % woken)
        finally:
            driver.quit()
        return "stepped " + ", ".join(names)

    def held_key(self):
        """A refused key held for 2 s at the main menu: at most one buzz starts after it
        is let go (the window's rule)."""
        driver = self.session()
        try:
            # Keys typed as soon as the page has loaded, before the program is ready, reach
            # it: no click needed.
            QuietHandler.wasm_delay = 0.5
            try:
                driver.get(self.base + "index.html")
                driver.kifuban_typed = 0
                early = not driver.execute_script("return kifuban.ready")
                type_keys(driver, Keys.ENTER * 3)
            finally:
                QuietHandler.wasm_delay = 0.0
            check(early, "the program was ready before the keys were typed")
            wait_ready(driver)
            wait_waiting(driver)
            check(driver.execute_script("return kifuban.snapshot().pixels[7 * 640 + 60]") == 1,
                  "the keys typed at once did not reach the main menu")
            key = {"key": "x", "code": "KeyX", "text": "x", "unmodifiedText": "x",
                   "windowsVirtualKeyCode": 88, "nativeVirtualKeyCode": 88}
            driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyDown"))
            end = time.time() + 2.0
            while time.time() < end:
                time.sleep(0.033)
                driver.execute_cdp_cmd("Input.dispatchKeyEvent",
                                       dict(key, type="keyDown", autoRepeat=True))
            driver.execute_cdp_cmd("Input.dispatchKeyEvent", dict(key, type="keyUp"))
            released = driver.execute_script("return performance.now()")
            wait_waiting(driver)
            tones = driver.execute_script("return kifuban.tones()")
            buzzes = [t for t in tones if t[1] == 100.0]
            after = [t for t in buzzes if t[0] > released]
            check(len(buzzes) >= 3, "only %d buzzes while the key was held" % len(buzzes))
            check(len(after) <= 1, "%d buzzes started after the release" % len(after))
            # Waiting at the main menu, the program wakes only for the prompt's blink (every
            # 267 ms).
            sleeps = driver.execute_script("return Module.kifubanPage.sleeps")
            time.sleep(1.2)
            woken = driver.execute_script("return Module.kifubanPage.sleeps") - sleeps
            check(2 <= woken <= 6, "the program woke %d times in 1.2 s at the main menu" % woken)
        finally:
            self.end_of_case(driver)
        return "%d buzzes, %d after the release; keys typed before ready" % (
            len(buzzes), len(after))


def main():
    build, source, web = (os.path.abspath(a) for a in sys.argv[1:4])
    chosen = sys.argv[4:]
    work = tempfile.mkdtemp(prefix="kifuban-web.")
    cases = Cases(build, source, web, work)
    names = ["whole_program", "reload_mid_entry", "reload_after_cancel", "player",
             "chosen_file_without_storage", "touch_keys", "held_key"]
    failed = 0
    try:
        for name in names:
            if chosen and name not in chosen:
                continue
            started = time.time()
            try:
                outcome = getattr(cases, name)()
                print("ok   %-19s %5.1f s  %s" % (name, time.time() - started, outcome))
            except Failure as failure:
                failed += 1
                print("FAIL %-19s %5.1f s  %s" % (name, time.time() - started, failure))
            sys.stdout.flush()
    finally:
        cases.close()
        cases.server.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
