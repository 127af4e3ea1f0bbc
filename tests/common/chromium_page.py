#!/usr/bin/python3
# tests/common/chromium_page.py -- a real browser for the daemon tests: Debian's
# headless Chromium, driven by Selenium through chromedriver, with a fresh
# profile and no traffic of its own (this machine's network is closed).
#
# As a module: open_page(url, ...) gives what the browser shows.
# As a program (what the C++ daemon tests run, with /usr/bin/python3):
#   chromium_page.py --url URL [--screenshot PNG] [--style SELECTOR=PROPERTY]...
#                    [--text SELECTOR]... [--script EXPRESSION]... [--console-log]
#                    [--request-log] [--full-page] [--home DIR] [--wait-title TEXT]
# prints one line each, "name: value":
#   url: <where the browser ended, after redirects>
#   title: <document title>
#   style <SELECTOR> <PROPERTY>: <computed value, or "none" without the element>
#   text <SELECTOR>: <visible text of the element, or "none">
#   script <EXPRESSION>: <its value in the page, as JSON; "error <why>" when it throws>
#   console <N>: <LEVEL> <message>              (--console-log, N counts from 1)
#   request <URL>: <status> <MIME type>         (--request-log; "failed <why>" without an answer)
#   screenshot: <path of the PNG written; with --full-page the whole page,
#                not only the 1024x768 window>
#   error: <why the page could not be opened>   (exit code 1)
# --home sets HOME for Chromium: it reads the certificates it trusts from
# $HOME/.pki/nssdb (made with certutil).
import argparse
import atexit
import base64
import json
import os
import shutil
import sys
import tempfile

# Debian's /usr/bin/chromium is a shell script that runs uname, grep, findmnt,
# expr, ls and tr at every start (about 0.2 CPU-s) before it execs the
# browser with flags these tests do not want; the browser itself is started
# where it is installed.
# The old headless shell (Debian's chromium-headless-shell, the same Blink
# without the desktop browser around it) starts in about a fifth of the full
# browser's CPU (0.7 CPU-s against 3.6 for one blank page on this machine);
# the full browser in headless mode is the fallback.
def _installed_browser():
    for path in ("/usr/lib/chromium/chromium-headless-shell", "/usr/lib/chromium/chromium"):
        if os.access(path, os.X_OK):
            return path
    return "/usr/bin/chromium"


CHROMIUM = _installed_browser()
CHROMEDRIVER = "/usr/bin/chromedriver"

# Without the background-networking flags Chromium tries Google's hosts at
# every start, and a closed network refuses it many times over.
# A browser start with one small page cost about 15 CPU-s on a busy machine
# (2026-12-17; a browser, a GPU, three utility, two zygote and three
# renderer processes). In one process (--single-process) and without the
# extensions, crash reporter, audio and background features below, about 12
# (six alternating runs each); four browser tests took 18 % less CPU.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-dev-shm-usage", "--window-size=1024,768",
         "--single-process", "--disable-extensions", "--disable-breakpad", "--disable-crash-reporter",
         "--disable-client-side-phishing-detection", "--disable-component-extensions-with-background-pages",
         "--disable-default-apps", "--disable-hang-monitor", "--mute-audio", "--password-store=basic",
         "--use-mock-keychain", "--metrics-recording-only", "--no-default-browser-check",
         "--disable-features=Translate,MediaRouter,OptimizationHints,OptimizationGuideModelDownloading,"
         "OptimizationHintsFetching,AutofillServerCommunication,CertificateTransparencyComponentUpdater,"
         "InterestFeedContentSuggestions,DialMediaRouteProvider,GlobalMediaControls,SafeBrowsing"]


def browser_options():
    """The options of a headless Chromium with a fresh profile, and the
    profile's directory (the caller removes it; "" when chromedriver does)."""
    from selenium import webdriver

    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in FLAGS:
        options.add_argument(flag)
    # chromedriver makes and removes the shell's profile itself: given one,
    # it opens no first page, and the shell without a page refuses the
    # session ("unable to discover open pages"). The profile is then "".
    profile = ""
    if not CHROMIUM.endswith("chromium-headless-shell"):
        profile = tempfile.mkdtemp(prefix="chromium_profile_")
        options.add_argument("--user-data-dir=" + profile)
    # What the page logs and which requests it makes, read back by get_log.
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    return options, profile


def start_chromium(env=None):
    """A new headless Chromium under chromedriver (env: chromedriver's and so
    the browser's environment), and its profile's directory (the caller
    removes it). A browser that exits while it starts, before any page is
    asked of it ("session not created: Chrome instance exited", seen on two
    loaded cores), is started once more on a fresh profile, and the first
    try's error and the browser's and chromedriver's log go to standard
    error, so that the cause shows in the test's output; so does the log of
    a browser that goes away later (error_text). Raises WebDriverException when the second
    start fails too."""
    from selenium import webdriver
    from selenium.common.exceptions import SessionNotCreatedException
    from selenium.webdriver.chrome.service import Service

    for attempt in (1, 2):
        options, profile = browser_options()
        log_fd, log = tempfile.mkstemp(prefix="chromedriver_", suffix=".log")
        os.close(log_fd)
        service = Service(CHROMEDRIVER, env=env, log_path=log,
                          service_args=["--log-level=WARNING", "--enable-chrome-logs"])
        try:
            driver = webdriver.Chrome(service=service, options=options)
            browser_logs.append(log)
            return driver, profile
        except SessionNotCreatedException as e:
            shutil.rmtree(profile, ignore_errors=True)
            with open(log, errors="replace") as f:
                warnings = f.read()[-3000:]
            os.unlink(log)
            if attempt == 2 or "exited" not in error_text(e):
                raise
            # On standard error: the scripts' callers read their own lines
            # from standard output.
            sys.stderr.write("browser start failed, starting it again: " + error_text(e) + "\n" + warnings + "\n")
            sys.stderr.flush()
        except BaseException:
            shutil.rmtree(profile, ignore_errors=True)
            os.unlink(log)
            raise


class browser_session:
    """A headless Chromium for a test script's steps, closed at the end:

        session = chromium_page.browser_session()
        with session as driver:
            ...steps...
        return session.status

    A browser error in the steps is printed as "error: <why>" and makes
    status 1; one while starting the browser is printed and ends the script
    with exit code 1."""

    def __init__(self, env=None):
        self.env = env
        self.status = 0
        self.driver = None
        self.profile = None

    def __enter__(self):
        from selenium.common.exceptions import WebDriverException

        try:
            self.driver, self.profile = start_chromium(self.env)
        except WebDriverException as e:
            print("error: " + error_text(e))
            sys.stdout.flush()
            raise SystemExit(1)
        return self.driver

    def __exit__(self, kind, value, trace):
        from selenium.common.exceptions import WebDriverException

        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        if kind is not None and issubclass(kind, WebDriverException):
            print("error: " + error_text(value))
            self.status = 1
            return True
        return False


class browser_set:
    """Several headless Chromium windows for one script's steps (two
    consoles talking to each other, say), all closed at the end:

        browsers = chromium_page.browser_set()
        with browsers:
            first = browsers.new()
            ...steps...
        return browsers.status

    A browser error in the steps is printed as "error: <why>" and makes
    status 1."""

    def __init__(self):
        self.status = 0
        self.drivers = []
        self.profiles = []

    def new(self, page_load_timeout=30):
        driver, profile = start_chromium()
        self.profiles.append(profile)
        self.drivers.append(driver)
        driver.set_page_load_timeout(page_load_timeout)
        return driver

    def __enter__(self):
        return self

    def __exit__(self, kind, value, trace):
        from selenium.common.exceptions import WebDriverException

        for driver in self.drivers:
            driver.quit()
        for profile in self.profiles:
            shutil.rmtree(profile, ignore_errors=True)
        sys.stdout.flush()
        if kind is not None and issubclass(kind, WebDriverException):
            print("error: " + error_text(value))
            self.status = 1
            return True
        return False


def error_text(e):
    """The first line of a browser error's message, or its type's name. When
    the error says a browser went away mid-script, the logs of this
    script's browsers go to standard error once, to show why."""
    text = ((e.msg or str(e)).splitlines() or [type(e).__name__])[0]
    if "closed the connection" in text or "crashed" in text:
        write_browser_logs()
    return text


# The logs (the browser's own and chromedriver's warnings) of the browsers
# this script started; removed when it ends.
browser_logs = []
browser_logs_written = False


def write_browser_logs():
    global browser_logs_written
    if browser_logs_written:
        return
    browser_logs_written = True
    for log in browser_logs:
        try:
            with open(log, errors="replace") as f:
                sys.stderr.write("browser log " + log + ":\n" + f.read()[-3000:] + "\n")
        except OSError:
            pass
    sys.stderr.flush()


def remove_browser_logs():
    for log in browser_logs:
        try:
            os.unlink(log)
        except OSError:
            pass


atexit.register(remove_browser_logs)


def log_in(driver, base, account, password, language=None):
    """Opens the login page at base, chooses the language when one is given,
    logs in with the keyboard and waits until the page the login leads to
    has loaded."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    driver.set_page_load_timeout(30)
    driver.get(base + "/")
    if language:
        Select(driver.find_element(By.ID, "lang")).select_by_value(language)
    driver.find_element(By.ID, "login_account").send_keys(account)
    driver.find_element(By.ID, "login_password").send_keys(password + Keys.ENTER)
    WebDriverWait(driver, 30).until(lambda d: not d.current_url.endswith("/login.htm")
                                    and d.execute_script("return document.readyState") == "complete")


def wait_in_page(driver, condition, seconds, *values, every=0.05):
    """Waits until the JavaScript function body condition gives a true
    value (or a promise of one) in the page, and returns it; None when it
    did not within seconds. The page looks itself, every `every` seconds
    after the last look ended, so the wait is one WebDriver call: a look
    from Python is a round trip that costs the browser and chromedriver 7 ms
    of CPU on a small page and 40 to 80 on the administration pages. values
    are the condition's arguments. A page that unloads during the wait ends
    it with a WebDriverException."""
    before = driver.timeouts.script
    driver.set_script_timeout(seconds + 10)
    try:
        return driver.execute_async_script(
            "var done = arguments[arguments.length - 1], values = Array.prototype.slice.call(arguments, 2, -1);"
            "var until = Date.now() + arguments[0] * 1000, every = arguments[1] * 1000;"
            "var condition = function () { " + condition + " };"
            "(function look() {"
            "  Promise.resolve().then(function () { return condition.apply(null, values); })"
            "    .catch(function () { return null; })"
            "    .then(function (value) {"
            "      if (value) done(value); else if (Date.now() > until) done(null); else setTimeout(look, every);"
            "    });"
            "})();", seconds, every, *values)
    finally:
        driver.set_script_timeout(before)


def answered_requests(entries):
    """{url: (status, mime type)} of the page's requests in the performance
    log, ("failed", reason) for one without an answer; the browser's own
    pages (chrome:, data:) are left out."""
    urls, answers = {}, {}
    for entry in entries:
        try:
            message = json.loads(entry["message"])["message"]
        except (KeyError, ValueError):
            continue
        params = message.get("params", {})
        if message.get("method") == "Network.requestWillBeSent":
            urls[params["requestId"]] = params["request"]["url"]
        elif message.get("method") == "Network.responseReceived":
            response = params["response"]
            answers[response["url"]] = (response.get("status", 0), response.get("mimeType", ""))
        elif message.get("method") == "Network.loadingFailed" and params.get("requestId") in urls:
            answers[urls[params["requestId"]]] = ("failed", params.get("errorText", ""))
    return {url: answer for url, answer in answers.items() if url.split(":", 1)[0] in ("http", "https", "file")}


def start_browser(home=None):
    """A new headless Chromium with HOME at home when given (where it reads
    the certificates it trusts), and its profile's directory (the caller
    removes it); raises WebDriverException when it cannot start."""
    env = dict(os.environ)
    if home:
        env["HOME"] = home
    return start_chromium(env)


def open_page(url, screenshot=None, styles=(), texts=(), home=None, wait_title=None, timeout=30, scripts=(),
              console_log=False, request_log=False, full_page=False):
    """Opens url in a new headless Chromium and returns a dict: url, title,
    styles {(selector, property): value}, texts {selector: text}, scripts
    {expression: JSON value}, console [(level, message)], requests
    {url: (status, mime type)}, screenshot, or error when the browser could not
    be started or the page not loaded."""
    from selenium.common.exceptions import WebDriverException

    try:
        driver, profile = start_browser(home)
    except WebDriverException as e:
        return {"styles": {}, "texts": {}, "scripts": {}, "console": [], "requests": {}, "error": error_text(e)}
    try:
        return show_page(driver, url, screenshot, styles, texts, wait_title, timeout, scripts, console_log,
                         request_log, full_page)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def show_page(driver, url, screenshot=None, styles=(), texts=(), wait_title=None, timeout=30, scripts=(),
              console_log=False, request_log=False, full_page=False):
    """Opens url in a started browser; the result as open_page gives it."""
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    result = {"styles": {}, "texts": {}, "scripts": {}, "console": [], "requests": {}}
    try:
        driver.set_page_load_timeout(timeout)
        driver.get(url)
        if wait_title:
            try:
                WebDriverWait(driver, timeout).until(lambda d: wait_title in d.title)
            except WebDriverException:
                pass
        result["url"] = driver.current_url
        result["title"] = driver.title
        for selector, prop in styles:
            found = driver.find_elements(By.CSS_SELECTOR, selector)
            result["styles"][(selector, prop)] = found[0].value_of_css_property(prop) if found else "none"
        for selector in texts:
            found = driver.find_elements(By.CSS_SELECTOR, selector)
            result["texts"][selector] = found[0].text if found else "none"
        for expression in scripts:
            try:
                value = driver.execute_script("return JSON.stringify(" + expression + ");")
                result["scripts"][expression] = "undefined" if value is None else value
            except WebDriverException as e:
                result["scripts"][expression] = "error " + (e.msg or type(e).__name__).splitlines()[0]
        if console_log:
            result["console"] = [(e.get("level", ""), e.get("message", "")) for e in driver.get_log("browser")]
        if request_log:
            result["requests"] = answered_requests(driver.get_log("performance"))
        if screenshot:
            os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
            if full_page:
                size = driver.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
                shot = driver.execute_cdp_cmd("Page.captureScreenshot", {
                    "format": "png", "captureBeyondViewport": True,
                    "clip": {"x": 0, "y": 0, "width": size["width"], "height": size["height"], "scale": 1}})
                with open(screenshot, "wb") as out:
                    out.write(base64.b64decode(shot["data"]))
                result["screenshot"] = os.path.abspath(screenshot)
            elif driver.save_screenshot(screenshot):
                result["screenshot"] = os.path.abspath(screenshot)
    except WebDriverException as e:
        result["error"] = error_text(e)
    return result


def reused_browser(browsers, home):
    """The browser of browsers (a dict home -> (driver, profile)) for home,
    started on first use, with nothing left of the page before: no cookies,
    no cache, no stored data, no log lines."""
    if home not in browsers:
        browsers[home] = start_browser(home)
        return browsers[home][0]
    driver = browsers[home][0]
    last = driver.current_url.split("/")
    if last[0] in ("http:", "https:") and len(last) > 2:
        driver.execute_cdp_cmd("Storage.clearDataForOrigin", {"origin": last[0] + "//" + last[2], "storageTypes": "all"})
    driver.get("about:blank")
    driver.execute_cdp_cmd("Network.clearBrowserCookies", {})
    driver.execute_cdp_cmd("Network.clearBrowserCache", {})
    driver.get_log("browser")
    driver.get_log("performance")
    return driver


def serve(parser):
    """One browser (one per --home) for many pages: each line on standard
    input holds a page's options, separated by tabs; the answer is the lines
    of a single run followed by a line "end of page". Ends, closing the
    browsers, at the end of the input (the test program is done or gone)."""
    from selenium.common.exceptions import WebDriverException

    browsers = {}
    try:
        for line in sys.stdin:
            try:
                args = parser.parse_args([a for a in line.rstrip("\n").split("\t") if a])
            except SystemExit:
                print("error: unreadable options: " + line.strip())
                print("end of page")
                sys.stdout.flush()
                continue
            try:
                driver = reused_browser(browsers, args.home)
                result = show_page(driver, args.url, *page_options(args))
            except WebDriverException as e:
                result = {"styles": {}, "texts": {}, "scripts": {}, "console": [], "requests": {},
                          "error": error_text(e)}
            except Exception as e:
                # chromedriver gone: its connection fails outside Selenium's errors.
                result = {"styles": {}, "texts": {}, "scripts": {}, "console": [], "requests": {},
                          "error": type(e).__name__ + " " + str(e).split("\n")[0]}
            if "error" in result and args.home in browsers:
                # A browser that failed may be stuck; the next page gets a new one.
                close_browser(*browsers.pop(args.home))
            print_result(result)
            print("end of page")
            sys.stdout.flush()
    finally:
        for driver, profile in browsers.values():
            close_browser(driver, profile)
    return 0


def close_browser(driver, profile):
    """Ends a served browser, also one whose chromedriver is gone."""
    try:
        driver.quit()
    except Exception:
        pass
    shutil.rmtree(profile, ignore_errors=True)


def page_options(args):
    """show_page's arguments after the url, from the parsed options."""
    styles = [tuple(s.rsplit("=", 1)) for s in args.style]
    return (args.screenshot, styles, args.text, args.wait_title, args.timeout, args.script, args.console_log,
            args.request_log, args.full_page)


def main():
    parser = argparse.ArgumentParser(description="Open a page in headless Chromium")
    parser.add_argument("--serve", action="store_true", help="pages' options on standard input, one browser")
    parser.add_argument("--url")
    parser.add_argument("--screenshot")
    parser.add_argument("--style", action="append", default=[], help="SELECTOR=PROPERTY")
    parser.add_argument("--text", action="append", default=[], help="SELECTOR")
    parser.add_argument("--script", action="append", default=[], help="EXPRESSION")
    parser.add_argument("--console-log", action="store_true")
    parser.add_argument("--request-log", action="store_true")
    parser.add_argument("--full-page", action="store_true")
    parser.add_argument("--home")
    parser.add_argument("--wait-title")
    parser.add_argument("--timeout", type=int, default=30)
    args = parser.parse_args()
    if args.serve:
        return serve(parser)
    if not args.url:
        parser.error("--url is required")
    styles = [tuple(s.rsplit("=", 1)) for s in args.style]
    result = open_page(args.url, args.screenshot, styles, args.text, args.home, args.wait_title, args.timeout,
                       args.script, args.console_log, args.request_log, args.full_page)
    print_result(result)
    return 1 if "error" in result else 0


def print_result(result):
    """The "name: value" lines of a page's result."""
    if "error" in result:
        print("error: " + result["error"])
    for key in ("url", "title"):
        if key in result:
            print(key + ": " + result[key])
    for (selector, prop), value in result["styles"].items():
        print("style %s %s: %s" % (selector, prop, value))
    for selector, value in result["texts"].items():
        print("text %s: %s" % (selector, value.replace("\n", " ")))
    for expression, value in result["scripts"].items():
        print("script %s: %s" % (expression, value.replace("\n", " ")))
    for number, (level, message) in enumerate(result["console"], 1):
        print("console %d: %s %s" % (number, level, message.replace("\n", " ")))
    for request, (status, mime) in result["requests"].items():
        print("request %s: %s %s" % (request, status, mime))
    if "screenshot" in result:
        print("screenshot: " + result["screenshot"])
    sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
