#!/usr/bin/python3
# tests/email/read_mail.py -- what a mail the sink stored says, read with
# Python's own email parser: one "key=value" line each, values with CR and LF
# written as \r and \n.
#   subject=<decoded subject>   type=<content type of the message>
#   part=<content type> cid=<Content-Id> image=<width>x<height>|bad   (each
#        leaf part; image only for image parts, opened with PIL)
#   text=<decoded text of the first text part>
#   b_elements=<number of <b> elements in the HTML parts, by html.parser>
#   bold=<text inside them, "|" separated>
#   page_text=<the text of the HTML parts, character references resolved>
import email
import email.policy
import io
import sys
from html.parser import HTMLParser


class bold_finder(HTMLParser):
    def __init__(self):
        super().__init__()
        self.depth = 0
        self.count = 0
        self.texts = []
        self.all = ""

    def handle_starttag(self, tag, attrs):
        if tag == "b":
            self.count += 1
            self.depth += 1
            self.texts.append("")

    def handle_endtag(self, tag):
        if tag == "b" and self.depth > 0:
            self.depth -= 1

    def handle_data(self, data):
        self.all += data
        if self.depth > 0:
            self.texts[-1] += data


def escaped(text):
    return text.replace("\r", "\\r").replace("\n", "\\n")


with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
print("subject=" + escaped(str(message["subject"])))
print("type=" + message.get_content_type())
finder = bold_finder()
text = None
for part in message.walk():
    if part.is_multipart():
        continue
    line = "part=" + part.get_content_type() + " cid=" + str(part.get("Content-Id", ""))
    if part.get_content_maintype() == "image":
        try:
            from PIL import Image
            image = Image.open(io.BytesIO(part.get_payload(decode=True)))
            image.load()
            line += " image=%dx%d" % image.size
        except Exception:
            line += " image=bad"
    print(line)
    if part.get_content_maintype() == "text":
        content = part.get_content()
        if text is None:
            text = content
        if part.get_content_subtype() == "html":
            finder.feed(content)
print("text=" + escaped(text or ""))
print("b_elements=%d" % finder.count)
print("bold=" + "|".join(finder.texts))
print("page_text=" + escaped(finder.all))
