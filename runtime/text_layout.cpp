// runtime/text_layout.cpp -- folding and wrapping of text lines.
#include "runtime/text_layout.h"

#include "runtime/log.h"

// Breaks text into lines with CR LF in two independent ways. Folding cuts at a width and marks
// continuations with blanks; wrapping takes one input line at a time, measures its indent and
// refills it word by word. Both keep the text still to be placed in rest, and each pass has to
// shorten it or the loop would not end.
str fold_lines(const str& text, int width)
{
    if (width < 3)
        width = 3;
    str out;
    str rest = text;
    while (!rest.empty()) {
        if (rest.length() < width) {
            out.append(rest);
            break;
        }
        int i = width - 1;
        // Index 2 is the lowest usable break: a pass removes i characters and puts one blank back,
        // so a break at 1 would leave rest as long as before.
        while (i >= 2 && rest.at(i) != ' ')
            i--;
        if (i >= 2) {
            out.append(rest.left(i));
            out.append(str::crlf);
            rest = str::space + rest.substr(i);
        } else {
            out.append(rest.left(width));
            out.append(str::crlf);
            rest = str("  ") + rest.substr(width);
        }
    }
    return out;
}

static int leading_spaces(const str& line)
{
    int n = 0;
    while (n < line.length() && line.at(n) == ' ')
        n++;
    return n;
}

static bool starts_bullet(const str& line, int at)
{
    int c = line.at(at);
    return (c == '-' || c == 'o') && at + 1 < line.length() && line.at(at + 1) == ' ';
}

// Index where the next output line of rest ends: the last space at or before
// room, or the first space after the first word when none fits (0: none at all).
static int break_position(const str& rest, int room)
{
    if (rest.length() <= room)
        return rest.length();
    // A space exactly at room still counts: with room 5, "hello world" breaks at 5 and "hello"
    // fills the line.
    int pos = room;
    while (pos > 0 && rest.at(pos) != ' ')
        pos--;
    if (pos > 0)
        return pos;
    if (log_enabled(0, 9))
        log_message(0, 9, str::format("Warning: Line break for %s was not possible", rest), str::null);
    pos = 1;
    while (pos < rest.length() && rest.at(pos) != ' ')
        pos++;
    return pos;
}

static void wrap_line(str& out, const str& line, int width)
{
    int indent = leading_spaces(line);
    // "  - item" has indent 2, so its later lines start 4 blanks in, under the item's text.
    int hanging = starts_bullet(line, indent) ? indent + 2 : indent;
    str rest = line.trim(str::lws);
    if (rest.empty()) {
        out.append(str::crlf);
        return;
    }
    int spaces = indent;
    while (!rest.empty()) {
        int pos = break_position(rest, width - spaces);
        out.append(str(' ', spaces));
        out.append(rest.left(pos).trim(str::lws));
        out.append(str::crlf);
        rest = rest.substr(pos).trim(str::lws);
        spaces = hanging;
    }
}

str wrap_paragraphs(const str& text, int width)
{
    str out;
    str rest = text;
    // The test is on rest, not on the line taken: a blank line comes back empty while more text
    // follows.
    while (!rest.empty())
        wrap_line(out, rest.get_line(), width);
    return out;
}
