#!/usr/bin/python3
# tests/webadmin/select_texts_browser.py -- logs in through the login page and
# reads the select boxes of one page as a person sees them, in headless
# Chromium (the browser set-up of tests/common/chromium_page.py):
#   select_texts_browser.py --base URL --account NAME --password PW --page PATH
# prints one "name: value" line each:
#   login url; select <id> (the shown texts of its options, "|"-separated);
#   error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Read the select boxes of a page in headless Chromium")
    for name in ("--base", "--account", "--password", "--page"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        print("login url: " + driver.current_url)
        driver.get(args.base + args.page)
        for box in driver.find_elements(By.TAG_NAME, "select"):
            texts = driver.execute_script("return Array.from(arguments[0].options).map(o => o.text);", box)
            print("select %s: %s" % (box.get_attribute("id"), "|".join(texts)))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
