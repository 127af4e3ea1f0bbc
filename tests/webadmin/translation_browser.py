#!/usr/bin/python3
# tests/webadmin/translation_browser.py -- the system administrator edits the
# German texts of usr_index.htm on reg_translation.htm, then the dial-plan test
# and queue scripts run on two fixture pages, all in one headless Chromium (the
# browser set-up of tests/common/chromium_page.py):
#   translation_browser.py --base URL --password PW --screenshot PNG
# prints one "name: value" line each:
#   login url; title; items (label=value of each text field, "|" between);
#   unlabelled (ids of fields without a label); saved url (after Save texts);
#   dialplan (output|trunk|pref after typing 0815 and Enter);
#   agents (the cells of the queue statistics' rows the queue script filled in);
#   screenshot; error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Edit the web texts in headless Chromium")
    for name in ("--base", "--password", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", args.password)
        print("login url: " + driver.current_url)

        driver.get(args.base + "/reg_translation.htm")
        print("title: " + driver.title)
        page = driver.find_element(By.ID, "page")
        page.clear()
        page.send_keys("usr_index.htm")
        Select(driver.find_element(By.ID, "lang")).select_by_value("de")
        driver.find_element(By.ID, "load_texts").click()
        WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#items input[data-item]"))
        fields = driver.find_elements(By.CSS_SELECTOR, "#items input[data-item]")
        print("items: " + "|".join("%s=%s" % (f.get_attribute("data-item"), f.get_attribute("value")) for f in fields))
        unlabelled = [f.get_attribute("id") for f in driver.find_elements(By.CSS_SELECTOR, "form input, form select,"
                                                                          " form textarea")
                      if f.get_attribute("type") != "hidden" and not [
                          label for label in driver.find_elements(
                              By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        driver.find_element(By.ID, "save_texts").click()
        WebDriverWait(driver, 10).until(lambda d: d.execute_script("return document.readyState") == "complete")
        print("saved url: " + driver.current_url)

        driver.get(args.base + "/dp.htm")
        number = driver.find_element(By.ID, "dialplan_test_input")
        number.send_keys("0815" + Keys.ENTER)
        WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "dialplan_test_output").text)
        print("dialplan: " + "|".join(driver.find_element(By.ID, i).text for i in (
            "dialplan_test_output", "dialplan_test_trunk", "dialplan_test_pref")))

        driver.get(args.base + "/queue.htm")
        WebDriverWait(driver, 10).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#acd_agents td"))
        print("agents: " + "|".join(cell.text for cell in driver.find_elements(By.CSS_SELECTOR, "#acd_agents td")))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
