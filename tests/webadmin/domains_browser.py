#!/usr/bin/python3
# tests/webadmin/domains_browser.py -- the system administrator creates a domain
# with an alias and a domain export, finds it in the domain list, switches to
# it and sets its time zone and country code, in headless Chromium (the
# browser set-up of tests/common/chromium_page.py):
#   domains_browser.py --base URL --password PW --archive TAR --screenshot PNG
# prints one "name: value" line each:
#   login url; created (the message after Create); names (first cells of the
#   list's rows, in order); totals (the totals row's cells); unlabelled (ids
#   of the creation form's fields without a label); current (the domain name
#   after the switch link); tz, country (the values the settings form shows
#   after Save); screenshot, settings screenshot (the list, the settings
#   page); error (when the browser could not do its part;
#   exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Create and set up a domain in headless Chromium")
    for name in ("--base", "--password", "--archive", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", args.password)
        print("login url: " + driver.current_url)

        def loaded(d):
            return d.execute_script("return document.readyState") == "complete"

        driver.get(args.base + "/reg_create_domain.htm")
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "form input") if f.get_attribute("type") != "hidden"]
        unlabelled = [f.get_attribute("id") for f in fields
                      if not [label for label in driver.find_elements(
                          By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id")) if label.text.strip()]]
        print("unlabelled: " + " ".join(unlabelled))
        driver.find_element(By.ID, "primary_name").send_keys("example.test")
        driver.find_element(By.ID, "alias_name").send_keys("ex.test")
        driver.find_element(By.ID, "file").send_keys(os.path.abspath(args.archive))
        driver.find_element(By.ID, "create").click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.CSS_SELECTOR, "p[role]"))
        print("created: " + " ".join(p.text for p in driver.find_elements(By.CSS_SELECTOR, "p[role]")))

        driver.get(args.base + "/reg_domains.htm")
        rows = driver.find_elements(By.CSS_SELECTOR, "#domain_list tbody tr")
        names = [r.find_elements(By.TAG_NAME, "td")[0].text for r in rows
                 if r.find_elements(By.TAG_NAME, "a")]
        print("names: " + " ".join(names))
        print("totals: " + " ".join(td.text for td in rows[-1].find_elements(By.TAG_NAME, "td")).strip())
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        switch = [r.find_elements(By.TAG_NAME, "a")[0] for r in rows
                  if r.find_elements(By.TAG_NAME, "a") and r.find_elements(By.TAG_NAME, "td")[0].text == "example.test"]
        switch[0].click()
        WebDriverWait(driver, 30).until(lambda d: loaded(d) and d.find_elements(By.ID, "current_domain"))
        print("current: " + driver.find_element(By.ID, "current_domain").text)

        driver.get(args.base + "/dom_settings.htm")
        Select(driver.find_element(By.ID, "domains:tz:domain")).select_by_value("Europe/Berlin")
        country = driver.find_element(By.ID, "country_code")
        country.clear()
        country.send_keys("49")
        driver.find_element(By.ID, "save").click()
        WebDriverWait(driver, 30).until(loaded)
        driver.get(args.base + "/dom_settings.htm")
        print("tz: " + Select(driver.find_element(By.ID, "domains:tz:domain")).first_selected_option.get_attribute("value"))
        print("country: " + driver.find_element(By.ID, "country_code").get_attribute("value"))
        settings_shot = args.screenshot.replace(".png", "_settings.png")
        if driver.save_screenshot(settings_shot):
            print("settings screenshot: " + os.path.abspath(settings_shot))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
