#!/usr/bin/python3
# tests/frame/whole_phones_browser.py -- the users of the phones scenario look
# at their pages in one headless Chromium (tests/common/chromium_page.py),
# one login after the other:
#   whole_phones_browser.py --base URL --shots DIR
#       [--agent ACCOUNT:PASSWORD:QUEUE] [--calls ACCOUNT:PASSWORD]...
# --agent: the agent opens his queue's page (usr_acd.htm?sq=QUEUE), logs in
# to his queues with its button and out again. Prints
#   agent heading: <the page's heading>
#   agent state <step>: <class of the state line>|<its text>   (step: start,
#       in, out)
#   agent calls header: <the queue table's column heads, "|"-separated>
#   agent agents: <the rows the page fetched into its agents table>
# --calls: the user's call log (usr_callog.htm). Prints
#   calls <ACCOUNT>: <row>||<row>...   (a row's cells "|"-separated)
# and for each page "screenshot <name>: <PNG>"; "error: <why>" (exit code 1)
# when the browser could not do its part.
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description="The scenario's users at their pages in headless Chromium")
    parser.add_argument("--base", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--agent")
    parser.add_argument("--calls", action="append", default=[])
    args = parser.parse_args()

    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    def shot(driver, name):
        path = os.path.join(args.shots, name + ".png")
        if driver.save_screenshot(path):
            print("screenshot %s: %s" % (name, os.path.abspath(path)))

    def texts(driver, selector):
        return "|".join(e.text.strip() for e in driver.find_elements(By.CSS_SELECTOR, selector))

    def state(driver):
        line = driver.find_elements(By.ID, "agent_state")
        return "none" if not line else line[0].get_attribute("class") + "|" + line[0].text.strip()

    # The button's form is posted and the answer has replaced the page.
    def press(driver, button_id):
        old = driver.find_element(By.TAG_NAME, "html")
        driver.find_element(By.ID, button_id).click()
        WebDriverWait(driver, 30).until(lambda d: old.id != d.find_element(By.TAG_NAME, "html").id
                                        and d.execute_script("return document.readyState") == "complete")

    session = chromium_page.browser_session()
    with session as driver:
        if args.agent:
            account, password, queue = args.agent.split(":")
            chromium_page.log_in(driver, args.base, account, password)
            driver.get(args.base + "/usr_acd.htm?sq=" + queue)
            print("agent heading: " + texts(driver, "h1"))
            print("agent calls header: " + texts(driver, "#queue_calls thead th"))
            print("agent state start: " + state(driver))
            if driver.find_elements(By.ID, "agent_login"):
                press(driver, "agent_login")
                print("agent state in: " + state(driver))
                agents = "#acd_agents tr"
                WebDriverWait(driver, 15).until(lambda d: d.find_elements(By.CSS_SELECTOR, agents))
                print("agent agents: " + "||".join(
                    "|".join(c.text.strip() for c in row.find_elements(By.CSS_SELECTOR, "td"))
                    for row in driver.find_elements(By.CSS_SELECTOR, agents)))
                shot(driver, "usr_acd")
            if driver.find_elements(By.ID, "agent_logout"):
                press(driver, "agent_logout")
                print("agent state out: " + state(driver))
            driver.delete_all_cookies()
        for entry in args.calls:
            account, password = entry.split(":")
            chromium_page.log_in(driver, args.base, account, password)
            driver.get(args.base + "/usr_callog.htm")
            rows = []
            for row in driver.find_elements(By.CSS_SELECTOR, "#call_log tbody tr"):
                rows.append("|".join(c.text.strip() for c in row.find_elements(By.CSS_SELECTOR, "td")))
            print("calls %s: %s" % (account, "||".join(rows)))
            shot(driver, "usr_callog_" + account.split("@")[0])
            driver.delete_all_cookies()
    sys.stdout.flush()
    return session.status


if __name__ == "__main__":
    sys.exit(main())
