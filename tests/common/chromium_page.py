#!/usr/bin/python3
# tests/common/chromium_page.py -- a real browser for the daemon tests: Debian's
# headless Chromium, driven by Selenium through chromedriver, with a fresh
# profile and no traffic of its own (this machine's network is closed).
#
# As a module: open_page(url, ...) gives what the browser shows.
# As a program (what the C++ daemon tests run, with /usr/bin/python3):
#   chromium_page.py --url URL [--screenshot PNG] [--style SELECTOR=PROPERTY]...
#                    [--text SELECTOR]... [--home DIR] [--wait-title TEXT]
# prints one line each, "name: value":
#   url: <where the browser ended, after redirects>
#   title: <document title>
#   style <SELECTOR> <PROPERTY>: <computed value, or "none" without the element>
#   text <SELECTOR>: <visible text of the element, or "none">
#   screenshot: <path of the PNG written>
#   error: <why the page could not be opened>   (exit code 1)
# --home sets HOME for Chromium: it reads the certificates it trusts from
# $HOME/.pki/nssdb (made with certutil).
import argparse
import os
import shutil
import sys
import tempfile

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# Without the background-networking flags Chromium tries Google's hosts at
# every start, and a closed network refuses it many times over.
FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--disable-dev-shm-usage", "--window-size=1024,768"]


def browser_options():
    """The options of a headless Chromium with a fresh profile, and the
    profile's directory (the caller removes it)."""
    from selenium import webdriver

    profile = tempfile.mkdtemp(prefix="chromium_profile_")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in FLAGS:
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + profile)
    return options, profile


def open_page(url, screenshot=None, styles=(), texts=(), home=None, wait_title=None, timeout=30):
    """Opens url in a new headless Chromium and returns a dict: url, title,
    styles {(selector, property): value}, texts {selector: text}, screenshot,
    or error when the browser could not be started or the page not loaded."""
    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    options, profile = browser_options()
    env = dict(os.environ)
    if home:
        env["HOME"] = home
    result = {"styles": {}, "texts": {}}
    driver = None
    try:
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER, env=env), options=options)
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
        if screenshot:
            os.makedirs(os.path.dirname(os.path.abspath(screenshot)), exist_ok=True)
            if driver.save_screenshot(screenshot):
                result["screenshot"] = os.path.abspath(screenshot)
    except WebDriverException as e:
        result["error"] = (e.msg or str(e)).splitlines()[0] if (e.msg or str(e)) else type(e).__name__
    finally:
        if driver is not None:
            driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return result


def main():
    parser = argparse.ArgumentParser(description="Open a page in headless Chromium")
    parser.add_argument("--url", required=True)
    parser.add_argument("--screenshot")
    parser.add_argument("--style", action="append", default=[], help="SELECTOR=PROPERTY")
    parser.add_argument("--text", action="append", default=[], help="SELECTOR")
    parser.add_argument("--home")
    parser.add_argument("--wait-title")
    parser.add_argument("--timeout", type=int, default=30)
    args = parser.parse_args()
    styles = [tuple(s.rsplit("=", 1)) for s in args.style]
    result = open_page(args.url, args.screenshot, styles, args.text, args.home, args.wait_title, args.timeout)
    if "error" in result:
        print("error: " + result["error"])
    for key in ("url", "title"):
        if key in result:
            print(key + ": " + result[key])
    for (selector, prop), value in result["styles"].items():
        print("style %s %s: %s" % (selector, prop, value))
    for selector, value in result["texts"].items():
        print("text %s: %s" % (selector, value.replace("\n", " ")))
    if "screenshot" in result:
        print("screenshot: " + result["screenshot"])
    sys.stdout.flush()
    return 1 if "error" in result else 0


if __name__ == "__main__":
    sys.exit(main())
