#!/usr/bin/python3
# tests/webcontent/portal_browser.py -- a user logs in through the login page
# and looks at the portal's start page, in headless Chromium (the browser
# set-up of tests/common/chromium_page.py):
#   portal_browser.py --base URL --account NAME --password PW --screenshot PNG
# prints one "name: value" line each:
#   login url (where the login lands), selected (the marked main menu entry),
#   main menu and sub menu (labels, "|"-separated; the sub-menu as
#   href=label), alert (the text of a dialog the page opened, "none"), name
#   (the shown name), numbers, dnd (the class of the do-not-disturb line),
#   links (every link's href in page order), tab links (the hrefs Tab
#   reaches from the page's start, in order), screenshot, error (when the
#   browser could not do its part; exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Log in and look at the user portal in headless Chromium")
    for name in ("--base", "--account", "--password", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import NoAlertPresentException
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        try:
            print("alert: " + driver.switch_to.alert.text)
            driver.switch_to.alert.dismiss()
        except NoAlertPresentException:
            print("alert: none")
        print("login url: " + driver.current_url)

        def texts(selector):
            return "|".join(e.text for e in driver.find_elements(By.CSS_SELECTOR, selector))

        def script(code):
            return driver.execute_script(code)

        print("selected: " + texts(".sel_tab_menu_middle a"))
        print("main menu: " + texts("a.top_nav"))
        print("sub menu: " + "|".join(script(
            "return Array.from(document.querySelectorAll('a.subnav'))"
            ".map(a => a.getAttribute('href') + '=' + a.textContent.trim());")))
        print("name: " + texts("#user_name"))
        print("numbers: " + texts("#user_numbers"))
        print("dnd: " + (script("return document.getElementById('dnd').className;") or ""))
        links = script("return Array.from(document.querySelectorAll('a[href]')).map(a => a.getAttribute('href'));")
        print("links: " + " ".join(links))

        script("document.activeElement.blur(); window.getSelection().removeAllRanges();")
        order = []
        for _ in range(len(links) + 5):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            active = driver.switch_to.active_element
            href = active.get_attribute("href") and script("return document.activeElement.getAttribute('href');")
            if not href or (order and href == order[0]):
                break
            order.append(href)
        print("tab links: " + " ".join(order))
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
