#!/usr/bin/python3
# tests/webadmin/button_profiles_browser.py -- a domain administrator makes
# the button profile "Sales" on dom_buttons.htm in headless Chromium (the
# browser set-up of tests/common/chromium_page.py), gives it key 1 of type
# "extension" with parameter 202 and label "Bob" on dom_buttons_edit.htm, and
# chooses it for an extension on dom_ext.htm:
#   button_profiles_browser.py --base URL --account A --password PW --id ID
#                              --screenshot PNG
# prints one "name: value" line each:
#   unlabelled (ids or names of fields without a label, on both pages);
#   profile (the id of Sales from its edit link); keys (the key numbers of the
#   editor after saving, empty row first); labels (the key labels likewise);
#   chosen (the profile dom_ext.htm shows after choosing); screenshot; error
#   (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def unlabelled_fields(driver, By, form):
    out = []
    for f in driver.find_elements(By.CSS_SELECTOR, form + " input, " + form + " select, " + form + " textarea"):
        if f.get_attribute("type") == "hidden":
            continue
        field_id = f.get_attribute("id")
        labels = [label for label in driver.find_elements(By.CSS_SELECTOR, 'label[for="%s"]' % field_id)
                  if label.text.strip()] if field_id else []
        if not labels and not (f.get_attribute("aria-label") or "").strip():
            out.append(field_id or f.get_attribute("name"))
    return out


def main():
    parser = argparse.ArgumentParser(description="Make a button profile in headless Chromium")
    for name in ("--base", "--account", "--password", "--id", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    def loaded(d):
        return d.execute_script("return document.readyState") == "complete"

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        driver.get(args.base + "/dom_buttons.htm")
        unlabelled = unlabelled_fields(driver, By, "#add_form")
        # Added from the keyboard: Enter in the name field submits the form.
        driver.find_element(By.ID, "name").send_keys("Sales" + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.CSS_SELECTOR, "#profile_list a"))
        rows = [r for r in driver.find_elements(By.CSS_SELECTOR, "#profile_list tbody tr")
                if r.find_element(By.TAG_NAME, "td").text == "Sales"]
        edit = rows[0].find_element(By.CSS_SELECTOR, "a[href*='button=']")
        print("profile: " + edit.get_attribute("href").split("button=")[1])
        edit.click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "keys_save"))
        unlabelled += unlabelled_fields(driver, By, "#keys_form") + unlabelled_fields(driver, By, "#csv_form")
        print("unlabelled: " + " ".join(unlabelled))
        driver.find_element(By.NAME, "a0").send_keys("1")
        Select(driver.find_element(By.NAME, "b0")).select_by_value("extension")
        driver.find_element(By.NAME, "c0").send_keys("202")
        driver.find_element(By.NAME, "l0").send_keys("Bob")
        driver.find_element(By.ID, "keys_save").click()
        WebDriverWait(driver, 30).until(
            lambda d: loaded(d) and len(d.find_elements(By.CSS_SELECTOR, "#keys tbody tr")) == 2)
        numbers = driver.find_elements(By.CSS_SELECTOR, "#keys tbody input[name^='a']")
        print("keys: " + " ".join(n.get_attribute("value") or "-" for n in numbers))
        labels = driver.find_elements(By.CSS_SELECTOR, "#keys tbody input[name^='l']")
        print("labels: " + " ".join(n.get_attribute("value") or "-" for n in labels))
        driver.find_element(By.ID, "csv_export").click()
        print("export: " + driver.find_element(By.ID, "csv").get_attribute("value").strip())
        driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0);")
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))

        driver.get(args.base + "/dom_index.htm?id=" + args.id)
        driver.get(args.base + "/dom_ext.htm")
        Select(driver.find_element(By.ID, "profile")).select_by_visible_text("Sales")
        driver.find_element(By.ID, "profile_save").click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "profile_save"))
        print("chosen: " + Select(driver.find_element(By.ID, "profile")).first_selected_option.text)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
