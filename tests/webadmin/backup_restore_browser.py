#!/usr/bin/python3
# tests/webadmin/backup_restore_browser.py -- the system administrator saves a
# backup from reg_config.htm in headless Chromium (the browser set-up of
# tests/common/chromium_page.py), deletes the domain example.test on
# reg_domains.htm and restores the backup through the restore form:
#   backup_restore_browser.py --base URL --password PW --tar FILE --screenshot PNG
# prints one "name: value" line each:
#   unlabelled (ids of the page's fields without a label); backup type (the
#   Content-Type of the backup link's answer, fetched with the session's
#   cookie; the archive is written to FILE); deleted (the domain names left
#   on reg_domains.htm after the delete); screenshot; restored (the page the
#   restore form led to); error (when the browser could not do its part;
#   exit code 1).
import argparse
import os
import sys
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Back up, delete a domain and restore in headless Chromium")
    for name in ("--base", "--password", "--tar", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    def loaded(d):
        return d.execute_script("return document.readyState") == "complete"

    def accept_confirm(d):
        try:
            d.switch_to.alert.accept()
        except NoAlertPresentException:
            pass

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", args.password)

        driver.get(args.base + "/reg_config.htm")
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "main input, main select, main textarea")
                  if f.get_attribute("type") != "hidden"]
        unlabelled = [f.get_attribute("id") for f in fields
                      if not [label for label in driver.find_elements(
                          By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))

        # The backup link's target, fetched with the browser's session cookie.
        href = driver.find_element(By.ID, "backup").get_attribute("href")
        cookie = "; ".join("%s=%s" % (c["name"], c["value"]) for c in driver.get_cookies())
        request = urllib.request.Request(href, headers={"Cookie": cookie})
        with urllib.request.urlopen(request, timeout=30) as answer:
            print("backup type: " + answer.headers.get("Content-Type", ""))
            with open(args.tar, "wb") as out:
                out.write(answer.read())

        # Delete example.test with its row's delete link (it asks first).
        driver.get(args.base + "/reg_domains.htm")
        rows = driver.find_elements(By.CSS_SELECTOR, "#domain_list tbody tr")
        links = [a for r in rows if r.find_elements(By.TAG_NAME, "td")
                 and r.find_elements(By.TAG_NAME, "td")[0].text == "example.test"
                 for a in r.find_elements(By.CSS_SELECTOR, 'a[href*="domaindel="]')]
        links[0].click()
        accept_confirm(driver)
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and "domaindel=" in d.current_url)
        driver.get(args.base + "/reg_domains.htm")
        rows = driver.find_elements(By.CSS_SELECTOR, "#domain_list tbody tr")
        print("deleted: " + " ".join(r.find_elements(By.TAG_NAME, "td")[0].text for r in rows
                                     if r.find_elements(By.CSS_SELECTOR, 'a[href*="domaindel="]')))

        # Restore: choose the archive and press Restore; the form asks first.
        driver.get(args.base + "/reg_config.htm")
        driver.find_element(By.ID, "tar").send_keys(os.path.abspath(args.tar))
        driver.find_element(By.ID, "restore_upload").click()
        accept_confirm(driver)
        WebDriverWait(driver, 60).until(lambda d: loaded(d) and not d.find_elements(By.ID, "restore_upload")
                                        or (loaded(d) and d.find_element(By.ID, "tar").get_attribute("value") == ""))
        print("restored: " + driver.current_url)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
