#!/usr/bin/python3
# A SOAP server for the call-record tests: answers every POST with 200 and
# records it. Prints "PORT <n>" first, then for each request one line
# "POST <path> <SOAPAction> <Content-Type> <file>", the body being written to
# <dir>/body-<n>.xml before the line appears.
import http.server
import sys

directory = sys.argv[1]
count = 0


class Recorder(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        global count
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        count += 1
        name = "%s/body-%d.xml" % (directory, count)
        with open(name, "wb") as f:
            f.write(body)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
        print("POST %s %s %s %s" % (self.path, self.headers.get("SOAPAction"), self.headers.get("Content-Type"),
                                    name), flush=True)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Recorder)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
