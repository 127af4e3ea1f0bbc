#!/usr/bin/python3
# An HTTPS server for the ACD report tests: serves with the certificate and
# key given (a self-signed one that the daemon does not trust), prints
# "PORT <n>" first, then "POST <path>" for every request that reaches it and
# "REFUSED" for every connection whose handshake did not finish.
import http.server
import ssl
import sys

certificate, key = sys.argv[1], sys.argv[2]


class Recorder(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        print("POST %s" % self.path, flush=True)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


class Server(http.server.HTTPServer):
    def get_request(self):
        while True:
            sock, address = self.socket.accept()
            try:
                return context.wrap_socket(sock, server_side=True), address
            except (ssl.SSLError, OSError):
                print("REFUSED", flush=True)
                sock.close()


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server = Server(("127.0.0.1", 0), Recorder)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()
