#!/usr/bin/python3
# tests/webadmin/admin_settings_browser.py -- the system administrator's
# settings pages in headless Chromium (the browser set-up of
# tests/common/chromium_page.py):
#   admin_settings_browser.py --base URL --dir DIR --shots FOLDER --pages P1,P2,...
# Logs in as "admin" with the empty password, sets the log level 7 on
# reg_logging.htm, takes a screenshot of reg_settings.htm, sets the password
# "abc" there, logs out and in again with "abc" and with the empty password,
# then opens every page of --pages and saves it as shown, comparing DIR/pbx.xml
# before and after. Prints one "name: value" line each:
#   log_level (what the page shows after the save); screenshot; sys_name (what
#   reg_system.htm's field shows); login abc (the page the login led to);
#   login empty ("refused" when the login page came back with its error);
#   saved (pages saved); changed (pages whose save changed pbx.xml);
#   unlabelled (page:id of visible fields without a label); titles (pages
#   whose heading is missing); error (when the browser could not do its part;
#   exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Save the administrator's settings pages in headless Chromium")
    for name in ("--base", "--dir", "--shots", "--pages"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    def settings_file():
        with open(os.path.join(args.dir, "pbx.xml"), "rb") as f:
            return f.read()

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", "")

        def save():
            # The old page carries a mark; the save has answered once a page
            # without it has loaded. Asked mid-navigation, the browser may
            # report a node or a document that is gone: ask again.
            driver.execute_script("window.save_pending = true;")
            driver.find_element(By.ID, "settings_save").click()
            WebDriverWait(driver, 30, ignored_exceptions=(WebDriverException,)).until(
                lambda d: d.execute_script("return window.save_pending !== true && document.readyState === 'complete'"))

        driver.get(args.base + "/reg_logging.htm")
        Select(driver.find_element(By.ID, "log_level")).select_by_value("7")
        save()
        print("log_level: " + driver.find_element(By.ID, "log_level").get_attribute("value"))

        driver.get(args.base + "/reg_settings.htm")
        os.makedirs(args.shots, exist_ok=True)
        shot = os.path.join(args.shots, "reg_settings.png")
        if driver.save_screenshot(shot):
            print("screenshot: " + os.path.abspath(shot))
        for field_id in ("pw_pass1", "pw_pass2"):
            field = driver.find_element(By.ID, field_id)
            field.clear()
            field.send_keys("abc")
        save()

        driver.get(args.base + "/reg_system.htm")
        print("sys_name: " + driver.find_element(By.ID, "sys_name").get_attribute("value"))

        driver.get(args.base + "/logout.htm")
        chromium_page.log_in(driver, args.base, "admin", "abc")
        print("login abc: " + driver.current_url)
        driver.get(args.base + "/logout.htm")

        driver.get(args.base + "/")
        driver.find_element(By.ID, "login_account").send_keys("admin")
        driver.find_element(By.ID, "login_password").send_keys(Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: d.find_elements(By.ID, "login_error"))
        print("login empty: " + ("refused" if driver.current_url.endswith("/login.htm") else driver.current_url))

        chromium_page.log_in(driver, args.base, "admin", "abc")
        saved, changed, unlabelled, untitled = [], [], [], []
        for page in args.pages.split(","):
            before = settings_file()
            driver.get(args.base + "/" + page)
            if not driver.find_elements(By.CSS_SELECTOR, "main h1"):
                untitled.append(page)
            unlabelled += ["%s:%s" % (page, field_id) for field_id in driver.execute_script(
                "return Array.from(document.querySelectorAll('form input, form select'))"
                ".filter(f => f.type !== 'hidden' && !Array.from(f.labels || []).some(l => l.innerText.trim()))"
                ".map(f => f.id);")]
            save()
            saved.append(page)
            if settings_file() != before:
                changed.append(page)
        for page in ("reg_email", "reg_ip", "reg_help"):
            driver.get(args.base + "/" + page + ".htm")
            driver.save_screenshot(os.path.join(args.shots, page + ".png"))
        print("saved: " + " ".join(saved))
        print("changed: " + " ".join(changed))
        print("unlabelled: " + " ".join(unlabelled))
        print("titles: " + " ".join(untitled))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
