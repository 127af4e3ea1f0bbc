#!/usr/bin/python3
# tests/webadmin/account_list_browser.py -- a domain administrator pages
# through dom_accounts.htm and disables and enables two accounts with the
# keyboard, in headless Chromium (the browser set-up of
# tests/common/chromium_page.py):
#   account_list_browser.py --base URL --account NAME --password PW
#       --tick A,B --between COMMAND --screenshot PNG
# prints one "name: value" line each:
#   title; rows <skip>: the names of the rows' check boxes, blank-separated,
#   for skip 0, 25, 50; index: "skip=label" of the page index; nav <skip>:
#   "skip=label" of the previous/next links; rows r_extensions; unlabelled
#   (ids of visible fields without a label or aria-label); alerts (how many
#   dialogs the list opened by itself); script links (links whose address is
#   no http(s) or relative page); hostile text (the visible text of the row
#   of the hostile fixture, empty without one); struck after disable; between
#   exit (the exit code of COMMAND, run after Disable); struck after enable;
#   screenshot; error (when the browser could not do its part; exit 1).
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def wait_loaded(driver):
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")


def pending_alert(driver):
    from selenium.common.exceptions import NoAlertPresentException
    try:
        alert = driver.switch_to.alert
        alert.dismiss()
        return 1
    except NoAlertPresentException:
        return 0


def row_names(driver, By):
    return " ".join(box.get_attribute("aria-label")
                    for box in driver.find_elements(By.CSS_SELECTOR, "#account_list tbody input[type=checkbox]"))


def links_of(driver, By, selector):
    out = []
    for link in driver.find_elements(By.CSS_SELECTOR, selector + " a"):
        href = link.get_attribute("href") or ""
        out.append(href.split("skip=")[-1] + "=" + link.text.strip())
    return " ".join(out)


def unlabelled_fields(driver, By):
    out = []
    for f in driver.find_elements(By.CSS_SELECTOR, "form input, form select"):
        if f.get_attribute("type") == "hidden" or not f.is_displayed():
            continue
        field_id = f.get_attribute("id")
        labelled = field_id and any(label.text.strip() for label in
                                    driver.find_elements(By.CSS_SELECTOR, 'label[for="%s"]' % field_id))
        if not labelled and not (f.get_attribute("aria-label") or "").strip():
            out.append(field_id or f.get_attribute("name"))
    return " ".join(out)


def struck_names(driver, By):
    names = []
    for row in driver.find_elements(By.CSS_SELECTOR, "#account_list tbody tr"):
        if row.find_elements(By.TAG_NAME, "strike"):
            boxes = row.find_elements(By.CSS_SELECTOR, "input[type=checkbox]")
            names.append(boxes[0].get_attribute("aria-label") if boxes else "?")
    return " ".join(names)


def tick_and_press(driver, By, names, button):
    """Ticks the rows of the names and presses the button, all with the keyboard."""
    from selenium.webdriver.common.keys import Keys
    for name in names:
        box = driver.find_element(By.CSS_SELECTOR, '#account_list input[aria-label="%s"]' % name)
        if not box.is_selected():
            box.send_keys(Keys.SPACE)
    driver.find_element(By.ID, button).send_keys(Keys.ENTER)
    wait_loaded(driver)


def run(driver, args, By):
    alerts = 0
    script_links = 0
    for skip in (0, 25, 50):
        driver.get(args.base + "/dom_accounts.htm?view_type=all&skip=%d" % skip)
        alerts += pending_alert(driver)
        if skip == 0:
            print("title: " + driver.title)
            print("index: " + links_of(driver, By, "#page_index"))
            print("unlabelled: " + unlabelled_fields(driver, By))
        print("rows %d: %s" % (skip, row_names(driver, By)))
        print("nav %d: %s" % (skip, links_of(driver, By, "#page_nav")))
        for link in driver.find_elements(By.CSS_SELECTOR, "a"):
            href = (link.get_attribute("href") or "")
            if not href.startswith(("http://", "https://")):
                script_links += 1
        hostile = [row.text for row in driver.find_elements(By.CSS_SELECTOR, "#account_list tbody tr")
                   if "onerror" in row.text]
        if hostile:
            print("hostile text: " + hostile[0])
    driver.get(args.base + "/dom_accounts.htm?view_type=r_extensions&skip=0")
    alerts += pending_alert(driver)
    print("rows r_extensions: " + row_names(driver, By))
    print("alerts: %d" % alerts)
    print("script links: %d" % script_links)

    driver.get(args.base + "/dom_accounts.htm?view_type=all&skip=0")
    names = args.tick.split(",")
    tick_and_press(driver, By, names, "disable_selected")
    print("struck after disable: " + struck_names(driver, By))
    driver.execute_script("window.scrollTo(0, 0);")
    if driver.save_screenshot(args.screenshot):
        print("screenshot: " + os.path.abspath(args.screenshot))
    between = subprocess.run(args.between, shell=True, capture_output=True, text=True)
    print("between exit: %d" % between.returncode)
    driver.get(args.base + "/dom_accounts.htm?view_type=all&skip=0")
    tick_and_press(driver, By, names, "enable_selected")
    print("struck after enable: " + struck_names(driver, By))


def main():
    parser = argparse.ArgumentParser(description="Page through and act on the account list in headless Chromium")
    for name in ("--base", "--account", "--password", "--tick", "--between", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        run(driver, args, By)
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
