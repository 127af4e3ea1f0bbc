#!/usr/bin/python3
# tests/webadmin/moh_browser.py -- the system administrator makes the
# music-on-hold entry "Jazz" on reg_moh.htm in headless Chromium (the browser
# set-up of tests/common/chromium_page.py): types the name with the keyboard,
# chooses the WAV file, whose name fills the empty file field, and saves:
#   moh_browser.py --base URL --password PW --wav FILE --screenshot PNG
# prints one "name: value" line each:
#   unlabelled (ids of the form's fields without a label); file (the file
#   field after choosing the upload); names (the list's entries, in order);
#   form (the name field after saving: the form is empty again); edit (the
#   name field after following the list's link to Jazz); screenshot; error
#   (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Make a music-on-hold entry in headless Chromium")
    for name in ("--base", "--password", "--wav", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", args.password)

        def loaded(d):
            return d.execute_script("return document.readyState") == "complete"

        driver.get(args.base + "/reg_moh.htm")
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "#moh_form input, #moh_form select")
                  if f.get_attribute("type") != "hidden"]
        unlabelled = [f.get_attribute("id") for f in fields
                      if not [label for label in driver.find_elements(
                          By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        name = driver.find_element(By.ID, "name")
        name.send_keys("Jazz")
        Select(driver.find_element(By.ID, "type")).select_by_value("file")
        driver.find_element(By.ID, "upload").send_keys(os.path.abspath(args.wav))
        print("file: " + driver.find_element(By.ID, "file").get_attribute("value"))
        # Saved from the keyboard: Enter in the name field submits the form
        # through its first button, Save.
        driver.find_element(By.ID, "name").send_keys(Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.CSS_SELECTOR, "#moh_list a"))
        links = driver.find_elements(By.CSS_SELECTOR, "#moh_list tbody a")
        print("names: " + " ".join(a.text for a in links))
        print("form: " + driver.find_element(By.ID, "name").get_attribute("value"))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        [a for a in links if a.text == "Jazz"][0].click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "moh_delete"))
        print("edit: " + driver.find_element(By.ID, "name").get_attribute("value") + " " +
              driver.find_element(By.ID, "file").get_attribute("value"))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
