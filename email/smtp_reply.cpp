// email/smtp_reply.cpp -- reading SMTP replies (see the header).
#include "email/smtp_reply.h"

str cut_reply_line(str& buffer)
{
    int end = buffer.find("\r\n");
    if (end < 0)
        return str();
    str line = buffer.left(end);
    buffer = buffer.substr(end + 2);
    return line;
}

// The words of text separated by blanks.
static bool has_word(const str& text, const char* word)
{
    int n = text.length();
    for (int i = 0; i < n;) {
        while (i < n && text.at(i) == ' ')
            i++;
        int start = i;
        while (i < n && text.at(i) != ' ')
            i++;
        if (i > start && text.substr(start, i - start) == word)
            return true;
    }
    return false;
}

int parse_smtp_reply(str& buffer, str& mechanism, bool& starttls, bool starttls_enabled)
{
    for (;;) {
        // The unfinished line may end in the CR of its CR LF.
        if (buffer.find("\r\n") < 0) {
            int n = buffer.length();
            if (n <= smtp_reply_line_limit || (n == smtp_reply_line_limit + 1 && buffer.at(n - 1) == '\r'))
                return 0;
            buffer = str();
            return -1;
        }
        str line = cut_reply_line(buffer);
        if (line.length() > smtp_reply_line_limit) {
            buffer = str();
            return -1;
        }
        // An empty line carries nothing; stopping at it would leave the
        // lines behind it in the buffer until the next read.
        if (line.empty())
            continue;
        if (line.length() > 4 && line.left(3) == "250") {
            str rest = line.substr(4).trim_left(' ');
            int blank = rest.find(" ");
            str word = blank < 0 ? rest : rest.left(blank);
            if (word == "AUTH") {
                str offered = blank < 0 ? str() : rest.substr(blank + 1).to_upper();
                if (has_word(offered, "PLAIN"))
                    mechanism = "PLAIN";
                else if (has_word(offered, "LOGIN"))
                    mechanism = "LOGIN";
            } else if (word == "STARTTLS") {
                starttls = starttls_enabled;
            }
        }
        // A last line without a code is skipped like an empty one.
        if (line.length() > 3 && line.at(3) == ' ' && line.left(3).to_int() > 0)
            return line.left(3).to_int();
    }
}

str reply_prompt(const str& buffer)
{
    int n = buffer.length();
    int i = 0;
    for (int word = 0; word < 2; word++) {
        while (i < n && (buffer.at(i) == ' '))
            i++;
        int start = i;
        while (i < n && buffer.at(i) != ' ' && buffer.at(i) != '\r' && buffer.at(i) != '\n')
            i++;
        if (word == 1)
            return buffer.substr(start, i - start);
    }
    return str();
}
