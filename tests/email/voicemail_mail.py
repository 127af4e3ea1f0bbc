#!/usr/bin/python3
# tests/email/voicemail_mail.py -- the parts of a voicemail mail the sink
# stored, read with Python's email parser: "type=<content type>",
# "subject=<subject>", then per leaf part "part=<content type>|<disposition>"
# and, for an audio part, "audio=<file>" where its decoded bytes were written
# (<out>-<n>.wav); "html=ok" when html.parser read the HTML part through.
#   voicemail_mail.py MAIL OUT
import email
import email.policy
import sys
from html.parser import HTMLParser

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print("type=" + message.get_content_type())
print("subject=" + str(message["subject"]))
n = 0
for part in message.walk():
    if part.is_multipart():
        continue
    print("part=%s|%s" % (part.get("Content-Type", ""), part.get("Content-Disposition", "")))
    if part.get_content_maintype() == "audio":
        n += 1
        name = "%s-%d.wav" % (sys.argv[2], n)
        with open(name, "wb") as out:
            out.write(part.get_payload(decode=True))
        print("audio=" + name)
    elif part.get_content_type() == "text/html":
        parser = HTMLParser()
        parser.feed(part.get_content())
        parser.close()
        print("html=ok")
