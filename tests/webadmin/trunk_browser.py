#!/usr/bin/python3
# tests/webadmin/trunk_browser.py -- a domain administrator creates a
# registering trunk in headless Chromium (the browser set-up of
# tests/common/chromium_page.py): from the trunk list to the creation form,
# typed with the keyboard and sent with Enter, to the trunk's edit page; then
# back to the list until the trunk's state shows, and its REGISTER link:
#   trunk_browser.py --base URL --account A --password PW --registrar HOST:PORT
#                    --secret S --screenshot PNG
# prints one "name: value" line each:
#   unlabelled (ids of the edit form's fields without a label); trunk (the
#   edit form's trunk id); pass (what its password field holds); text (the
#   text form's RegPass line); state (the list's row of the trunk, once its
#   state shows "200 OK"); register (the page after the REGISTER link);
#   screenshot; error (exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Create a trunk in headless Chromium")
    for name in ("--base", "--account", "--password", "--registrar", "--secret", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    def loaded(d):
        return d.execute_script("return document.readyState") == "complete"

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        driver.get(args.base + "/dom_trunks.htm")
        driver.find_element(By.ID, "create_link").click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "create_form"))
        for field, value in (("name", "prov"), ("reg_registrar", args.registrar), ("reg_account", "4930555"),
                             ("reg_user", "u1"), ("pass1", args.secret), ("pass2", args.secret)):
            driver.find_element(By.ID, field).send_keys(value)
        driver.find_element(By.ID, "pass2").send_keys(Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "trunk_save"))
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "#trunk_form input, #trunk_form select")
                  if f.get_attribute("type") != "hidden"]
        unlabelled = [f.get_attribute("id") for f in fields
                      if not [label for label in driver.find_elements(
                          By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        print("trunk: " + driver.find_element(By.CSS_SELECTOR, "#trunk_form input[name=trunk]").get_attribute("value"))
        print("pass: " + driver.find_element(By.ID, "pass1").get_attribute("value"))
        text = driver.find_element(By.ID, "text").get_attribute("value")
        print("text: " + " ".join(line for line in text.splitlines() if line.startswith("RegPass")))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        # The list shows the registration once the provider has answered,
        # at times only after the trunk's retries a minute apart. Until then
        # the page fetches the list twice a second without showing it (a
        # load and render of the list each time kept the browser 70 % busy
        # during the wait); the list is opened when its row says 200 OK.
        chromium_page.wait_in_page(
            driver,
            "return fetch('dom_trunks.htm', {credentials: 'same-origin'}).then(function (r) { return r.text(); })"
            ".then(function (t) { var d = new DOMParser().parseFromString(t, 'text/html');"
            " return Array.prototype.some.call(d.querySelectorAll('#trunk_list tbody tr'), function (r) {"
            " return r.textContent.indexOf('prov') >= 0 && r.textContent.indexOf('200 OK') >= 0; }); });",
            240, every=0.5)
        driver.get(args.base + "/dom_trunks.htm")
        rows = [r.text for r in driver.find_elements(By.CSS_SELECTOR, "#trunk_list tbody tr") if "prov" in r.text]
        row = rows[0] if rows else ""
        print("state: " + row)
        driver.find_element(By.LINK_TEXT, "REGISTER").click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "trunk_list"))
        print("register: " + driver.current_url)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
