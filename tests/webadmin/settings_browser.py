#!/usr/bin/python3
# tests/webadmin/settings_browser.py -- a user chooses German on the login page,
# logs in and opens the settings and redirection pages, in headless Chromium
# (the browser set-up of tests/common/chromium_page.py):
#   settings_browser.py --base URL --account NAME --password PW --screenshot PNG
#                       [--sip-password PW] [--cfa NUMBER]
# (--sip-password types a new SIP password before Save, --cfa a forwarding
# number on the redirection page, which is then saved too)
# prints one "name: value" line each:
#   login url; title; first_name, display_name, lang_web, extensions:tz, password,
#   web_pass (the value each field shows, "absent" without the field);
#   fields (ids of the visible fields in page order), unlabelled (ids of
#   fields without a label), tab order (ids Tab reaches from the page's
#   start), redirection (ids of the redirection page's fields), saved url,
#   redirection saved url (with --cfa),
#   screenshot, error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Open the user's settings pages in headless Chromium")
    for name in ("--base", "--account", "--password", "--screenshot"):
        parser.add_argument(name, required=True)
    parser.add_argument("--sip-password", default="")
    parser.add_argument("--cfa", default="")
    args = parser.parse_args()

    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password, language="de")
        print("login url: " + driver.current_url)

        def script(code):
            return driver.execute_script(code)

        def visible_fields():
            return [f for f in driver.find_elements(By.CSS_SELECTOR, "form input, form select")
                    if f.get_attribute("type") != "hidden"]

        driver.get(args.base + "/usr_settings.htm")
        print("title: " + driver.title)
        for field_id in ("first_name", "display_name", "lang_web", "extensions:tz", "password", "web_pass"):
            found = driver.find_elements(By.ID, field_id)
            print("%s: %s" % (field_id, found[0].get_attribute("value") if found else "absent"))
        fields = visible_fields()
        print("fields: " + " ".join(f.get_attribute("id") for f in fields))
        unlabelled = [f.get_attribute("id") for f in fields
                      if not [label for label in driver.find_elements(
                          By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        script("document.activeElement.blur(); window.getSelection().removeAllRanges();")
        order = []
        for _ in range(len(fields) + 4):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            active = driver.switch_to.active_element
            field_id = active.get_attribute("id") or active.tag_name
            if order and field_id == order[0]:
                break
            order.append(field_id)
        print("tab order: " + " ".join(order))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        if args.sip_password:
            field = driver.find_element(By.ID, "password")
            field.clear()
            field.send_keys(args.sip_password)
        driver.find_element(By.ID, "settings_save").click()
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
        print("saved url: " + driver.current_url)

        driver.get(args.base + "/usr_redirection.htm")
        print("redirection: " + " ".join(f.get_attribute("id") for f in visible_fields()))
        if args.cfa:
            field = driver.find_element(By.ID, "cfa")
            field.clear()
            field.send_keys(args.cfa)
            driver.find_element(By.ID, "redirection_save").click()
            WebDriverWait(driver, 30).until(
                lambda d: d.execute_script("return document.readyState") == "complete")
            print("redirection saved url: " + driver.current_url)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
