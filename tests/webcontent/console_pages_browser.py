#!/usr/bin/python3
# tests/webcontent/console_pages_browser.py -- the two console pages in one
# headless Chromium (the set-up of tests/common/chromium_page.py), while the
# commands given change the watched extensions from outside:
#   console_pages_browser.py --base URL --console NAME --password PW --shots DIR
#       [--register CMD] [--dnd-on CMD] [--dnd-off CMD] [--call CMD] [--park CMD]
#       [--load CMD --load-calls N]           (N calls 202 to 203 one after the other)
#       [--user NAME --user-password PW]      (then wac.htm as that user)
#       [--disabled SECONDS]                  (only the monitor's notice, watched that long)
# Every page gets a counter of its waccalls requests before its own scripts
# run (window.__waccalls: sent, open, most open at once).
# Prints "name: value" lines; the C++ test reads them:
#   monitor url, tiles, hostile name, images in tiles, alert, tile focused,
#   tile menu, tile menu closed,
#   registered after (seconds from the command to the tile), reloaded,
#   dnd shown, dnd off shown, call shown, call gone, call exit, park shown, parked, park exit,
#   load calls shown (how often 202's tile went from no call to a call), load flickers, load exit, load most open,
#   load history (seconds and + or - for each change of 202's tile), load console errors,
#   disabled notice, requests sent, most open, console errors,
#   monitor search, wac search (hits, picked, controls under the box),
#   sub menu, wac rows, wac dnd shown, filtered, focused, menu, control result,
#   wac hostile name, german wac.htm, german usr_monitor.htm (heading, search
#   label, first state word with German texts) and their errors, request hosts (the hosts of every request the browser
#   made), monitor screenshot, wac screenshot, error.
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402

# Counts the page's waccalls requests; runs before the page's scripts.
COUNTER = """
window.__waccalls = {sent: 0, open: 0, most: 0};
(function () {
    var open = XMLHttpRequest.prototype.open, send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.open = function (method, url) {
        this.__console = String(url).indexOf('action=waccalls') >= 0;
        return open.apply(this, arguments);
    };
    XMLHttpRequest.prototype.send = function () {
        if (this.__console) {
            var c = window.__waccalls;
            c.sent++; c.open++; c.most = Math.max(c.most, c.open);
            // Done before the page's own handlers, which may ask again at once.
            this.addEventListener('readystatechange', function () {
                if (this.readyState === 4)
                    c.open--;
            });
        }
        return send.apply(this, arguments);
    };
}());
"""

# The tile of an account: has(account, class) and calls(account), the texts of
# its calls joined by "|", as tile() and calls_of_tile() read them.
TILE_HELPERS = """
function tile(account) {
    return Array.from(document.querySelectorAll('#tiles li.tile')).find(x => x.getAttribute('data-account') === account);
}
function has(account, name) { var t = tile(account); return !!t && t.classList.contains(name); }
function calls(account) {
    var t = tile(account);
    return t ? Array.from(t.querySelectorAll('.tile-calls li')).map(x => x.textContent).join('|') : '';
}
"""


def main():
    parser = argparse.ArgumentParser(description="The console pages in headless Chromium")
    for name in ("--base", "--console", "--password", "--shots"):
        parser.add_argument(name, required=True)
    for name in ("--register", "--dnd-on", "--dnd-off", "--call", "--park", "--load", "--user", "--user-password"):
        parser.add_argument(name)
    parser.add_argument("--disabled", type=int, default=0)
    parser.add_argument("--load-calls", type=int, default=0)
    args = parser.parse_args()

    from selenium.common.exceptions import NoAlertPresentException, TimeoutException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTER})
        driver.set_page_load_timeout(30)

        def script(code, *values):
            return driver.execute_script(code, *values)

        def until(check, seconds):
            """Waits for check() to be true; False when it never was."""
            try:
                WebDriverWait(driver, seconds, poll_frequency=0.05).until(lambda d: check())
                return True
            except TimeoutException:
                return False

        def in_page(condition, seconds):
            """Waits for the condition (JavaScript, with the tile helpers
            has(account, class) and calls(account)) in the page, which
            looks every 50 ms itself: the monitor's waits for the calls
            last a minute in all."""
            return bool(chromium_page.wait_in_page(driver, TILE_HELPERS + condition, seconds))

        def tile(account, what):
            return script("var t = Array.from(document.querySelectorAll('#tiles li.tile')).find("
                          "x => x.getAttribute('data-account') === arguments[0]); "
                          "if (!t) return null; " + what, account)

        def calls_of_tile(account):
            return tile(account, "return Array.from(t.querySelectorAll('.tile-calls li'))"
                                 ".map(x => x.textContent).join('|');") or ""

        def has_class(account, name):
            return bool(tile(account, "return t.classList.contains('" + name + "');"))

        def alert_text():
            try:
                text = driver.switch_to.alert.text
                driver.switch_to.alert.dismiss()
                return text
            except NoAlertPresentException:
                return "none"

        def console_errors():
            # Answers such as 503 and 501 are logged by the network, not by a script.
            return "|".join(e.get("message", "") for e in driver.get_log("browser")
                            if e.get("level") == "SEVERE" and e.get("source") != "network")

        def log_in(account, password, kind, language=None):
            driver.get(args.base + "/")
            Select(driver.find_element(By.ID, "login_type")).select_by_value(kind)
            if language:
                Select(driver.find_element(By.ID, "lang")).select_by_value(language)
            driver.find_element(By.ID, "login_account").send_keys(account)
            driver.find_element(By.ID, "login_password").send_keys(password + Keys.ENTER)
            until(lambda: not driver.current_url.endswith("/login.htm")
                  and script("return document.readyState") == "complete", 30)

        def exit_code(process, seconds):
            try:
                return process.wait(seconds)
            except subprocess.TimeoutExpired:
                process.kill()
                return "timeout"

        def search_and_pick(text):
            # Types into the console's search box, takes the first suggestion
            # with Down and Enter; returns the hits, the picked value and the
            # controls opened under the box.
            box = driver.find_element(By.ID, "console_search")
            box.send_keys(text)
            until(lambda: script("var l = document.getElementById('console_search_suggestions');"
                                 "return l && !l.hidden && l.querySelectorAll('[role=option]').length > 0;"), 10)
            hits = script("return Array.from(document.querySelectorAll('#console_search_suggestions [role=option]'))"
                          ".map(o => o.textContent.split(' ')[0]).join(' ');")
            box.send_keys(Keys.ARROW_DOWN)
            box.send_keys(Keys.ENTER)
            menu = script("var m = document.getElementById('action_menu');"
                          "return m && m.parentNode.id === 'search_box' ? "
                          "Array.from(m.querySelectorAll('li')).map(li => li.textContent).join('|') : 'none';")
            picked = box.get_attribute("value")
            driver.switch_to.active_element.send_keys(Keys.ESCAPE)
            return hits, picked, menu

        def run_in_background(command):
            return subprocess.Popen(command, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        # The monitor of the console login.
        log_in(args.console, args.password, "console")
        print("monitor url: " + driver.current_url)
        if args.disabled:
            until(lambda: script("return !document.getElementById('notice').hidden;"), 10)
            print("disabled notice: " + script("return document.getElementById('notice').getAttribute('data-key');"))
            first = time.monotonic()
            until(lambda: False, args.disabled)
            counter = script("return window.__waccalls;")
            print("watched: %.0f" % (time.monotonic() - first))
            print("requests sent: %d" % counter["sent"])
            print("most open: %d" % counter["most"])
            print("console errors: " + console_errors())
            return 0
        until(lambda: script("return document.querySelectorAll('#tiles li.tile').length") >= 4, 10)
        print("tiles: " + " ".join(script("return Array.from(document.querySelectorAll('#tiles li.tile'))"
                                          ".map(t => t.getAttribute('data-account'));")))
        print("hostile name: " + (tile("204", "return t.querySelector('.tile-name').textContent;") or ""))
        print("images in tiles: %d" % script("return document.querySelectorAll('#tiles img').length;"))
        print("alert: " + alert_text())
        script("window.__same_page = true;")
        print("monitor search: %s %s %s" % search_and_pick("205"))
        # The grid's keys: Right moves from the first tile to the next, Enter
        # opens its controls, Escape closes them again.
        script("document.querySelector('#tiles li.tile').focus();")
        driver.switch_to.active_element.send_keys(Keys.ARROW_RIGHT)
        print("tile focused: " + (script("return document.activeElement.getAttribute('data-account');") or "none"))
        driver.switch_to.active_element.send_keys(Keys.ENTER)
        print("tile menu: " + "|".join(script("return Array.from(document.querySelectorAll('#action_menu li'))"
                                              ".map(li => li.textContent);")))
        driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        print("tile menu closed: %s" % script("return document.getElementById('action_menu') === null "
                                              "&& document.activeElement.getAttribute('data-account') === '203';"))

        if args.register:
            was = has_class("202", "is-registered")
            started = time.monotonic()
            subprocess.run(args.register, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not was and in_page("return has('202', 'is-registered');", 10):
                print("registered after: %.2f" % (time.monotonic() - started))
            else:
                print("registered after: never (registered before: %s)" % was)
        if args.dnd_on:
            subprocess.run(args.dnd_on, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            print("dnd shown: %s" % in_page("return has('203', 'is-dnd');", 10))
        if args.dnd_off:
            subprocess.run(args.dnd_off, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            print("dnd off shown: %s" % in_page("return !has('203', 'is-dnd');", 10))
        if args.call:
            caller = run_in_background(args.call)
            shown = in_page("return calls('202') && calls('203');", 15)
            print("call shown: %s 202=%s 203=%s" % (shown, calls_of_tile("202"), calls_of_tile("203")))
            if driver.save_screenshot(os.path.join(args.shots, "usr_monitor.png")):
                print("monitor screenshot: " + os.path.join(args.shots, "usr_monitor.png"))
            print("call gone: %s" % in_page("return !calls('202') && !calls('203');", 20))
            print("call exit: %s" % exit_code(caller, 30))
        if args.park:
            parker = run_in_background(args.park)
            print("park shown: %s" % in_page("return calls('202') !== '';", 15))
            print("parked: %s" % in_page("return calls('202') === '';", 30))
            print("park exit: %s" % exit_code(parker, 60))
        print("reloaded: %s" % (script("return window.__same_page === true;") is not True))
        counter = script("return window.__waccalls;")
        print("most open: %d" % counter["most"])
        print("console errors: " + console_errors())

        if args.user:
            driver.get(args.base + "/logout.htm")
            log_in(args.user, args.user_password, "auto")
            print("sub menu: " + "|".join(script(
                "return Array.from(document.querySelectorAll('a.subnav'))"
                ".map(a => a.getAttribute('href') + '=' + a.textContent.trim());")))
            driver.find_element(By.CSS_SELECTOR, "a.subnav[href='wac.htm']").click()
            until(lambda: script("return document.querySelectorAll('#extension_list li.entry').length") >= 4, 10)

            def rows():
                return " ".join(script("return Array.from(document.querySelectorAll('#extension_list li.entry'))"
                                       ".map(r => r.getAttribute('data-account') + '/' + r.className"
                                       ".replace('entry state-', ''));"))

            print("wac rows: " + rows())
            print("wac hostile name: " + script(
                "return document.querySelector('#extension_list li[data-account=\"204\"] .name').textContent;"))
            print("alert: " + alert_text())
            if args.dnd_on:
                subprocess.run(args.dnd_on, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                print("wac dnd shown: %s" % until(lambda: "203/dnd" in rows(), 10))
            box = driver.find_element(By.ID, "filter")
            box.send_keys("204")
            print("filtered: " + rows())
            box.send_keys(Keys.BACKSPACE * 3)
            until(lambda: len(rows().split()) >= 4, 5)
            box.send_keys(Keys.ARROW_DOWN)
            driver.switch_to.active_element.send_keys(Keys.ARROW_DOWN)
            print("focused: " + (script("return document.activeElement.getAttribute('data-account');") or "none"))
            driver.switch_to.active_element.send_keys(Keys.ENTER)
            print("menu: " + "|".join(script("return Array.from(document.querySelectorAll('#action_menu li'))"
                                             ".map(li => li.textContent);")))
            print("menu focus: " + (script("return document.activeElement.getAttribute('data-what');") or "none"))
            driver.switch_to.active_element.send_keys(Keys.ENTER)
            until(lambda: script("return document.getElementById('control_result').getAttribute('data-key');"), 10)
            print("control result: %s %s" % (
                script("return document.getElementById('control_result').getAttribute('data-key');"),
                script("return document.getElementById('control_result').textContent;")))
            print("wac search: %s %s %s" % search_and_pick("20"))
            if driver.save_screenshot(os.path.join(args.shots, "wac.png")):
                print("wac screenshot: " + os.path.join(args.shots, "wac.png"))
            counter = script("return window.__waccalls;")
            print("wac most open: %d" % counter["most"])
            print("wac console errors: " + console_errors())
            # Both pages in German: headings, labels and the state words.
            for page, kind, account, password in (("wac.htm", "auto", args.user, args.user_password),
                                                  ("usr_monitor.htm", "console", args.console, args.password)):
                driver.get(args.base + "/logout.htm")
                log_in(account, password, kind, "de")
                if not driver.current_url.endswith("/" + page):
                    driver.get(args.base + "/" + page)
                until(lambda: script("return document.querySelector('#extension_list .status, .tile-state') !== null;"), 10)
                print("german %s: %s" % (page, script(
                    "return [document.querySelector('h1').firstChild.textContent.trim(),"
                    " document.querySelector('label[for=console_search]').textContent,"
                    " document.querySelector('#extension_list .status, .tile-state').textContent].join('|');")))
                print("german %s errors: %s" % (page, console_errors()))
        if args.load:
            # On the monitor page the run ends on (the German one after --user).
            # Every call of the run must show on 202's tile: the page records
            # each change of the tile between no call and a call as it happens.
            script("window.__waccalls.most = window.__waccalls.open; window.__had = false;"
                   "window.__history = []; var t0 = Date.now();"
                   "new MutationObserver(function () {"
                   "  var t = document.querySelector('#tiles li.tile[data-account=\"202\"]');"
                   "  var has = !!(t && t.querySelector('.tile-calls li'));"
                   "  if (has !== window.__had) window.__history.push(((Date.now() - t0) / 1000).toFixed(1) + "
                   "(has ? '+' : '-'));"
                   "  window.__had = has;"
                   "}).observe(document.getElementById('tiles'), {childList: true, subtree: true});")
            loader = run_in_background(args.load)
            print("load exit: %s" % exit_code(loader, 15 * args.load_calls + 60))
            in_page("return calls('202') === '';", 20)
            # A tile emptied and filled again within half a second is one call
            # shown (a leg replaced between two answers), counted apart.
            history = script("return window.__history;")
            shown, flickers, gone_at = 0, 0, None
            for change in history:
                at = float(change[:-1])
                if change.endswith("-"):
                    gone_at = at
                elif gone_at is not None and at - gone_at < 0.5:
                    flickers += 1
                else:
                    shown += 1
            print("load calls shown: %d" % shown)
            print("load flickers: %d" % flickers)
            print("load most open: %d" % script("return window.__waccalls.most;"))
            print("load history: " + " ".join(history))
            print("load console errors: " + console_errors())
        # Every request the browser made, by host: only the daemon's.
        hosts = set(url.split("/")[2].rsplit(":", 1)[0] for url in
                    chromium_page.answered_requests(driver.get_log("performance")) if "//" in url)
        print("request hosts: " + " ".join(sorted(hosts)))
    sys.stdout.flush()
    return session.status

if __name__ == "__main__":
    sys.exit(main())
