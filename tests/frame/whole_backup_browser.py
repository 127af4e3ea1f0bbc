#!/usr/bin/python3
# tests/frame/whole_backup_browser.py -- the system administrator moves the
# configuration to a new installation in headless Chromium (the browser set-up
# of tests/common/chromium_page.py): saves the backup from reg_config.htm of
# the running system, waits for a line on its standard input (the old system
# is retired meanwhile), then logs in to the new one and restores the archive
# through its restore form:
#   whole_backup_browser.py --from URL --to URL --password PW --tar FILE --shots DIR
# prints one "name: value" line each:
#   backup type (the Content-Type of the backup link's answer, fetched with
#   the session's cookie; the archive is written to FILE before the line is
#   printed); step (each step as it begins, so that an error names it);
#   screenshot (each PNG written to DIR); restored (the page the restore form
#   led to); error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Back up one installation and restore on another in Chromium")
    for name in ("--from", "--to", "--password", "--tar", "--shots"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    def loaded(d):
        return d.execute_script("return document.readyState") == "complete"

    def step(name):
        print("step: " + name)
        sys.stdout.flush()

    def screenshot(d, name):
        path = os.path.join(args.shots, name)
        if d.save_screenshot(path):
            print("screenshot: " + os.path.abspath(path))

    session = chromium_page.browser_session()
    with session as driver:
        source = getattr(args, "from")
        step("log in to the running system")
        chromium_page.log_in(driver, source, "admin", args.password)
        driver.get(source + "/reg_config.htm")
        screenshot(driver, "backup_page.png")
        # The backup link's target, fetched with the browser's session cookie.
        href = driver.find_element(By.ID, "backup").get_attribute("href")
        cookie = "; ".join("%s=%s" % (c["name"], c["value"]) for c in driver.get_cookies())
        request = urllib.request.Request(href, headers={"Cookie": cookie})
        with urllib.request.urlopen(request, timeout=60) as answer:
            with open(args.tar, "wb") as out:
                out.write(answer.read())
            print("backup type: " + answer.headers.get("Content-Type", ""))
        sys.stdout.flush()
        sys.stdin.readline()

        # Both systems answer on 127.0.0.1, where cookies do not tell ports
        # apart: the new one starts with none of the old one's.
        driver.delete_all_cookies()
        # A loaded machine serves a new sanitized daemon's first page slowly;
        # the login below waits 30 s for each of its pages.
        driver.set_page_load_timeout(90)
        step("open the new system's first page")
        driver.get(args.to + "/")
        step("log in to the new system")
        chromium_page.log_in(driver, args.to, "admin", args.password)
        driver.set_page_load_timeout(90)
        step("open its maintenance page")
        driver.get(args.to + "/reg_config.htm")
        driver.find_element(By.ID, "tar").send_keys(os.path.abspath(args.tar))
        screenshot(driver, "restore_page.png")
        step("restore")
        driver.find_element(By.ID, "restore_upload").click()
        try:
            driver.switch_to.alert.accept()
        except NoAlertPresentException:
            pass
        WebDriverWait(driver, 60).until(lambda d: loaded(d) and not d.find_elements(By.ID, "restore_upload")
                                        or (loaded(d) and d.find_element(By.ID, "tar").get_attribute("value") == ""))
        screenshot(driver, "restored.png")
        print("restored: " + driver.current_url)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
