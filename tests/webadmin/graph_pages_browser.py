#!/usr/bin/python3
# tests/webadmin/graph_pages_browser.py -- the status graphs page as the system
# administrator sees it, then the click-to-dial page as a user sees it, in one
# headless Chromium (the browser set-up of tests/common/chromium_page.py):
#   graph_pages_browser.py --base URL --admin-password PW --user NAME
#                          --user-password PW --graph-png PNG --call-png PNG
# prints one "name: value" line each:
#   graph url; graph title; image <id>: <naturalWidth>x<naturalHeight> (0x0 when
#   it did not load); refreshed: the number of images loaded again after the
#   Refresh button (found with the keyboard); graph screenshot; call url;
#   call title; call state (the text of the status line); call fields (ids of
#   the visible fields); unlabelled; call screenshot; error (exit code 1).
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402

IMAGES_LOADED = ("return Array.from(document.querySelectorAll('.graph img'))"
                 ".every(function (i) { return i.complete; })")


def main():
    parser = argparse.ArgumentParser(description="Open the graphs and click-to-dial pages in headless Chromium")
    for name in ("--base", "--admin-password", "--user", "--user-password", "--graph-png", "--call-png"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, "admin", args.admin_password)
        driver.get(args.base + "/reg_graph.htm")
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(IMAGES_LOADED))
        print("graph url: " + driver.current_url)
        print("graph title: " + driver.title)
        for image in driver.find_elements(By.CSS_SELECTOR, ".graph img"):
            print("image %s: %sx%s" % (image.get_attribute("id"), image.get_attribute("naturalWidth"),
                                       image.get_attribute("naturalHeight")))
        if driver.save_screenshot(args.graph_png):
            print("graph screenshot: " + os.path.abspath(args.graph_png))
        # The Refresh button by keyboard: the images are asked for again.
        driver.execute_script("window.stamps = Array.from(document.querySelectorAll('.graph img'))"
                              ".map(function (i) { return i.src; });")
        ActionChains(driver).send_keys(Keys.TAB).perform()
        if driver.switch_to.active_element.get_attribute("id") == "graph_refresh":
            ActionChains(driver).send_keys(Keys.ENTER).perform()
        WebDriverWait(driver, 30).until(lambda d: d.execute_script(IMAGES_LOADED))
        print("refreshed: %d" % driver.execute_script(
            "return Array.from(document.querySelectorAll('.graph img')).filter(function (i, n) {"
            " return i.src !== window.stamps[n] && i.naturalWidth > 0; }).length;"))

        driver.get(args.base + "/logout.htm")
        chromium_page.log_in(driver, args.base, args.user, args.user_password)
        driver.get(args.base + "/remote_call.htm?dest=202")
        print("call url: " + driver.current_url)
        print("call title: " + driver.title)
        print("call state: " + driver.find_element(By.ID, "call_state").text)
        fields = [f for f in driver.find_elements(By.CSS_SELECTOR, "form input") if f.is_displayed()]
        print("call fields: " + " ".join(f.get_attribute("id") for f in fields))
        print("unlabelled: " + " ".join(
            f.get_attribute("id") for f in fields
            if not driver.find_elements(By.CSS_SELECTOR, 'label[for="%s"]' % f.get_attribute("id"))))
        if driver.save_screenshot(args.call_png):
            print("call screenshot: " + os.path.abspath(args.call_png))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
