#!/usr/bin/python3
# tests/webadmin/call_list_browser.py -- the live pages in headless Chromium
# (tests/common/chromium_page.py), in step with a C++ daemon test through
# files in a folder: the system administrator watches reg_calls.htm while a
# call is made and ends it with the row's link; then 202, in the same browser,
# waits on usr_im.htm for an instant message.
#   call_list_browser.py --base URL --password PW --user ACCOUNT --user-password PW
#                        --sync DIR --screenshot PNG
# Files: writes DIR/calls_ready once the call page polls, waits for
# DIR/answered (the test's call is up), writes DIR/im_ready once usr_im.htm
# waits, waits for DIR/sent (the message went out).
# Prints one "name: value" line each: row_seconds (from "answered" until the
# row showed), rows, row (its cells joined by "|"), reloaded (whether the
# page was loaded again meanwhile), screenshot, emptied (the rows after the
# end link), im_seconds (from "sent" until the message showed), im (the
# message's text), error.
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def wait_file(path, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if os.path.exists(path):
            return time.monotonic()
        time.sleep(0.05)
    return None


def touch(path):
    with open(path, "w") as f:
        f.write("1")


def main():
    parser = argparse.ArgumentParser(description="Watch the live call list and the message page")
    for name in ("--base", "--password", "--user", "--user-password", "--sync", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    def loaded(d):
        return d.execute_script("return document.readyState") == "complete"

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", args.password)
        driver.get(args.base + "/reg_calls.htm")
        WebDriverWait(driver, 30).until(loaded)
        driver.execute_script("window.same_page = true;")
        # The poll sends the token it last got: a change made before its
        # first request still reaches the page.
        touch(os.path.join(args.sync, "calls_ready"))
        answered = wait_file(os.path.join(args.sync, "answered"), 60)
        if answered is None:
            print("error: no call")
            return 1
        WebDriverWait(driver, 30).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#call_rows tr"))
        print("row_seconds: %.2f" % (time.monotonic() - answered))
        rows = driver.find_elements(By.CSS_SELECTOR, "#call_rows tr")
        print("rows: %d" % len(rows))
        print("row: " + "|".join(td.text for td in rows[0].find_elements(By.TAG_NAME, "td")))
        print("reloaded: " + ("false" if driver.execute_script("return window.same_page === true;") else "true"))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        rows[0].find_element(By.CSS_SELECTOR, "a").click()
        WebDriverWait(driver, 30).until(
            lambda d: loaded(d) and not d.find_elements(By.CSS_SELECTOR, "#call_rows tr"))
        print("emptied: %d" % len(driver.find_elements(By.CSS_SELECTOR, "#call_rows tr")))

        # The user in the same browser: without the administrator's session
        # cookie and stored data it starts at the login page.
        driver.delete_all_cookies()
        driver.execute_script("localStorage.clear(); sessionStorage.clear();")
        chromium_page.log_in(driver, args.base, args.user, args.user_password)
        driver.get(args.base + "/usr_im.htm")
        WebDriverWait(driver, 30).until(loaded)
        touch(os.path.join(args.sync, "im_ready"))
        sent = wait_file(os.path.join(args.sync, "sent"), 60)
        if sent is None:
            print("error: no message")
            return 1
        WebDriverWait(driver, 30).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#im_list li"))
        print("im_seconds: %.2f" % (time.monotonic() - sent))
        print("im: " + driver.find_element(By.CSS_SELECTOR, "#im_list li .im-text").text)
    return session.status


if __name__ == "__main__":
    sys.exit(main())
