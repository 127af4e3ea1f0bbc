#!/usr/bin/env python3
# A phone of user@localhost over one TCP connection to the daemon: it
# registers (answering the digest challenge), prints "registered", then
# answers every MESSAGE request with 200 and appends it, followed by a line
# "=====", to the output file; after count messages it prints "done" and ends.
# Arguments: daemon port, user, password, count, output file.
import hashlib
import socket
import sys

port, user, password, count, out_path = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
conn = socket.create_connection(("127.0.0.1", port), timeout=60)
local_port = conn.getsockname()[1]
buffered = b""


def read_message():
    global buffered
    while b"\r\n\r\n" not in buffered:
        data = conn.recv(65536)
        if not data:
            sys.exit("connection closed")
        buffered += data
    head, buffered = buffered.split(b"\r\n\r\n", 1)
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() in (b"content-length", b"l"):
            length = int(value.strip())
    while len(buffered) < length:
        data = conn.recv(65536)
        if not data:
            sys.exit("connection closed")
        buffered += data
    body, buffered = buffered[:length], buffered[length:]
    return head.decode("latin-1"), body.decode("latin-1")


def header(head, name):
    for line in head.split("\r\n")[1:]:
        n, _, v = line.partition(":")
        if n.strip().lower() == name.lower():
            return v.strip()
    return ""


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def register(cseq, authorization):
    uri = "sip:127.0.0.1:%d" % port
    lines = [
        "REGISTER %s SIP/2.0" % uri,
        "Via: SIP/2.0/TCP 127.0.0.1:%d;branch=z9hG4bK-tcp-phone-%d" % (local_port, cseq),
        "From: <sip:%s@localhost>;tag=tcpphone" % user,
        "To: <sip:%s@localhost>" % user,
        "Call-ID: tcp-phone-%s-%d@127.0.0.1" % (user, local_port),
        "CSeq: %d REGISTER" % cseq,
        "Contact: <sip:%s@127.0.0.1:%d;transport=tcp>" % (user, local_port),
        "Max-Forwards: 70",
        "Expires: 60",
    ]
    if authorization:
        lines.append(authorization)
    lines.append("Content-Length: 0")
    conn.sendall(("\r\n".join(lines) + "\r\n\r\n").encode())
    while True:
        head, _ = read_message()
        code = int(head.split(" ", 2)[1])
        if code >= 200:
            return head, code, uri


head, code, uri = register(1, None)
if code == 401:
    challenge = header(head, "WWW-Authenticate")
    params = {}
    for part in challenge[len("Digest "):].split(","):
        k, _, v = part.strip().partition("=")
        params[k] = v.strip('"')
    realm, nonce = params["realm"], params["nonce"]
    response = md5("%s:%s:%s" % (md5("%s:%s:%s" % (user, realm, password)), nonce, md5("REGISTER:" + uri)))
    head, code, uri = register(2, 'Authorization: Digest username="%s",realm="%s",nonce="%s",uri="%s",'
                                  'response="%s",algorithm=MD5' % (user, realm, nonce, uri, response))
if code != 200:
    sys.exit("registration failed: %d" % code)
print("registered", flush=True)

received = 0
with open(out_path, "w") as out:
    while received < count:
        head, body = read_message()
        if head.startswith("SIP/2.0"):
            continue
        method = head.split(" ", 1)[0]
        answer = ["SIP/2.0 200 OK"]
        for name in ("Via", "From", "To", "Call-ID", "CSeq"):
            for line in head.split("\r\n")[1:]:
                if line.partition(":")[0].strip().lower() == name.lower():
                    answer.append(line + (";tag=tcpphone-answer" if name == "To" and "tag=" not in line else ""))
        answer.append("Content-Length: 0")
        conn.sendall(("\r\n".join(answer) + "\r\n\r\n").encode())
        if method == "MESSAGE":
            out.write(head + "\r\n\r\n" + body + "\n=====\n")
            out.flush()
            received += 1
print("done", flush=True)
