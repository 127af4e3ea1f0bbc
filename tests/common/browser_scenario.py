#!/usr/bin/python3
# tests/common/browser_scenario.py -- the configuration of the features
# scenario made through the administration pages of a freshly started pbx, in
# ONE headless Chromium over HTTPS (the daemon's certificate trusted through
# the NSS store under --home):
#   browser_scenario.py --base https://127.0.0.1:PORT --home DIR --shots DIR
#                       --password PW --provider HOST:PORT --smtp HOST:PORT
#                       --menu WAV
# The administrator logs in with the empty password (loopback), sets PW,
# names the domain "example.test" (alias localhost), sets its settings and
# star codes, creates the accounts (201-204, the objects 100-900, then 205),
# fills each account's pages, uploads the attendant's menu recording, creates
# the trunk "prov" to the provider, the dial plan "Default" and the mail
# server settings.
# Prints one line each:
#   saved <page>: <url after the save>
#   screenshot: <path>                     (one PNG per page, in --shots)
#   missing <page>: <field>                (a field the page does not offer)
#   error: <why>                           (the browser failed; exit code 1)
# and "done" at the end.
import argparse
import base64
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_page  # noqa: E402

# The objects of doc/features.xml, in its order: type, names, the fields of
# each page of the account (page, [(field id, value)...]).
EXTENSIONS = [
    ("201", "Change-Me-201", "Front", "Desk", "2011", "front@pbx.example.org"),
    ("202", "Change-Me-202", "Back", "Office", "2022", "office@pbx.example.org"),
    ("203", "Change-Me-203", "Sales", "One", "2033", "sales1@pbx.example.org"),
    ("204", "Change-Me-204", "Sales", "Two", "2044", "sales2@pbx.example.org"),
]
# 205 joins the scenario by TCP; it is made last so that the other accounts
# get the rows the document gives them.
LAST_EXTENSION = ("205", "Change-Me-205", "Guest", "Room", "2055", "guest@pbx.example.org")


def extension_pages(number, password, first, display, pin, email):
    return [("dom_ext.htm", [("first_name", first), ("display_name", display), ("email_address", email),
                             ("password", password), ("mb_pin", pin)], "ext_save"),
            ("dom_exte.htm", [("email_vmail", "attach")], "dom_exte_save"),
            ("dom_ext3.htm", [("orbits", "700")], "dom_ext3_save")]


OBJECTS = [
    ("conferences", "300", [("dom_conf.htm", [("name", "Meeting room"), ("upin", "3000"), ("pin", "3999")],
                             "dom_conf_save")]),
    ("hunts", "400", [("dom_hunt.htm", [("display", "Support"), ("st1_ext", "202"), ("st1_dur", "10"),
                                         ("st2_ext", "203"), ("st2_dur", "10"), ("st3_ext", "204"),
                                         ("st3_dur", "10")], "dom_hunt_save")]),
    ("hoots", "450", [("dom_ptt.htm", [("ext", "202 203"), ("perm", "*")], "dom_ptt_save")]),
    ("acds", "500", [("dom_acd.htm", [("display", "Sales queue"), ("all_agents", "203 204")], "dom_acd_save"),
                     ("dom_acd3.htm", [("jump", "203 204")], "dom_acd3_save")]),
    ("orbits", "700", [("dom_orbit.htm", [("name", "Orbit 700")], "dom_orbit_save")]),
    ("srvflags", "600", [("dom_srvflag.htm", [("display", "Night"), ("allow_ext", "20*"), ("sound", "night"),
                                               ("state", "false")], "dom_srvflag_save")]),
    ("attendants", "100", [("dom_att.htm", [("names", "100 2125550100"), ("display", "Reception"),
                                             ("code_1", "202"), ("wavfile", "MENU")], "dom_att_save"),
                           ("dom_att2.htm", [("input_1", "1"), ("verify", "false"), ("flag", "600"),
                                             ("night", "201")], "dom_att2_save")]),
    ("ivrnodes", "900", [("dom_ivrnode.htm", [("display", "Orders"), ("wavfile", "$a/ex_enter_customer_id.wav"),
                                               ("match", "!^([0-9]{3})T$!\\1!"), ("timeout", "3"),
                                               ("soap_uri", "http://127.0.0.1:8089/ivr")], "dom_ivrnode_save")]),
]

DOMAIN_SETTINGS = [("camp_enabled", "false"), ("cfn_timeout", "10"), ("mb_timeout", "15"), ("mb_pinsize", "4"),
                   ("mb_prefix", "8"), ("mb_size", "20"), ("cdr_adr", "file:"), ("reset_dnd", "true"),
                   ("midnight_logout", "true")]
STAR_CODES = [("code_park", "*85"), ("code_retrieve", "*86"), ("code_pickup", "*87"), ("code_agent_login", "*64"),
              ("code_agent_logout", "*65"), ("code_dnde", "*78"), ("code_dndd", "*79"), ("code_cfae", "*71"),
              ("code_cfad", "*72"), ("code_wakeup", "*62"), ("code_govm", "*97"), ("code_clrvm", "*99")]


class scenario:
    def __init__(self, driver, args):
        self.driver = driver
        self.args = args
        self.shot = 0
        self.pages_shot = set()

    def loaded(self, d):
        return d.execute_script("return document.readyState") == "complete"

    def open(self, page):
        from selenium.webdriver.support.ui import WebDriverWait
        self.driver.get(self.args.base + "/" + page)
        WebDriverWait(self.driver, 30).until(self.loaded)

    def screenshot(self, name):
        """The whole page as a PNG in the shots folder, numbered in order;
        a page seen before (another account's) is not taken again: a
        capture costs almost a CPU second."""
        page = re.sub(r"_[0-9]+$", "", name.replace(".htm", ""))
        if page in self.pages_shot:
            return
        self.pages_shot.add(page)
        self.shot += 1
        path = os.path.join(self.args.shots, "%02d_%s.png" % (self.shot, name.replace(".htm", "").replace("?", "_")))
        metrics = self.driver.execute_cdp_cmd("Page.getLayoutMetrics", {})["cssContentSize"]
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {
            "format": "png", "captureBeyondViewport": True,
            "clip": {"x": 0, "y": 0, "width": metrics["width"], "height": metrics["height"], "scale": 1}})
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))
        print("screenshot: " + os.path.abspath(path))

    def fill(self, page, values):
        """Types each value into the field of that id (or name) as a user
        would: a select chooses the option, a check box is ticked or not, a
        file field gets the file; a field the page lacks is reported."""
        from selenium.webdriver.support.ui import Select
        for field, value in values:
            # Found, scrolled to and told apart in one look instead of four
            # (each a round trip to the browser): the set-up alone took 71
            # CPU-s and 55 s instead of 76 and 60.
            found = self.driver.execute_script(
                "var e = document.getElementById(arguments[0]) || document.getElementsByName(arguments[0])[0];"
                "if (!e) return null;"
                "e.scrollIntoView({block: 'center'});"
                "return [e, e.tagName.toLowerCase(), e.type || ''];", field)
            if not found:
                print("missing %s: %s" % (page, field))
                continue
            element, tag, kind = found
            if tag == "select":
                Select(element).select_by_value(value)
            elif kind == "checkbox":
                if element.is_selected() != (value == "true"):
                    element.click()
            elif kind == "file":
                element.send_keys(os.path.abspath(value))
            else:
                element.clear()
                element.send_keys(value)

    def save(self, page, button):
        """Clicks the page's button; done once a new page has loaded (the
        old one carries a mark)."""
        from selenium.common.exceptions import WebDriverException
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
        self.driver.execute_script("window.save_pending = true;")
        element = self.driver.find_element(By.ID, button)
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", element)
        element.click()
        WebDriverWait(self.driver, 30, ignored_exceptions=(WebDriverException,)).until(
            lambda d: d.execute_script("return window.save_pending !== true && document.readyState === 'complete'"))
        print("saved %s: %s" % (page, self.driver.current_url))

    def page(self, page, values, button, shot=None):
        self.open(page)
        self.fill(page, values)
        self.screenshot(shot or page)
        self.save(page, button)

    def account_id(self, name):
        """The id of the account of that name, from the links of the
        domain's account list."""
        from selenium.webdriver.common.by import By
        self.open("dom_accounts.htm?view_type=all&skip=0")
        for row in self.driver.find_elements(By.CSS_SELECTOR, "#account_list tbody tr"):
            cells = row.find_elements(By.TAG_NAME, "td")
            links = row.find_elements(By.CSS_SELECTOR, "a[href*='id=']")
            if links and any(c.text.split(" ")[0] == name for c in cells):
                href = links[0].get_attribute("href")
                return href.split("id=")[1].split("&")[0]
        return ""

    def create_account(self, kind, name):
        self.open("dom_acclist.htm")
        self.fill("dom_acclist.htm", [("type", kind), ("account", name)])
        self.screenshot("dom_acclist_" + name)
        self.save("dom_acclist.htm", "type_create")

    def create_extension(self, number, password, first, display, pin, email):
        self.open("dom_acclist.htm")
        self.fill("dom_acclist.htm", [("account1", number), ("pass_sip1", password), ("pin1", pin)])
        self.screenshot("dom_acclist_" + number)
        self.save("dom_acclist.htm", "batch_create")
        self.account_pages(number, extension_pages(number, password, first, display, pin, email))

    def account_pages(self, name, pages):
        account = self.account_id(name)
        if not account:
            print("missing dom_accounts.htm: " + name)
            return
        self.open("dom_index.htm?id=" + account)
        for page, values, button in pages:
            values = [(f, self.args.menu if v == "MENU" else v) for f, v in values]
            self.page(page, values, button, page.replace(".htm", "_" + name))

    def run(self):
        a = self.args
        chromium_page.log_in(self.driver, a.base, "admin", "")
        self.screenshot("after_login")
        self.page("reg_settings.htm", [("pw_pass1", a.password), ("pw_pass2", a.password)], "settings_save")
        self.open("logout.htm")
        chromium_page.log_in(self.driver, a.base, "admin", a.password)

        # The domain the first start made, named and given its alias.
        self.page("reg_edit_domain.htm?domain=1", [("primary_name", "example.test"), ("alias_name", "localhost")],
                  "save")
        self.page("dom_settings.htm", DOMAIN_SETTINGS, "save")
        self.page("dom_feature_codes.htm", STAR_CODES, "save")
        self.page("reg_messages.htm", [("save_registration", "true")], "settings_save")
        self.page("reg_email.htm", [("email_smtp", a.smtp), ("smtp_starttls", "true"),
                                    ("email_from", "PBX <pbx@pbx.example.org>"), ("email_global", "true")],
                  "settings_save")

        for e in EXTENSIONS:
            self.create_extension(*e)
        for kind, name, pages in OBJECTS:
            names = name.split(" ")
            self.create_account(kind, names[0])
            self.account_pages(names[0], pages)

        self.trunk()
        self.dial_plan()
        self.create_extension(*LAST_EXTENSION)
        print("done")

    def trunk(self):
        a = self.args
        self.open("dom_create_trunk.htm")
        self.fill("dom_create_trunk.htm", [("name", "prov"), ("type", "gateway"), ("to", "127.0.0.1"),
                                            ("reg_registrar", a.provider)])
        self.screenshot("dom_create_trunk.htm")
        self.save("dom_create_trunk.htm", "create")
        self.fill("dom_trunk_edit.htm", [("aadr", a.provider), ("remote_party", "2125550100"), ("dis", "false")])
        self.screenshot("dom_trunk_edit.htm")
        self.save("dom_trunk_edit.htm", "trunk_save")

    def dial_plan(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import Select
        self.open("dom_dialplans.htm")
        self.driver.find_element(By.ID, "create_dialplan").click()
        self.fill("dom_create_dialplan.htm", [("name", "Default")])
        self.screenshot("dom_create_dialplan.htm")
        self.save("dom_create_dialplan.htm", "create")
        row = [r for r in self.driver.find_elements(By.CSS_SELECTOR, "#dialplan_list tbody tr")
               if r.find_element(By.CSS_SELECTOR, "td").text == "Default"][0]
        row.find_element(By.CSS_SELECTOR, "a[href*='dialplan=']").click()
        self.fill("dom_dialplan_edit.htm", [("dpa0", "100"), ("dpc0", "*")])
        Select(self.driver.find_element(By.NAME, "dpb0")).select_by_visible_text("prov")
        self.driver.find_element(By.NAME, "dpd0").clear()
        self.screenshot("dom_dialplan_edit.htm")
        self.save("dom_dialplan_edit.htm", "save")
        self.open("dom_settings.htm")
        select = self.driver.find_element(By.NAME, "default_dialplan")
        Select(select).select_by_visible_text("Default")
        self.screenshot("dom_settings_dialplan.htm")
        self.save("dom_settings.htm", "save")


def main():
    parser = argparse.ArgumentParser(description="Make the features configuration through the pages")
    for name in ("--base", "--home", "--shots", "--password", "--provider", "--smtp", "--menu"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    os.makedirs(args.shots, exist_ok=True)
    # The shots of an earlier run of the same test, numbered otherwise.
    for old in os.listdir(args.shots):
        if re.match(r"[0-9]+_.*\.png$", old):
            os.remove(os.path.join(args.shots, old))
    env = dict(os.environ)
    env["HOME"] = args.home
    session = chromium_page.browser_session(env)
    with session as driver:
        scenario(driver, args).run()
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
