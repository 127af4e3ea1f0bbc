#!/usr/bin/python3
# tests/webcontent/pac_browser.py -- the personal assistant console used as a
# person uses it, in two headless Chromium windows (the browser set-up of
# tests/common/chromium_page.py): the console logs in on login.htm as
# "personal assistant console", a second console that watches it logs in
# too; the first reaches its do-not-disturb button with Tab, presses Enter,
# and later presses it again.
#   pac_browser.py --base URL --account NAME --password PW
#                  --watcher NAME --watcher-password PW --screenshot PNG
# prints one "name: value" line each:
#   login url, own tile (the own tile's account and state), watcher before
#   (the state of the console's tile in the watcher's page), tab reached
#   (Tabs until the button had the focus; "no" when it never had),
#   focus outline, pressed (aria-pressed after Enter), own tile after,
#   dnd answer (DND of "pacusers" after the press), watcher after,
#   watcher seconds (from the press until the watcher's tile changed),
#   name text (the own tile's name as shown), screenshot, watcher screenshot,
#   pressed again, dnd answer again, watcher again, call notice (the notice
#   after the Call button of extension 203), search call (the picked
#   suggestion and the number its MakeCall names),
#   error (when the browser could not do its part; exit code 1).
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="Use the personal assistant console in headless Chromium")
    for name in ("--base", "--account", "--password", "--watcher", "--watcher-password", "--screenshot"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium import webdriver
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    drivers, profiles = [], []

    def browser():
        options, profile = chromium_page.browser_options()
        profiles.append(profile)
        driver = webdriver.Chrome(service=Service(chromium_page.CHROMEDRIVER), options=options)
        drivers.append(driver)
        driver.set_page_load_timeout(30)
        return driver

    def log_in(driver, account, password):
        driver.get(args.base + "/")
        Select(driver.find_element(By.ID, "login_type")).select_by_value("pac")
        driver.find_element(By.ID, "login_account").send_keys(account)
        driver.find_element(By.ID, "login_password").send_keys(password + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: d.current_url.endswith("/pac_user.htm")
                                        and d.execute_script("return document.readyState") == "complete")

    def tile_state(driver, selector):
        return driver.execute_script(
            "var t = document.querySelector(arguments[0]); return t ? t.dataset.state : 'none';", selector)

    def wait_state(driver, selector, wanted, seconds=10):
        try:
            WebDriverWait(driver, seconds, poll_frequency=0.05).until(
                lambda d: tile_state(d, selector) == wanted)
        except WebDriverException:
            pass
        return tile_state(driver, selector)

    def dnd_answer(driver):
        return driver.execute_script(
            "var r = new XMLHttpRequest(); r.open('GET', 'ajax.htm?action=pacusers', false); r.send();"
            "var me = r.responseXML.getElementsByTagName('Me')[0];"
            "return me.getElementsByTagName('DND')[0].textContent;")

    own_account = args.account.split("@")[0]
    own_tile = '#pac_me .pac-tile[data-account="%s"]' % own_account
    watched_tile = '#pac_extensions .pac-tile[data-account="%s"]' % own_account
    status = 0
    try:
        console = browser()
        log_in(console, args.account, args.password)
        print("login url: " + console.current_url)
        WebDriverWait(console, 20).until(lambda d: tile_state(d, own_tile) != "none")
        print("own tile: %s %s" % (own_account, tile_state(console, own_tile)))
        before = tile_state(console, own_tile)

        watcher = browser()
        log_in(watcher, args.watcher, args.watcher_password)
        WebDriverWait(watcher, 20).until(lambda d: tile_state(d, watched_tile) != "none")
        print("watcher before: " + tile_state(watcher, watched_tile))
        # Let the watcher's long poll be listed before the change.
        time.sleep(0.5)

        console.execute_script("document.activeElement.blur(); window.getSelection().removeAllRanges();")
        reached = "no"
        for count in range(1, 40):
            ActionChains(console).send_keys(Keys.TAB).perform()
            active = console.switch_to.active_element
            if active.get_attribute("id") == "pac_dnd_button":
                reached = str(count)
                print("focus outline: %s %s" % (active.value_of_css_property("outline-style"),
                                                active.value_of_css_property("outline-width")))
                break
        print("tab reached: " + reached)
        pressed_at = time.monotonic()
        ActionChains(console).send_keys(Keys.ENTER).perform()
        # The watcher first, so that its time is not spent on the checks below.
        after = wait_state(watcher, watched_tile, "dnd")
        print("watcher seconds: %.2f" % (time.monotonic() - pressed_at))
        print("watcher after: " + after)
        print("pressed: " + console.find_element(By.ID, "pac_dnd_button").get_attribute("aria-pressed"))
        print("own tile after: " + wait_state(console, own_tile, "dnd"))
        print("dnd answer: " + dnd_answer(console))
        print("name text: " + console.execute_script(
            "var n = document.querySelector(arguments[0] + ' .pac-name'); return n ? n.textContent : 'none';",
            own_tile))
        if console.save_screenshot(args.screenshot):
            print("screenshot: " + os.path.abspath(args.screenshot))
        watcher_shot = args.screenshot.replace(".png", "-watcher.png")
        if watcher.save_screenshot(watcher_shot):
            print("watcher screenshot: " + os.path.abspath(watcher_shot))

        # The focus stays on the button: Enter again switches it back.
        ActionChains(console).send_keys(Keys.ENTER).perform()
        WebDriverWait(console, 10).until(
            lambda d: d.find_element(By.ID, "pac_dnd_button").get_attribute("aria-pressed") == "false")
        print("pressed again: " + console.find_element(By.ID, "pac_dnd_button").get_attribute("aria-pressed"))
        print("dnd answer again: " + dnd_answer(console))
        print("watcher again: " + wait_state(watcher, watched_tile, before))

        # A call from the tile's button: the call controls are not taken yet.
        # (Found and clicked in one step: each state answer makes the tiles anew.)
        console.execute_script(
            "document.querySelector('#pac_extensions .pac-tile[data-account=\"203\"] .pac-action').click();")
        try:
            WebDriverWait(console, 10).until(
                lambda d: not d.find_element(By.ID, "pac_notice").get_attribute("hidden"))
        except WebDriverException:
            pass
        print("call notice: " + console.find_element(By.ID, "pac_notice").text)

        # The search box: a picked suggestion, sent with Enter, is called.
        console.execute_script(
            "var send = XMLHttpRequest.prototype.send;"
            "XMLHttpRequest.prototype.send = function (body) {"
            "  if (String(body).indexOf('<MakeCall>') >= 0) window.__made_call = String(body);"
            "  return send.apply(this, arguments); };"
            "document.getElementById('pac_notice').hidden = true;")
        search = console.find_element(By.ID, "pac_search")
        search.send_keys("20")
        WebDriverWait(console, 10).until(lambda d: d.execute_script(
            "var l = document.getElementById('pac_search_suggestions');"
            "return l && !l.hidden && l.querySelectorAll('[role=option]').length > 0;"))
        search.send_keys(Keys.ARROW_DOWN)
        search.send_keys(Keys.ENTER)
        picked = search.get_attribute("value")
        search.send_keys(Keys.ENTER)
        WebDriverWait(console, 10).until(lambda d: d.execute_script("return window.__made_call || '';"))
        made = console.execute_script("return window.__made_call;")
        print("search call: %s %s" % (picked, made.split("<calledDirectoryNumber>")[1].split("<")[0]))
    except WebDriverException as e:
        print("error: " + ((e.msg or str(e)).splitlines() or [type(e).__name__])[0])
        status = 1
    finally:
        for driver in drivers:
            driver.quit()
        for profile in profiles:
            shutil.rmtree(profile, ignore_errors=True)
    sys.stdout.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
