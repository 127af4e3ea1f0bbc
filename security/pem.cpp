// security/pem.cpp -- base64 blocks between PEM marker lines.
// Owns:    nothing.  Lock: none.  Runs on: any thread.
#include "security/pem.h"

#include "runtime/encoding.h"

// Walks the text line by line and gathers base64 only between matching markers, so text outside a
// block never reaches the decoder. The blanks include the carriage return, which CRLF text leaves
// before each newline.
static const str blanks(" \t\r\n");

std::list<str> pem_blocks(const str& text, const str& begin_label, const str& end_label)
{
    std::list<str> blocks;
    str buffer;
    bool collecting = false;
    const char* p = text.data();
    int length = text.length();
    int from = 0;
    while (from < length) {
        int to = from;
        while (to < length && p[to] != '\n')
            to++;
        str line = text.substr(from, to - from).trim(blanks);
        from = to + 1;
        if (line.empty())
            continue;
        if (line.at(0) == '-') {
            str marker = line.trim('-').to_upper();
            // A second begin marker drops what was gathered so far, and a block whose end marker
            // never comes yields nothing.
            if (marker == begin_label) {
                collecting = true;
                buffer = str();
            } else if (marker == end_label && collecting) {
                blocks.push_back(base64_decode(buffer));
                collecting = false;
            }
            continue;
        }
        if (collecting)
            buffer.append(line);
    }
    return blocks;
}
