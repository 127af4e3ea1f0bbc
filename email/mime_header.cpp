// email/mime_header.cpp -- Q-encoded header values (see the header).
#include "email/mime_header.h"

static bool byte_needs_encoding(int c)
{
    return c < 33 || c > 126 || c == '?' || c == '=' || c == '_';
}

bool needs_q_encoding(const str& value)
{
    for (int i = 0; i < value.length(); i++)
        if (byte_needs_encoding(value.at(i)))
            return true;
    return false;
}

// Bytes of the UTF-8 character that starts with lead (1 for anything that
// does not start a sequence).
static int sequence_length(int lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

str encode_header_q(const str& name, const str& value, bool address)
{
    if (!needs_q_encoding(value) && name.length() + value.length() <= 71)
        return name + value;
    str text = value;
    str address_part;
    if (address) {
        int lt = -1;
        for (int i = 0; i < value.length(); i++)
            if (value.at(i) == '<')
                lt = i;
        if (lt >= 0) {
            address_part = value.substr(lt);
            // The blank before the address separates; it is not part of the name.
            text = value.left(lt).trim_right(str(" \t"));
        }
    }
    static const char hex[] = "0123456789ABCDEF";
    str out = name + " =?UTF-8?Q?";
    int column = name.length() + 10;
    int n = text.length();
    for (int i = 0; i < n;) {
        int count = sequence_length(text.at(i));
        if (i + count > n)
            count = n - i;
        for (int k = 1; k < count; k++)
            if ((text.at(i + k) & 0xC0) != 0x80)
                count = k;
        int width = 0;
        for (int k = 0; k < count; k++)
            width += text.at(i + k) != ' ' && byte_needs_encoding(text.at(i + k)) ? 3 : 1;
        // Fold before the character when the line is full or the whole
        // character would not fit: a sequence is never cut.
        if (column > 66 || column + width > 69) {
            out += "?=\r\n =?UTF-8?Q?";
            column = 11;
        }
        for (int k = 0; k < count; k++) {
            int c = text.at(i + k);
            if (c == ' ') {
                out += '_';
            } else if (byte_needs_encoding(c)) {
                out += '=';
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += (char)c;
            }
        }
        column += width;
        i += count;
    }
    out += "?=";
    column += 2;
    if (!address_part.empty()) {
        if (address_part.length() + column > 70)
            out += "\r\n";
        out += " ";
        out += address_part;
    }
    return out;
}
