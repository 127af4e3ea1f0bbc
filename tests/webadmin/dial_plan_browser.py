#!/usr/bin/python3
# tests/webadmin/dial_plan_browser.py -- a domain administrator makes the dial
# plan "main" in headless Chromium (the browser set-up of
# tests/common/chromium_page.py): creates it from the list page with the
# keyboard, adds the entry preference 10, trunk "provider", pattern "9*"
# with an empty replacement, saves, and gives extension 201 (account 1) the
# plan on dom_ext.htm:
#   dial_plan_browser.py --base URL --account NAME --password PW --screenshot PNG
# prints one "name: value" line each:
#   plans (the list's plan names, in order); rows (the editor's patterns in
#   the order shown, the new-entry row as "new"); unlabelled (fields of the
#   editor without a label); csv (the text area, lines joined by "|");
#   chosen (the dial plan dom_ext.htm shows for 201 after saving); screenshot;
#   error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Make a dial plan in headless Chromium")
    for name in ("--base", "--account", "--password", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.expected_conditions import staleness_of
    from selenium.webdriver.support.ui import Select, WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)

        def loaded(d):
            return d.execute_script("return document.readyState") == "complete"

        def wait_for(css):
            WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.CSS_SELECTOR, css))

        driver.get(args.base + "/dom_dialplans.htm")
        driver.find_element(By.ID, "create_dialplan").click()
        wait_for("#create_form")
        driver.find_element(By.ID, "name").send_keys("main" + Keys.ENTER)
        wait_for("#dialplan_list")
        names = [row.find_element(By.CSS_SELECTOR, "td").text
                 for row in driver.find_elements(By.CSS_SELECTOR, "#dialplan_list tbody tr")]
        print("plans: " + " ".join(names))
        row = [r for r in driver.find_elements(By.CSS_SELECTOR, "#dialplan_list tbody tr")
               if r.find_element(By.CSS_SELECTOR, "td").text == "main"][0]
        row.find_element(By.CSS_SELECTOR, "a[href*='dialplan=']").click()
        wait_for("#entries")

        preference = driver.find_element(By.NAME, "dpa0")
        preference.send_keys(Keys.CONTROL, "a")
        preference.send_keys("10")
        Select(driver.find_element(By.NAME, "dpb0")).select_by_visible_text("provider")
        driver.find_element(By.NAME, "dpc0").send_keys("9*")
        driver.find_element(By.NAME, "dpd0").clear()
        # Saved from the keyboard: Enter in the pattern field submits the
        # form through its only button, Save.
        driver.find_element(By.NAME, "dpc0").send_keys(Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.NAME, "dpc1"))
        patterns = []
        for field in driver.find_elements(By.CSS_SELECTOR, "#entries tbody input[name^='dpc']"):
            patterns.append("new" if field.get_attribute("name") == "dpc0" else field.get_attribute("value"))
        print("rows: " + " ".join(patterns))
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "#plan_form input, #plan_form select, "
                                                                   "#csv_form textarea")
                  if f.get_attribute("type") != "hidden"]
        unlabelled = [f.get_attribute("name") for f in fields
                      if not (f.get_attribute("aria-label") or [
                          label for label in driver.find_elements(
                              By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()])]
        print("unlabelled: " + " ".join(unlabelled))
        print("csv: " + driver.find_element(By.ID, "csv").get_attribute("value").replace("\n", "|"))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))

        driver.get(args.base + "/dom_ext.htm?id=1")
        wait_for("#ext_form")
        Select(driver.find_element(By.NAME, "users:dial_plan:id")).select_by_visible_text("main")
        form = driver.find_element(By.ID, "ext_form")
        driver.find_element(By.ID, "ext_save").click()
        WebDriverWait(driver, 30).until(staleness_of(form))
        wait_for("#ext_form")
        print("chosen: " + Select(driver.find_element(By.NAME, "users:dial_plan:id")).first_selected_option.text)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
