#!/usr/bin/python3
# The outside application of the IVR-node tests: records every POST and
# answers the n-th one with the n-th answer of the command line (the last
# one again when there are fewer). An answer is "<code>,<delay>,<body>": the
# status, the seconds to wait before answering, and the body: "dest=<d>"
# (an IVROutput envelope naming d), "nodest" (an envelope without a
# Destination), "html" (no envelope) or "none" (empty).
# Prints "PORT <n>" first, then for each request one line
# "POST <path> <SOAPAction> <Content-Type> <file>", the body being written to
# <dir>/body-<n>.xml before the line appears, and "ANSWERED <n>" once the
# answer is sent.
import http.server
import sys
import time

directory = sys.argv[1]
answers = sys.argv[2:]
count = 0


def answer_body(kind):
    if kind.startswith("dest="):
        return ('<?xml version="1.0" encoding="utf-8"?><ns:Envelope xmlns:ns="http://schemas.xmlsoap.org/soap/'
                'envelope/"><ns:Body><ns:IVROutput><ns:CallID>x</ns:CallID><ns:Destination>%s</ns:Destination>'
                '</ns:IVROutput></ns:Body></ns:Envelope>' % kind[5:])
    if kind == "nodest":
        return ('<ns:Envelope xmlns:ns="http://schemas.xmlsoap.org/soap/envelope/"><ns:Body><ns:IVROutput>'
                '<ns:CallID>x</ns:CallID></ns:IVROutput></ns:Body></ns:Envelope>')
    if kind == "html":
        return "<html><body>201</body></html>"
    return ""


class Recorder(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_POST(self):
        global count
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        count += 1
        name = "%s/body-%d.xml" % (directory, count)
        with open(name, "wb") as f:
            f.write(body)
        print("POST %s %s %s %s" % (self.path, self.headers.get("SOAPAction"), self.headers.get("Content-Type"),
                                    name), flush=True)
        code, delay, kind = answers[min(count, len(answers)) - 1].split(",", 2)
        time.sleep(float(delay))
        payload = answer_body(kind).encode()
        self.send_response(int(code))
        self.send_header("Content-Type", "text/xml")
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)
        self.wfile.flush()
        print("ANSWERED %d" % count, flush=True)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Recorder)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
