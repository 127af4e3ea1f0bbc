#!/usr/bin/python3
# Reads spooled call-record mails with python3's email parser, for the
# record-mail tests: for each file named, one block of "name=value" lines
# (subject, to, content type, transfer encoding, preamble with its line
# breaks as "|", the number of parts; per part its type, its transfer
# encoding, the longest line of its encoded body and its decoded text with
# CR LF as "|"), the block ended by a line "end".
import email
import sys


def flat(text):
    return text.replace("\r\n", "|").replace("\n", "|")


for name in sys.argv[1:]:
    with open(name, "rb") as f:
        message = email.message_from_binary_file(f)
    print("subject=%s" % message["Subject"])
    print("to=%s" % message["To"])
    print("content_type=%s" % message["Content-Type"])
    print("transfer_encoding=%s" % message["Content-Transfer-Encoding"])
    print("preamble=%s" % flat(message.preamble or ""))
    parts = message.get_payload() if message.is_multipart() else []
    print("parts=%d" % len(parts))
    for i, part in enumerate(parts):
        encoded = part.get_payload()
        print("part%d_type=%s" % (i, part["Content-Type"]))
        print("part%d_transfer_encoding=%s" % (i, part["Content-Transfer-Encoding"]))
        print("part%d_longest=%d" % (i, max([len(l) for l in encoded.splitlines()] or [0])))
        print("part%d_text=%s" % (i, flat(part.get_payload(decode=True).decode("ascii"))))
    print("end")
