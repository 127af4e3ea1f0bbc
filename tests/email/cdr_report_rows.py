#!/usr/bin/python3
# tests/email/cdr_report_rows.py -- the table rows of a report page as
# python's html.parser reads them: one line per <tr> of <td> cells, the cell
# texts (character references resolved) joined by "|"; then "title=<title>".
#   cdr_report_rows.py PAGE
import sys
from html.parser import HTMLParser


class rows(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None
        self.title = None
        self.in_title = False

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = ""
        elif tag == "title":
            self.in_title = True
            self.title = ""

    def handle_endtag(self, tag):
        if tag == "td" and self.cell is not None:
            self.rows[-1].append(self.cell)
            self.cell = None
        elif tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        if self.in_title:
            self.title += data


with open(sys.argv[1], encoding="utf-8") as f:
    parser = rows()
    parser.feed(f.read())
    parser.close()
for r in parser.rows:
    if r:
        print("|".join(r))
print("title=" + (parser.title or ""))
