#!/usr/bin/python3
# tests/webadmin/attendant_page_browser.py -- a domain administrator uploads
# the welcome recording of an auto attendant on dom_att.htm in headless
# Chromium (tests/common/chromium_page.py): opens the page of the account,
# chooses the WAV file for the welcome field and saves from the keyboard:
#   attendant_page_browser.py --base URL --account A@DOMAIN --password PW
#                             --id ID --wav FILE --screenshot PNG
# prints one "name: value" line each:
#   unlabelled (ids of the form's fields without a label); tabs (the link
#   texts of the page's own tabs); names (the names field as the page shows
#   it); saved (the names field after saving); screenshot; error (when the
#   browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Upload an attendant's welcome recording in headless Chromium")
    for name in ("--base", "--account", "--password", "--id", "--wav", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)

        def loaded(d):
            return d.execute_script("return document.readyState") == "complete"

        driver.get(args.base + "/dom_att.htm?id=" + args.id)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "dom_att_save"))
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "#dom_att_form input, #dom_att_form select")
                  if f.get_attribute("type") != "hidden"]
        unlabelled = [f.get_attribute("id") for f in fields
                      if not [label for label in driver.find_elements(
                          By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        print("tabs: " + "|".join(a.text for a in driver.find_elements(By.CSS_SELECTOR, "nav.page-tabs a")))
        print("names: " + driver.find_element(By.ID, "names").get_attribute("value"))
        driver.find_element(By.ID, "wavfile").send_keys(os.path.abspath(args.wav))
        # Enter in a text field submits the form through its button, Save.
        old = driver.find_element(By.ID, "dom_att_save")
        driver.find_element(By.ID, "display").send_keys(Keys.END + Keys.ENTER)
        WebDriverWait(driver, 30).until(
            lambda d: loaded(d) and d.find_elements(By.ID, "dom_att_save") and
            d.find_element(By.ID, "dom_att_save") != old)
        print("saved: " + driver.find_element(By.ID, "names").get_attribute("value"))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
