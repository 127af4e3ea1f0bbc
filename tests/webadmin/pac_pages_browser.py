#!/usr/bin/python3
# tests/webadmin/pac_pages_browser.py -- the console's address book, call
# lists, mailbox, settings, messages and touch pages used as a person uses
# them, in headless Chromium (the set-up of tests/common/chromium_page.py):
# 201 and 202 log in as "personal assistant console", 210 (a domain
# administrator) with the ordinary login.
#   pac_pages_browser.py --base URL --shots DIR
# prints one "name: value" line each (see the checks of
# pac_pages_browser_daemon_test.cpp); "error: <why>" and exit code 1 when the
# browser could not do its part.
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402

# Every visible form control without a name for screen readers, and any
# positive tabindex (which would break the page's Tab order).
UNLABELLED = """
var out = [];
document.querySelectorAll('input, select, textarea, button').forEach(function (c) {
  if (c.type === 'hidden' || c.closest('[hidden]')) return;
  var named = c.labels && c.labels.length > 0 || c.getAttribute('aria-label') ||
              (c.tagName === 'BUTTON' && c.textContent.trim() !== '');
  if (!named) out.push(c.id || c.name || c.tagName);
});
document.querySelectorAll('[tabindex]').forEach(function (e) {
  if (parseInt(e.getAttribute('tabindex'), 10) > 0) out.push('tabindex ' + (e.id || e.tagName));
});
return out.join(' ');
"""

# The visible settings fields: label text, control and value, in page order.
SETTINGS_FIELDS = """
var out = [];
document.querySelectorAll('#settings_form .field').forEach(function (f) {
  var label = f.querySelector('label');
  var control = f.querySelector('input, select, output');
  out.push((label ? label.textContent : '') + '=' + (control ? control.id + ':' + control.value : ''));
});
return out.join('|');
"""


def main():
    parser = argparse.ArgumentParser(description="Use the console's pages in headless Chromium")
    parser.add_argument("--base", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select, WebDriverWait

    base = args.base
    browsers = chromium_page.browser_set()
    problems = {"unlabelled": [], "console": [], "hosts": set()}

    def console_log_in(driver, account, password):
        driver.get(base + "/")
        Select(driver.find_element(By.ID, "login_type")).select_by_value("pac")
        driver.find_element(By.ID, "login_account").send_keys(account)
        driver.find_element(By.ID, "login_password").send_keys(password + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: d.current_url.endswith("/pac_user.htm")
                                        and d.execute_script("return document.readyState") == "complete")

    def loaded(driver):
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")

    def collect(driver, page):
        """The page's unlabelled controls, console errors and request hosts."""
        found = driver.execute_script(UNLABELLED)
        if found:
            problems["unlabelled"].append(page + ": " + found)
        for entry in driver.get_log("browser"):
            if entry.get("level") in ("SEVERE", "WARNING") and "favicon.ico" not in entry.get("message", ""):
                problems["console"].append(page + ": " + entry.get("message", ""))
        for url in chromium_page.answered_requests(driver.get_log("performance")):
            problems["hosts"].add(url.split("/")[2].split(":")[0])

    def open_page(driver, page):
        driver.get(base + "/" + page)
        loaded(driver)
        collect(driver, page)

    def shot(driver, name):
        path = os.path.join(args.shots, name + ".png")
        if driver.save_screenshot(path):
            print("screenshot %s: %s" % (name, path))

    def visible_rows(driver, table_id):
        return driver.execute_script(
            "return Array.prototype.filter.call(document.getElementById(arguments[0]).tBodies[0].rows,"
            " function (r) { return !r.hidden; }).map(function (r) { return r.cells[2] ? r.cells[2].textContent"
            " : ''; }).join(',');", table_id)

    def submit(driver, button_id):
        driver.find_element(By.ID, button_id).click()
        loaded(driver)

    def status_of(driver, page):
        return driver.execute_script(
            "var r = new XMLHttpRequest(); r.open('GET', arguments[0], false); r.send();"
            "return r.status + ' ' + r.statusText;", page)

    with browsers:
        ann = browsers.new()
        console_log_in(ann, "201@localhost", "pw201")
        print("admin menu for console: %d" % len(ann.find_elements(By.CSS_SELECTOR, '.pac-menu a[href="pac_trunks.htm"]')))

        # Address book: the list, a letter group, the search, an edit.
        open_page(ann, "pac_adrbook.htm")
        print("adrbook rows: " + visible_rows(ann, "pac_adrbook_list"))
        print("markup name: " + ann.execute_script(
            "var r = Array.prototype.filter.call(document.querySelectorAll('#pac_adrbook_list tbody tr'),"
            " function (r) { return r.cells[2].textContent === 'Adams'; })[0];"
            "return r.cells[1].textContent + ' ' + r.querySelectorAll('b').length;"))
        ann.find_element(By.CSS_SELECTOR, '#pac_letters button[data-letters="mno"]').click()
        print("letter group mno: " + visible_rows(ann, "pac_adrbook_list"))
        shot(ann, "adrbook")
        search = ann.find_element(By.ID, "search")
        search.clear()
        search.send_keys("zed")
        submit(ann, "search_button")
        print("search zed: " + visible_rows(ann, "pac_adrbook_list"))
        search = ann.find_element(By.ID, "search")
        search.clear()
        submit(ann, "search_button")
        ann.find_element(By.CSS_SELECTOR, 'a[href="pac_adrbook_edit.htm?adrbook=2"]').click()
        loaded(ann)
        collect(ann, "pac_adrbook_edit.htm")
        last = ann.find_element(By.ID, "last")
        last.clear()
        last.send_keys("Millerson")
        submit(ann, "save")
        collect(ann, "pac_adrbook.htm")
        print("after edit: " + visible_rows(ann, "pac_adrbook_list"))

        # The number of an entry: the click-to-dial page.
        ann.find_element(By.CSS_SELECTOR, '#pac_adrbook_list a[href="pac_remote_call.htm?dest=202"]').click()
        loaded(ann)
        collect(ann, "pac_remote_call.htm")
        print("remote call: %s | %s" % (ann.current_url.split("/")[-1],
                                        ann.find_element(By.ID, "pac_remote_call_text").text))

        # The mailbox: the message plays in the page.
        open_page(ann, "pac_mailbox.htm")
        print("mailbox rows: %d" % ann.execute_script(
            "return document.getElementById('pac_mailbox_list').tBodies[0].rows.length;"))
        # 1 is linear PCM as stored, 2 the caller's message recorded in GSM.
        for msg in (2, 1):
            ann.execute_script("var p = document.getElementById('pac_player'); p.removeAttribute('src'); p.load();")
            ann.find_element(By.CSS_SELECTOR, '#pac_mailbox_list a[href="message.wav?msg=%d"]' % msg).click()
            try:
                WebDriverWait(ann, 20).until(lambda d: d.execute_script(
                    "var p = document.getElementById('pac_player');"
                    " return p.src.startsWith('blob:') && (p.error || p.readyState >= 2);"))
            except WebDriverException:
                pass
            print("player %d: " % msg + ann.execute_script(
                "var p = document.getElementById('pac_player'); return (p.error ? 'error ' + p.error.code : p.readyState >= 2 ? 'ready' :"
                " 'waiting') + ' ' + (p.duration > 0 ? 'sound' : 'silent') + ' ' + location.pathname;"))
        # Chromium plays GSM in WAV itself, other browsers only linear: the
        # page's request gets the message decoded, the format tag says so.
        print("formats 2: " + ann.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "Promise.all(['message.wav?msg=2', 'message.wav?msg=2&linear=1'].map(function (u) {"
            "  return fetch(u, {credentials: 'same-origin'}).then(function (r) { return r.arrayBuffer(); }); }))"
            ".then(function (b) { done(b.map(function (x) { return new DataView(x).getUint16(20, true); }).join(' ')); })"
            ".catch(function (e) { done('failed ' + e); });"))
        shot(ann, "mailbox")
        collect(ann, "pac_mailbox.htm")

        # The call lists.
        open_page(ann, "pac_missed.htm")
        print("missed: " + ann.execute_script(
            "return document.getElementById('pac_missed_list').tBodies[0].textContent.replace(/\\s+/g, ' ').trim();"))
        calls = ""
        for _ in range(60):
            open_page(ann, "pac_callog.htm")
            calls = ann.execute_script(
                "return document.getElementById('pac_callog_list').tBodies[0].rows.length + ' ' +"
                " document.getElementById('pac_callog_list').tBodies[0].textContent.replace(/\\s+/g, ' ').trim();")
            if not calls.startswith("0 "):
                break
            time.sleep(0.5)
        print("all calls: " + calls)

        # Settings: the user page's fields and values, then a save.
        open_page(ann, "usr_settings.htm")
        user_fields = ann.execute_script(SETTINGS_FIELDS)
        open_page(ann, "pac_settings.htm")
        print("settings same: %s" % ("yes" if ann.execute_script(SETTINGS_FIELDS) == user_fields else
                                     "no " + user_fields + " / " + ann.execute_script(SETTINGS_FIELDS)))
        web_pass = ann.find_element(By.ID, "web_pass")
        web_pass.clear()
        web_pass.send_keys("pw201new")
        shot(ann, "settings")
        submit(ann, "settings_save")
        collect(ann, "pac_settings.htm")
        open_page(ann, "pac_cellphone.htm")
        ann.find_element(By.ID, "cell_dis").send_keys("+49 170 5550")
        submit(ann, "cellphone_save")
        collect(ann, "pac_cellphone.htm")
        print("cell shown: " + ann.find_element(By.ID, "cell_dis").get_attribute("value"))
        open_page(ann, "pac_feature_codes.htm")

        # Messages between two consoles.
        bob = browsers.new()
        console_log_in(bob, "202@localhost", "pw202")
        open_page(bob, "pac_im.htm")
        open_page(ann, "pac_im.htm")
        # The receiving page's wait is open before the message is sent.
        time.sleep(0.5)
        def exchange(sender, receiver, dest, text):
            """Sends the text; the seconds until the receiver lists it, and
            what it lists (text, and the elements the markup made)."""
            sender.find_element(By.ID, "pac_im_dest").send_keys(dest)
            sender.find_element(By.ID, "pac_im_text").send_keys(text + Keys.ENTER)
            sent_at = time.monotonic()
            WebDriverWait(receiver, 10, poll_frequency=0.05).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, "#pac_im_list .pac-message-text"))
            seconds = time.monotonic() - sent_at
            return "%.2f" % seconds, receiver.execute_script(
                "var m = document.querySelector('#pac_im_list .pac-message-text');"
                "return m.textContent + ' ' + m.querySelectorAll('b').length;")

        seconds, received = exchange(ann, bob, "202", "hello <b>x")
        print("im seconds: " + seconds)
        print("im received: " + received)
        print("im sent status: " + ann.find_element(By.ID, "pac_im_status").text)
        seconds, received = exchange(bob, ann, "201", "hi back")
        print("im back seconds: " + seconds)
        print("im back: " + received)
        shot(bob, "im")
        dest = ann.find_element(By.ID, "pac_im_dest")
        dest.clear()
        dest.send_keys("nobody")
        ann.find_element(By.ID, "pac_im_text").send_keys("lost" + Keys.ENTER)
        WebDriverWait(ann, 10).until(lambda d: not d.find_element(By.ID, "pac_notice").get_attribute("hidden"))
        print("im unknown: %s | %s" % (ann.current_url.split("/")[-1], ann.find_element(By.ID, "pac_notice").text))
        # The 404 of the unknown name is the one console error expected here.
        ann.get_log("browser")
        collect(bob, "pac_im.htm")

        # Touch pages at 320x568.
        ann.set_window_size(320, 568)
        ann.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                            {"width": 320, "height": 568, "deviceScaleFactor": 1, "mobile": True})
        open_page(ann, "pac_adrbook_iphone.htm")
        print("touch scroll: %s" % ann.execute_script(
            "return document.documentElement.scrollWidth + ' ' + document.documentElement.clientWidth;"))
        print("touch small targets: " + ann.execute_script(
            "var out = [];"
            "document.querySelectorAll('a, button, input:not([type=hidden]), .entry').forEach(function (e) {"
            "  var r = e.getBoundingClientRect();"
            "  if (r.height < 44 || r.left < 0 || r.right > 320) out.push((e.id || e.textContent.trim()) + ' ' +"
            "    Math.round(r.left) + '-' + Math.round(r.right) + 'x' + Math.round(r.height)); });"
            "return out.join(', ') || 'none';"))
        print("touch entries: " + ann.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('#pac_touch_entries > div'),"
            " function (e) { return e.textContent; }).join('|');"))
        shot(ann, "touch_adrbook")
        entry = ann.find_elements(By.CSS_SELECTOR, "#pac_touch_entries .entry")[0]
        entry.send_keys(Keys.ENTER)
        loaded(ann)
        collect(ann, "pac_adrbook_summary_iphone.htm")
        print("touch summary: %s %s" % (ann.current_url.split("/")[-1], ann.find_element(By.ID, "entry_number").text))
        shot(ann, "touch_summary")
        for page in ("pac_iphone.htm", "pac_adrbook_edit_iphone.htm?adrbook=0"):
            open_page(ann, page)

        # The administrators' pages: refused to the console.
        for page in ("pac_trunks.htm", "pac_add_account.htm", "pac_trunk_edit.htm"):
            print("console %s: %s" % (page, status_of(ann, page)))
        ann.get_log("browser")

        # The administrator in bob's window, its console session ended with
        # its cookies: a browser start costs more than all of these pages.
        admin = bob
        admin.delete_all_cookies()
        admin.get_log("browser")
        admin.get_log("performance")
        chromium_page.log_in(admin, base, "210@localhost", "pw210")
        open_page(admin, "pac_trunks.htm")
        print("admin trunks: " + admin.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('#pac_trunk_list tbody tr'),"
            " function (r) { return r.cells[1].textContent.trim(); }).join(',');"))
        print("admin menu: %d" % len(admin.find_elements(By.CSS_SELECTOR, '.pac-menu a[href="pac_trunks.htm"]')))
        shot(admin, "trunks")
        admin.find_element(By.CSS_SELECTOR, '#pac_trunk_list a[href^="pac_trunk_edit.htm"]').click()
        loaded(admin)
        collect(admin, "pac_trunk_edit.htm")
        print("admin trunk: " + admin.find_element(By.ID, "trunk_name").text)
        open_page(admin, "pac_add_account.htm")
        admin.find_element(By.ID, "account1").send_keys("230")
        admin.find_element(By.ID, "first_name1").send_keys("New")
        submit(admin, "pac_add_account_create")
        collect(admin, "pac_add_account.htm")

        print("unlabelled: " + ("; ".join(problems["unlabelled"]) or "none"))
        print("console errors: " + ("; ".join(problems["console"]) or "none"))
        print("hosts: " + ",".join(sorted(problems["hosts"])))
    return browsers.status


if __name__ == "__main__":
    sys.exit(main())
