#!/usr/bin/python3
# tests/webadmin/adrbook_browser.py -- the address books in headless Chromium
# (the browser set-up of tests/common/chromium_page.py). The domain
# administrator imports the CSV file into dom_adrbook.htm, searches, edits
# the entry of 100, ticks two numbers and presses black list; then 201 adds,
# edits and deletes a personal entry on usr_adrbook.htm:
#   adrbook_browser.py --base URL --csv FILE --black NUMBER --black NUMBER --shots DIR
# prints one "name: value" line each:
#   unlabelled (ids of the forms' fields without a label); numbers (the
#   list's display numbers after the import); search (first names listed for
#   "ali"); edited (the first name of 100 after the edit); markup (the cell
#   text of the entry whose name is markup, and the number of script
#   elements in the list); black (the numbers ticked); screenshot (of
#   dom_adrbook.htm); call_href (the call link of 201's new entry); user_edit
#   (its first name after the edit); user_rows (201's rows after the
#   deletion); error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Address books in headless Chromium")
    for name in ("--base", "--csv", "--shots"):
        parser.add_argument(name, required=True)
    parser.add_argument("--black", action="append", required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    def loaded(d):
        return d.execute_script("return document.readyState") == "complete"

    def submit_and_wait(driver, element):
        old = driver.find_element(By.TAG_NAME, "html")
        element.click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and old.id != d.find_element(By.TAG_NAME, "html").id)

    def column(driver, n):
        return [td.text for td in driver.find_elements(By.CSS_SELECTOR, "#adrbook_list tbody tr td:nth-child(%d)" % n)]

    def unlabelled(driver):
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "form input, form select, form textarea")
                  if f.get_attribute("type") != "hidden" and f.get_attribute("id")
                  and f.get_attribute("name") and not f.get_attribute("name").startswith("address_")]
        return [f.get_attribute("id") for f in fields
                if not [label for label in driver.find_elements(
                    By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]

    csv = open(args.csv, encoding="utf-8").read()
    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "100@localhost", "pw100")
        driver.get(args.base + "/dom_adrbook.htm")
        missing = unlabelled(driver)
        driver.find_element(By.ID, "csv").send_keys(csv)
        submit_and_wait(driver, driver.find_element(By.ID, "import_button"))
        print("numbers: " + " ".join(column(driver, 2)))
        search = driver.find_element(By.ID, "search")
        search.send_keys("ali" + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_element(By.ID, "search").get_attribute("value"))
        print("search: " + " ".join(column(driver, 3)))
        search = driver.find_element(By.ID, "search")
        search.clear()
        submit_and_wait(driver, driver.find_element(By.ID, "search_button"))
        [a for a in driver.find_elements(By.CSS_SELECTOR, "#adrbook_list tbody a") if a.text == "100"][0].click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "entry_form"))
        missing += unlabelled(driver)
        first = driver.find_element(By.ID, "first")
        first.clear()
        first.send_keys("Edited" + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "adrbook_list"))
        rows = driver.find_elements(By.CSS_SELECTOR, "#adrbook_list tbody tr")
        print("edited: " + " ".join(r.find_element(By.CSS_SELECTOR, "td:nth-child(3)").text for r in rows
                                    if r.find_element(By.CSS_SELECTOR, "td:nth-child(2)").text == "100"))
        markup = [r.find_element(By.CSS_SELECTOR, "td:nth-child(3)").text for r in rows
                  if "script" in r.find_element(By.CSS_SELECTOR, "td:nth-child(3)").text]
        scripts = len(driver.find_elements(By.CSS_SELECTOR, "#adrbook_list script"))
        print("markup: %s %d" % (" ".join(markup), scripts))
        ticked = []
        for r in rows:
            number = r.find_element(By.CSS_SELECTOR, "td:nth-child(2)").text
            if number in args.black:
                r.find_element(By.CSS_SELECTOR, "input[type=checkbox]").send_keys(Keys.SPACE)
                ticked.append(number)
        print("black: " + " ".join(ticked))
        submit_and_wait(driver, driver.find_element(By.ID, "black_list"))
        shot = os.path.join(args.shots, "dom_adrbook.png")
        if driver.save_screenshot(shot):
            print("screenshot: " + os.path.abspath(shot))
        driver.get(args.base + "/logout.htm")

        chromium_page.log_in(driver, args.base, "201@localhost", "pw201")
        driver.get(args.base + "/usr_adrbook.htm")
        missing += unlabelled(driver)
        driver.find_element(By.ID, "add_link").click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "entry_form"))
        driver.find_element(By.ID, "first").send_keys("Plus")
        driver.find_element(By.ID, "last").send_keys("Amp")
        driver.find_element(By.ID, "number").send_keys("+49&123" + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "adrbook_list"))
        links = driver.find_elements(By.CSS_SELECTOR, "#adrbook_list tbody a[href*='remote_call.htm']")
        print("call_href: " + " ".join(a.get_attribute("href") for a in links))
        [a for a in driver.find_elements(By.CSS_SELECTOR, "#adrbook_list tbody a") if a.text == "+49&123"][0].click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "entry_form"))
        first = driver.find_element(By.ID, "first")
        first.clear()
        first.send_keys("Plus2" + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "adrbook_list"))
        print("user_edit: " + " ".join(column(driver, 3)))
        if driver.save_screenshot(os.path.join(args.shots, "usr_adrbook.png")):
            print("user_screenshot: " + os.path.abspath(os.path.join(args.shots, "usr_adrbook.png")))
        driver.find_element(By.CSS_SELECTOR, "#adrbook_list tbody input[type=checkbox]").send_keys(Keys.SPACE)
        old = driver.find_element(By.TAG_NAME, "html")
        driver.find_element(By.ID, "delete_address").click()
        WebDriverWait(driver, 10).until(lambda d: d.switch_to.alert)
        driver.switch_to.alert.accept()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and old.id != d.find_element(By.TAG_NAME, "html").id)
        print("user_rows: %d" % len(driver.find_elements(By.CSS_SELECTOR, "#adrbook_list tbody tr")))
        print("unlabelled: " + " ".join(missing))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
