// provisioning/host_file_text.cpp -- lines and words of host files (see the
// header).
#include "provisioning/host_file_text.h"

#include "provisioning/host_root.h"
#include "runtime/files.h"

// Reads a host file whole and cuts its text into lines and words for the code that takes settings
// from it. A caller fetches the text, splits it with host_file_lines and asks for words by index.
// The word functions find their start through host_word_start, so they agree on the numbering. A
// missing line or word shows as empty text, not as an error.
str read_host_admin_file(const char* host_path)
{
    str text = read_file(host_admin_path(host_path), true);
    return text.length() > 0 ? text : str();
}

std::vector<str> host_file_lines(const str& text)
{
    std::vector<str> lines;
    int from = 0;
    while (from < text.length()) {
        int to = from;
        while (to < text.length() && text.at(to) != '\n')
            to++;
        str line = text.substr(from, to - from);
        if (line.length() > 0 && line.at(line.length() - 1) == '\r')
            line = line.left(line.length() - 1);
        lines.push_back(line);
        // Steps over the LF, so a final LF adds no empty last line: "a\n\nb\n" gives "a", "" and
        // "b".
        from = to + 1;
    }
    return lines;
}

// Offset of the start of word k, or -1.
static int host_word_start(const str& line, int k)
{
    int i = 0;
    for (int word = 0;; word++) {
        // Only ' ' separates words; a tab stays inside its word.
        while (i < line.length() && line.at(i) == ' ')
            i++;
        if (i >= line.length())
            return -1;
        if (word == k)
            return i;
        while (i < line.length() && line.at(i) != ' ')
            i++;
    }
}

str host_line_word(const str& line, int k)
{
    int from = host_word_start(line, k);
    if (from < 0)
        return str();
    int to = from;
    while (to < line.length() && line.at(to) != ' ')
        to++;
    return line.substr(from, to - from);
}

str host_line_word_trimmed(const str& line, int k)
{
    return host_text_trimmed(host_line_word(line, k));
}

str host_line_words_from(const str& line, int k)
{
    int from = host_word_start(line, k);
    return from < 0 ? str() : line.substr(from);
}

str host_text_trimmed(const str& text)
{
    return text.trim(str(" \t\r\n"));
}
