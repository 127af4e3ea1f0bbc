#!/usr/bin/python3
# tests/webadmin/login_browser.py -- the login page used as a person uses it,
# in headless Chromium (the browser set-up of tests/common/chromium_page.py):
#   login_browser.py --base URL --account NAME --password PW --wrong PW --screenshot PNG
# prints one "name: value" line each:
#   start url, unlabelled (ids of fields without a label; empty when none),
#   tab order (ids focused by Tab from the page's start), focus outline (the
#   outline style and width of a field reached by Tab), screenshot,
#   wrong url, error text (the error line after a wrong password), login url,
#   error (when the browser could not do its part; exit code 1).
import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Log in through the login page in headless Chromium")
    for name in ("--base", "--account", "--password", "--wrong", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    driver = None
    profile = None
    status = 0
    try:
        driver, profile = chromium_page.start_chromium()
        driver.set_page_load_timeout(30)
        driver.get(args.base + "/")
        print("start url: " + driver.current_url)

        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "input, select, textarea, button")
                  if f.get_attribute("type") not in ("hidden", "submit") and f.tag_name != "button"]
        unlabelled = []
        for f in fields:
            field_id = f.get_attribute("id") or "(no id)"
            labels = driver.find_elements(By.CSS_SELECTOR, 'label[for="%s"]' % field_id)
            if not labels or not labels[0].text.strip():
                unlabelled.append(field_id)
        print("fields: " + " ".join(f.get_attribute("id") for f in fields))
        print("unlabelled: " + " ".join(unlabelled))

        driver.execute_script("document.activeElement.blur(); window.getSelection().removeAllRanges();")
        order = []
        outline = ""
        for _ in range(12):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            active = driver.switch_to.active_element
            field_id = active.get_attribute("id") or active.tag_name
            if order and field_id == order[0]:
                break
            order.append(field_id)
            if field_id == "login_password" and not outline:
                outline = "%s %s" % (active.value_of_css_property("outline-style"),
                                     active.value_of_css_property("outline-width"))
        print("tab order: " + " ".join(order))
        print("focus outline: " + outline)
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))

        def log_in(password):
            driver.find_element(By.ID, "login_account").clear()
            driver.find_element(By.ID, "login_account").send_keys(args.account)
            box = driver.find_element(By.ID, "login_password")
            box.clear()
            box.send_keys(password + Keys.ENTER)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete"
                                            and (d.find_elements(By.ID, "login_error")
                                                 or not d.current_url.endswith("/login.htm")))

        log_in(args.wrong)
        print("wrong url: " + driver.current_url)
        errors = driver.find_elements(By.ID, "login_error")
        print("error text: " + (errors[0].text if errors else ""))
        log_in(args.password)
        print("login url: " + driver.current_url)
    except WebDriverException as e:
        print("error: " + ((e.msg or str(e)).splitlines() or [type(e).__name__])[0])
        status = 1
    finally:
        if driver is not None:
            driver.quit()
        if profile:
            shutil.rmtree(profile, ignore_errors=True)
    sys.stdout.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
