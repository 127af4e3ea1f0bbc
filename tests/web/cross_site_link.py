#!/usr/bin/python3
# tests/web/cross_site_link.py -- a person with a session of the web server
# follows links in headless Chromium (the browser set-up of
# tests/common/chromium_page.py):
#   cross_site_link.py --base URL --account NAME --password PW --target PATH --other-host ADDRESS --same-page PATH
# First the person logs in through the login page (the browser keeps the
# session's cookie). Then a page of another
# origin (served here, on ADDRESS) with a rel="noreferrer" link to
# BASE/TARGET is opened and the link clicked; then the page BASE/SAME-PAGE
# is opened and the target followed from it. Prints
# one "name: value" line each: login url, cross url, cross referer page, same url,
# error (exit code 1).
import argparse
import http.server
import os
import shutil
import socketserver
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import chromium_page  # noqa: E402


def serve_other_origin(address, target_url):
    page = ('<html><head><title>Elsewhere</title></head><body>'
            '<a id="go" rel="noreferrer" href="%s">a harmless looking link</a></body></html>' % target_url)

    class handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = page.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = socketserver.TCPServer((address, 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://%s:%d/elsewhere.htm" % (address, server.server_address[1])


def main():
    parser = argparse.ArgumentParser(description="Follow links to a form action in headless Chromium")
    for name in ("--base", "--account", "--password", "--target", "--other-host", "--same-page"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()

    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select
    from selenium.webdriver.support.ui import WebDriverWait

    server, elsewhere = serve_other_origin(args.other_host, args.base + args.target)
    driver = None
    profile = None
    status = 0
    try:
        driver, profile = chromium_page.start_chromium()
        driver.set_page_load_timeout(30)
        driver.get(args.base + "/")
        WebDriverWait(driver, 30).until(lambda d: d.find_elements(By.ID, "login_password"))
        driver.find_element(By.ID, "login_account").send_keys(args.account)
        Select(driver.find_element(By.ID, "login_type")).select_by_value("system")
        driver.find_element(By.ID, "login_password").send_keys(args.password + Keys.ENTER)
        WebDriverWait(driver, 30).until(lambda d: not d.current_url.endswith("/login.htm"))
        print("login url: " + driver.current_url)

        driver.get(elsewhere)
        print("cross referer page: " + driver.current_url)
        driver.find_element(By.ID, "go").click()
        WebDriverWait(driver, 30).until(lambda d: d.current_url.startswith(args.base))
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
        print("cross url: " + driver.current_url)

        # A link of the server's own page: the browser sends the page as Referer.
        driver.get(args.base + args.same_page)
        driver.execute_script("window.location.href = arguments[0];", args.base + args.target)
        WebDriverWait(driver, 30).until(lambda d: d.current_url == args.base + args.target)
        WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.readyState") == "complete")
        print("same url: " + driver.current_url)
    except WebDriverException as e:
        text = e.msg or str(e)
        print("error: " + (text.splitlines()[0] if text else type(e).__name__))
        status = 1
    finally:
        if driver is not None:
            driver.quit()
        server.shutdown()
        if profile:
            shutil.rmtree(profile, ignore_errors=True)
    sys.stdout.flush()
    return status


if __name__ == "__main__":
    sys.exit(main())
