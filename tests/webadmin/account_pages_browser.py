#!/usr/bin/python3
# tests/webadmin/account_pages_browser.py -- a domain administrator creates an
# extension on dom_acclist.htm and edits it on dom_ext.htm, in headless
# Chromium (the browser set-up of tests/common/chromium_page.py):
#   account_pages_browser.py --base URL --account NAME --password PW
#       --names 301/carol --sip-password PW --id N --cfa NUMBER --picture FILE
#       --screenshot PNG
# (N: the account id the new extension will get) prints one "name: value"
# line each: acclist title, acclist unlabelled (ids of visible fields
# without a label or aria-label), created url; names (the names field of
# the new account on dom_ext.htm), dnd before, password shown, ext
# unlabelled, screenshot, saved url, cfa after, dnd after; error (when the
# browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def unlabelled_fields(driver, By):
    fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "form input, form select")
              if f.get_attribute("type") != "hidden"]
    out = []
    for f in fields:
        field_id = f.get_attribute("id")
        labels = [label for label in driver.find_elements(By.CSS_SELECTOR, 'label[for="%s"]' % field_id)
                  if label.text.strip()]
        if not labels and not (f.get_attribute("aria-label") or "").strip():
            out.append(field_id)
    return out


def wait_loaded(driver):
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")


def create(driver, args, By):
    driver.get(args.base + "/dom_acclist.htm")
    print("acclist title: " + driver.title)
    print("acclist unlabelled: " + " ".join(unlabelled_fields(driver, By)))
    driver.find_element(By.ID, "account3").send_keys(args.names)
    driver.find_element(By.ID, "pass_sip3").send_keys(args.sip_password)
    driver.find_element(By.ID, "batch_create").click()
    wait_loaded(driver)
    print("created url: " + driver.current_url)


def edit(driver, args, By):
    driver.get(args.base + "/dom_index.htm?id=" + args.id)
    driver.get(args.base + "/dom_ext.htm")
    print("names: " + driver.find_element(By.ID, "names").get_attribute("value"))
    dnd = driver.find_element(By.ID, "dnd")
    print("dnd before: " + str(dnd.is_selected()).lower())
    print("password shown: " + driver.find_element(By.ID, "password").get_attribute("value"))
    print("ext unlabelled: " + " ".join(unlabelled_fields(driver, By)))
    cfa = driver.find_element(By.ID, "cfa")
    cfa.clear()
    cfa.send_keys(args.cfa)
    if dnd.is_selected():
        dnd.click()
    driver.find_element(By.ID, "picture_file").send_keys(os.path.abspath(args.picture))
    driver.execute_script("window.scrollTo(0, 0);")
    if driver.save_screenshot(args.screenshot):
        print("screenshot: " + os.path.abspath(args.screenshot))
    driver.find_element(By.ID, "ext_save").click()
    wait_loaded(driver)
    print("saved url: " + driver.current_url)
    print("cfa after: " + driver.find_element(By.ID, "cfa").get_attribute("value"))
    print("dnd after: " + str(driver.find_element(By.ID, "dnd").is_selected()).lower())


def main():
    parser = argparse.ArgumentParser(description="Create and edit an extension in headless Chromium")
    for name in ("--base", "--account", "--password"):
        parser.add_argument(name, required=True)
    for name in ("--names", "--sip-password", "--id", "--cfa", "--picture", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        create(driver, args, By)
        edit(driver, args, By)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
