#!/usr/bin/python3
"""The web edition's figures, in headless Chromium from a local server.

Usage: python3 bench/web_figures.py [WEB_DIR]   (WEB_DIR: build-web/web, built by
bash tools/web.sh build). Prints:
  - the size of every file of the page, raw and compressed with gzip -9, and the total;
  - navigation start to window.kifuban.ready: median of 5 loads, each in a fresh profile
    (so the stored games are put into IndexedDB each time) with the HTTP cache off;
  - the page's CPU while it waits for a key, at the main menu with its prompt blinking and
    on the board screen with nothing blinking: the renderer's CPU time over 10 s, and the
    timer and frame callbacks the page ran in that time;
  - one replay step: from the "+" key event to the program waiting again with the new
    picture on the canvas, median of 40 steps.
"""

import gzip
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import web_tests as w  # noqa: E402

# Counts every timer and frame callback the page runs, from before its own scripts.
COUNTER = """
window.__callbacks = 0;
for (const name of ["setTimeout", "setInterval"]) {
    const original = window[name];
    window[name] = function (f, ...rest) {
        return original.call(window, function () { ++window.__callbacks; return f.apply(this, arguments); }, ...rest);
    };
}
const raf = window.requestAnimationFrame;
window.requestAnimationFrame = f => raf.call(window, t => { ++window.__callbacks; f(t); });
"""


def tree_cpu(root):
    """CPU seconds of the process root and every process under it, by role."""
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            stat = open("/proc/%s/stat" % pid).read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        children.setdefault(int(fields[1]), []).append((int(pid), fields))
    tick = os.sysconf("SC_CLK_TCK")
    total = {"renderer": 0.0, "all": 0.0}
    todo = [root]
    while todo:
        pid = todo.pop()
        for child, fields in children.get(pid, []):
            seconds = (int(fields[11]) + int(fields[12])) / tick
            try:
                args = open("/proc/%d/cmdline" % child).read()
            except OSError:
                args = ""
            total["all"] += seconds
            if "--type=renderer" in args:
                total["renderer"] += seconds
            todo.append(child)
    return total


def main():
    web = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web/web")
    print("file sizes (raw, gzip -9):")
    raw_total = gz_total = 0
    for name in sorted(os.listdir(web)):
        data = open(os.path.join(web, name), "rb").read()
        packed = len(gzip.compress(data, 9))
        raw_total += len(data)
        gz_total += packed
        print("  %-18s %9d %9d" % (name, len(data), packed))
    print("  %-18s %9d %9d  (%.2f MiB gzip)" % ("total", raw_total, gz_total,
                                                 gz_total / 1048576))

    work = tempfile.mkdtemp(prefix="kifuban-figures.")
    server, base = w.serve(web)
    times = []
    for i in range(5):
        driver = w.browser(os.path.join(work, "load%d" % i))
        try:
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
            driver.get(base + "index.html")
            w.wait_ready(driver)
            times.append(driver.execute_script("return kifuban.readyAt"))
        finally:
            driver.quit()
    print("navigation to ready: median %.0f ms (%s)"
          % (statistics.median(times), ", ".join("%.0f" % t for t in times)))

    driver = w.browser(os.path.join(work, "idle"))
    try:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTER})
        w.loaded(driver, base + "index.html")
        browser_pid = driver.service.process.pid
        w.type_keys(driver, w.Keys.ENTER * 3)
        w.wait_waiting(driver)
        # The opening screens' cues have ended and the audio device has been let go.
        time.sleep(3)
        for what, keys in (("main menu, prompt blinking", ""), ("board screen, nothing blinking",
                                                                "1C")):
            if keys:
                w.type_keys(driver, keys)
                w.wait_waiting(driver)
                time.sleep(3)
            before = tree_cpu(browser_pid)
            calls = driver.execute_script("return window.__callbacks")
            time.sleep(10)
            after = tree_cpu(browser_pid)
            calls = driver.execute_script("return window.__callbacks") - calls
            print("idle, %s: renderer %.2f %% of a core, whole browser %.2f %%, %.1f page "
                  "callbacks a second" % (what, (after["renderer"] - before["renderer"]) * 10,
                                          (after["all"] - before["all"]) * 10, calls / 10))
        steps = []
        for _ in range(40):
            step = driver.execute_script("""
                const page = Module.kifubanPage;
                const start = performance.now();
                document.dispatchEvent(new KeyboardEvent("keydown", {key: "+"}));
                return start;""")
            driver.kifuban_typed += 1
            w.wait_waiting(driver)
            steps.append(driver.execute_script("return Module.kifubanPage.waitingSince") - step)
        print("one replay step: median %.2f ms (min %.2f, max %.2f)"
              % (statistics.median(steps), min(steps), max(steps)))
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
