#!/usr/bin/env python3
"""A TAPI client over SIP/UDP for the TAPI tests.

tapi_peer.py SIP_PORT USER PASSWORD [options]
  --subscriptions N   x-tapi subscriptions of USER@localhost (default 1),
                      each its own dialog and Contact (the daemon keeps one
                      subscription per contact); a Digest challenge is
                      answered with USER and PASSWORD
  --action BODY       after subscribing, a request inside the first
                      subscription with Event x-tapi and Content-Type
                      application/x-tapi; "\\r\\n" in BODY stands for CR LF;
                      repeatable, sent in order
  --on TEXT BODY      once a NOTIFY body holds TEXT, BODY as a further action
                      (once; repeatable)
  --call-id ID        the Call-ID of the actions instead (a dialog that is
                      no x-tapi subscription of USER)
  --until TEXT        stop once TEXT has been seen in --count NOTIFY bodies
  --count K           (default 1)
  --timeout S         stop after S seconds anyway (default 20)
Prints "subscribed <code>" per subscription, "answered <code>" per action,
and per NOTIFY "notify <n> <Event> <Content-Type> <body>" (n the
subscription, 1 first; CR LF written as "\\r\\n"), answering each 200.
"""
import argparse
import hashlib
import random
import re
import socket
import time


def header(message, name):
    m = re.search(r"^" + re.escape(name) + r":\s*(.*?)\r?$", message, re.I | re.M)
    return m.group(1) if m else ""


def body_of(message):
    at = message.find("\r\n\r\n")
    return message[at + 4:] if at >= 0 else ""


def digest(method, uri, user, password, challenge):
    params = dict(re.findall(r'(\w+)="?([^",]*)"?', challenge))
    realm, nonce = params.get("realm", ""), params.get("nonce", "")
    ha1 = hashlib.md5(("%s:%s:%s" % (user, realm, password)).encode()).hexdigest()
    ha2 = hashlib.md5(("%s:%s" % (method, uri)).encode()).hexdigest()
    value = 'Digest username="%s", realm="%s", nonce="%s", uri="%s", algorithm=MD5' % (user, realm, nonce, uri)
    if "qop" in params:
        cnonce, nc = "0a4f113b", "00000001"
        response = hashlib.md5(("%s:%s:%s:%s:auth:%s" % (ha1, nonce, nc, cnonce, ha2)).encode()).hexdigest()
        value += ', qop=auth, nc=%s, cnonce="%s"' % (nc, cnonce)
    else:
        response = hashlib.md5(("%s:%s:%s" % (ha1, nonce, ha2)).encode()).hexdigest()
    if "opaque" in params:
        value += ', opaque="%s"' % params["opaque"]
    return value + ', response="%s"' % response


class peer:
    def __init__(self, sip_port, user, password):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.port = self.sock.getsockname()[1]
        self.server = ("127.0.0.1", sip_port)
        self.user, self.password = user, password
        self.cseq = 1
        self.subscriptions = []     # Call-IDs
        self.to_tags = {}
        self.pending = []           # requests read while waiting for an answer
        self.seen = 0

    def request(self, method, call_id, extra, body="", auth=""):
        uri = "sip:%s@localhost" % self.user
        self.cseq += 1
        text = ("%s %s SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%x\r\n"
                "From: <sip:%s@localhost>;tag=tapi%d\r\nTo: <sip:%s@localhost>%s\r\nCall-ID: %s\r\n"
                "CSeq: %d %s\r\nContact: <sip:%s@127.0.0.1:%d;client=%d>\r\nMax-Forwards: 70\r\n%s%s"
                "Content-Length: %d\r\n\r\n%s") % (
            method, uri, self.port, random.getrandbits(48), self.user, self.port, self.user,
            (";tag=" + self.to_tags[call_id]) if call_id in self.to_tags else "", call_id, self.cseq, method,
            self.user, self.port, self.subscriptions.index(call_id) if call_id in self.subscriptions else 0,
            extra, auth, len(body.encode()), body)
        self.sock.sendto(text.encode(), self.server)
        return self.answer(method, uri, call_id, extra, body, auth)

    def answer(self, method, uri, call_id, extra, body, auth):
        deadline = time.time() + 5
        while time.time() < deadline:
            self.sock.settimeout(max(0.1, deadline - time.time()))
            try:
                data = self.sock.recv(65536).decode(errors="replace")
            except socket.timeout:
                break
            if not data.startswith("SIP/2.0"):
                self.pending.append(data)
                continue
            if header(data, "CSeq") != "%d %s" % (self.cseq, method):
                continue
            code = int(data.split()[1])
            if code < 200:
                continue
            if code in (401, 407) and not auth:
                name = "WWW-Authenticate" if code == 401 else "Proxy-Authenticate"
                field = "Authorization" if code == 401 else "Proxy-Authorization"
                value = digest(method, uri, self.user, self.password, header(data, name))
                return self.request(method, call_id, extra, body, "%s: %s\r\n" % (field, value))
            tag = re.search(r";tag=([^;>\s]+)", header(data, "To"))
            if tag and method == "SUBSCRIBE":
                self.to_tags[call_id] = tag.group(1)
            return code
        return 0

    def take_requests(self, handle, seconds):
        deadline = time.time() + seconds
        while True:
            while self.pending:
                handle(self.pending.pop(0))
            if self.done() or time.time() >= deadline:
                return
            self.sock.settimeout(max(0.05, deadline - time.time()))
            try:
                self.pending.append(self.sock.recv(65536).decode(errors="replace"))
            except socket.timeout:
                return

    def reply_ok(self, message):
        lines = ["SIP/2.0 200 OK"]
        for name in ("Via", "From", "To", "Call-ID", "CSeq"):
            lines.append("%s: %s" % (name, header(message, name)))
        self.sock.sendto(("\r\n".join(lines) + "\r\nContent-Length: 0\r\n\r\n").encode(), self.server)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("sip_port", type=int)
    p.add_argument("user")
    p.add_argument("password")
    p.add_argument("--subscriptions", type=int, default=1)
    p.add_argument("--action", action="append", default=[])
    p.add_argument("--on", nargs=2, action="append", default=[])
    p.add_argument("--call-id")
    p.add_argument("--until", default="")
    p.add_argument("--count", type=int, default=1)
    p.add_argument("--timeout", type=float, default=20)
    a = p.parse_args()
    me = peer(a.sip_port, a.user, a.password)
    start = time.time()
    me.done = lambda: bool(a.until) and me.seen >= a.count

    def act(body):
        code = me.request("INFO", a.call_id or me.subscriptions[0],
                          "Event: x-tapi\r\nContent-Type: application/x-tapi\r\n", body.replace("\\r\\n", "\r\n"))
        print("answered %d" % code, flush=True)

    def handle(message):
        if message.startswith("SIP/2.0"):
            return
        me.reply_ok(message)
        if not message.startswith("NOTIFY "):
            return
        call_id = header(message, "Call-ID")
        n = me.subscriptions.index(call_id) + 1 if call_id in me.subscriptions else 0
        body = body_of(message)
        if a.until and a.until in body:
            me.seen += 1
        print("notify %d %s %s %s" % (n, header(message, "Event"), header(message, "Content-Type"),
                                      body.replace("\r\n", "\\r\\n")), flush=True)
        for trigger in list(a.on):
            if trigger[0] in body:
                a.on.remove(trigger)
                act(trigger[1])

    for i in range(a.subscriptions):
        call_id = "tapi-%d-%d@127.0.0.1" % (me.port, i)
        me.subscriptions.append(call_id)
        print("subscribed %d" % me.request("SUBSCRIBE", call_id, "Event: x-tapi\r\nExpires: 300\r\n"), flush=True)
        me.take_requests(handle, 0)
    for body in a.action:
        act(body)
        me.take_requests(handle, 0)
    me.take_requests(handle, max(0.0, a.timeout - (time.time() - start)))


if __name__ == "__main__":
    main()
