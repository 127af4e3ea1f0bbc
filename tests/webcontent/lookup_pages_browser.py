#!/usr/bin/python3
# tests/webcontent/lookup_pages_browser.py -- the account search and the shared
# form scripts in headless Chromium (the browser set-up of
# tests/common/chromium_page.py):
#   lookup_pages_browser.py --base URL --account NAME --password PW
#       --fixture PAGE --screenshot PNG
# logs in, searches "ann" on dom_account_search.htm and opens the first hit
# with the keyboard, then works the scripts of the fixture page (a test page
# that uses them). Prints one "name: value" line each:
#   search hits, search live, search expanded, search screenshot, opened url, opened names;
#   suggest seconds, suggest hits, suggest live, picked, picked event,
#   escape hidden; taken seconds, taken invalid, taken message, free invalid,
#   flag invalid, agents message; sort mouse, sort enter, sort enter again,
#   sort aria; codecs button, codecs keys, codecs value, codecs order;
#   select all, toggle; screenshot;
#   error (when the browser could not do its part; exit code 1).
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def options_of(driver, By, list_id):
    return [o.text for o in driver.find_elements(By.CSS_SELECTOR, "#%s [role=option]" % list_id)]


def column(driver, By, index):
    return " ".join(c.text for c in driver.find_elements(By.CSS_SELECTOR, "#numbers tbody td:nth-child(%d)" % index))


def wait(driver, condition, seconds=5):
    from selenium.webdriver.support.ui import WebDriverWait
    return WebDriverWait(driver, seconds, poll_frequency=0.02).until(condition)


def account_search(driver, args, By, Keys):
    driver.get(args.base + "/dom_account_search.htm")
    field = driver.find_element(By.ID, "account_search")
    field.send_keys("ann")
    wait(driver, lambda d: len(options_of(d, By, "account_search_suggestions")) >= 2)
    print("search hits: " + " | ".join(options_of(driver, By, "account_search_suggestions")))
    print("search live: " + driver.execute_script(
        "return document.querySelector('#account_search_suggestions + [role=status]').textContent"))
    print("search expanded: " + field.get_attribute("aria-expanded"))
    field.send_keys(Keys.ARROW_DOWN)
    shot = args.screenshot.replace(".png", "_search.png")
    if driver.save_screenshot(shot):
        print("search screenshot: " + os.path.abspath(shot))
    field.send_keys(Keys.ENTER)
    wait(driver, lambda d: "dom_account_search.htm" not in d.current_url
         and d.execute_script("return document.readyState") == "complete")
    print("opened url: " + driver.current_url)
    names = driver.find_elements(By.ID, "names")
    print("opened names: " + (names[0].get_attribute("value") if names else "none"))


def suggestions(driver, By, Keys):
    field = driver.find_element(By.ID, "ext_suggest")
    driver.execute_script("var f = arguments[0]; f.addEventListener('suggestion_pick', function (e) {"
                          " f.setAttribute('data-picked', e.detail.name + '/' + e.detail.first); });", field)
    begin = time.monotonic()
    field.send_keys("20")
    wait(driver, lambda d: len(options_of(d, By, "ext_suggest_suggestions")) > 0)
    print("suggest seconds: %.2f" % (time.monotonic() - begin))
    print("suggest hits: " + " | ".join(options_of(driver, By, "ext_suggest_suggestions")))
    print("suggest live: " + driver.execute_script(
        "return document.querySelector('#ext_suggest_suggestions + [role=status]').textContent"))
    for key in (Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_DOWN, Keys.ARROW_UP, Keys.ENTER):
        field.send_keys(key)
    print("picked: " + field.get_attribute("value"))
    print("picked event: " + (field.get_attribute("data-picked") or ""))
    field.send_keys(Keys.BACKSPACE)
    wait(driver, lambda d: d.find_element(By.ID, "ext_suggest_suggestions").is_displayed())
    field.send_keys(Keys.ESCAPE)
    print("escape hidden: " + str(not driver.find_element(By.ID, "ext_suggest_suggestions").is_displayed()).lower())


def name_checks(driver, By, Keys):
    field = driver.find_element(By.ID, "new_name")
    begin = time.monotonic()
    field.send_keys("300")
    wait(driver, lambda d: field.get_attribute("aria-invalid") == "true")
    print("taken seconds: %.2f" % (time.monotonic() - begin))
    print("taken invalid: " + field.get_attribute("aria-invalid"))
    print("taken message: " + driver.find_element(By.ID, "new_name_check").text)
    field.send_keys("1")
    wait(driver, lambda d: field.get_attribute("aria-invalid") is None)
    print("free invalid: " + str(field.get_attribute("aria-invalid")))
    flag = driver.find_element(By.ID, "flag_name")
    flag.send_keys("201")
    wait(driver, lambda d: flag.get_attribute("aria-invalid") == "true")
    print("flag invalid: " + flag.get_attribute("aria-invalid"))
    agents = driver.find_element(By.ID, "agents")
    agents.send_keys("201 999 202")
    wait(driver, lambda d: d.find_element(By.ID, "agents_check").text != "")
    print("agents message: " + driver.find_element(By.ID, "agents_check").text)


def sorting(driver, By, Keys):
    buttons = driver.find_elements(By.CSS_SELECTOR, "#numbers thead th button")
    buttons[0].click()
    print("sort mouse: " + column(driver, By, 1))
    buttons[1].send_keys(Keys.ENTER)
    print("sort enter: " + column(driver, By, 2))
    buttons[1].send_keys(Keys.ENTER)
    print("sort enter again: " + column(driver, By, 2))
    print("sort aria: " + " ".join(str(h.get_attribute("aria-sort")) for h in
                                   driver.find_elements(By.CSS_SELECTOR, "#numbers thead th")))


def codecs(driver, By, Keys):
    from selenium.webdriver.support.ui import Select
    offered = driver.find_element(By.ID, "codecs_offered")
    Select(offered).select_by_value("gsm")
    driver.find_element(By.ID, "codec_add").click()
    used = driver.find_element(By.ID, "codecs_used")
    print("codecs button: " + " ".join(o.get_attribute("value") for o in Select(used).options))
    offered.click()
    Select(offered).deselect_all()
    offered.send_keys(Keys.HOME)
    offered.send_keys(Keys.ENTER)
    print("codecs keys: " + " ".join(o.get_attribute("value") for o in Select(used).options))
    Select(used).deselect_all()
    Select(used).select_by_value("g722")
    used.send_keys(Keys.ALT, Keys.ARROW_UP)
    print("codecs order: " + " ".join(o.get_attribute("value") for o in Select(used).options))
    print("codecs value: " + driver.find_element(By.ID, "codecs").get_attribute("value"))


def form_helpers(driver, By):
    driver.find_element(By.ID, "all_rows").click()
    ticked = driver.find_elements(By.CSS_SELECTOR, "#numbers input[name=row]:checked")
    print("select all: %d" % len(ticked))
    driver.find_element(By.ID, "more_button").click()
    print("toggle: %s %s" % (driver.find_element(By.ID, "more").is_displayed(),
                             driver.find_element(By.ID, "more_button").get_attribute("aria-expanded")))


def main():
    parser = argparse.ArgumentParser(description="The account search and the form scripts in headless Chromium")
    for name in ("--base", "--account", "--password", "--fixture", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys

    session = chromium_page.browser_session()
    with session as driver:
        chromium_page.log_in(driver, args.base, args.account, args.password)
        account_search(driver, args, By, Keys)
        driver.get(args.base + "/" + args.fixture)
        suggestions(driver, By, Keys)
        name_checks(driver, By, Keys)
        sorting(driver, By, Keys)
        codecs(driver, By, Keys)
        form_helpers(driver, By)
        driver.execute_script("window.scrollTo(0, 0);")
        field = driver.find_element(By.ID, "ext_suggest")
        field.clear()
        field.send_keys("20")
        wait(driver, lambda d: d.find_element(By.ID, "ext_suggest_suggestions").is_displayed())
        field.send_keys(Keys.ARROW_DOWN)
        if driver.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
