#!/usr/bin/python3
# tests/frame/whole_mail_rows.py -- a call-record mail the sink stored, read
# with Python's email and HTML parsers: "to=<To header>",
# "subject=<subject>", then "row=<cells>" for each table row of data cells
# of its HTML part (cell texts, character references resolved, "|"-joined).
#   whole_mail_rows.py MAIL
import email
import email.policy
import sys
from html.parser import HTMLParser


class rows(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None and self.rows:
            self.rows[-1].append(self.cell.strip())
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print("to=" + str(message["to"]))
print("subject=" + str(message["subject"]))
parser = rows()
for part in message.walk():
    if not part.is_multipart() and part.get_content_type() == "text/html":
        parser.feed(part.get_content())
parser.close()
for r in parser.rows:
    if r:
        print("row=" + "|".join(r))
