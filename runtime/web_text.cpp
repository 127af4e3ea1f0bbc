// runtime/web_text.cpp -- web text conversions (see the header).
#include "runtime/web_text.h"

#include "runtime/encoding.h"

str html_numeric_entity(int byte)
{
    // The mask folds a sign-extended char back into 0..255, so -23 becomes 233.
    return str::format("&#%d;", byte & 0xFF);
}

str escape_html_entities(const str& text)
{
    str out;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        if (c == '"' || c == '<' || c == '>' || c == '&' || c == '\'')
            out.append(html_numeric_entity(c));
        else
            out.append((char)c);
    }
    return out;
}

str csv_quote(const str& field, char sep)
{
    bool needs_quotes = false;
    for (int i = 0; i < field.length() && !needs_quotes; i++) {
        char c = (char)field.at(i);
        // CR and LF count too, because take_csv_line ends a record at an LF outside quotes.
        needs_quotes = c == sep || c == '"' || c == '\r' || c == '\n';
    }
    if (!needs_quotes)
        return field;
    str out = "\"";
    for (int i = 0; i < field.length(); i++) {
        char c = (char)field.at(i);
        out.append(c);
        // Doubling lets take_csv_field tell content from the closing quote: a"b is written as
        // "a""b".
        if (c == '"')
            out.append('"');
    }
    out.append('"');
    return out;
}

str url_encode(const str& text)
{
    static const char* digits = "0123456789ABCDEF";
    str out;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '.' || c == '-';
        if (plain) {
            out.append((char)c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            // The high and low four bits index the table, so c has to lie in 0..255; 0xE9 gives
            // "%E9".
            out.append(digits[c >> 4]);
            out.append(digits[c & 15]);
        }
    }
    return out;
}

// A hexadecimal digit's value; any other character counts as 32, as browsers
// never send one and old clients relied on it.
static int query_hex_value(int c)
{
    int value = hex_value((char)c);
    return value < 0 ? 32 : value;
}

// "%" with two more characters at i: the byte they give, i moved past them;
// -1 when fewer than two characters follow.
static int take_percent_escape(const str& text, int& i)
{
    if (i + 2 >= text.length())
        return -1;
    // A bad digit's 32 can push the sum past a byte, hence the modulo: "%41" gives 65, "%G1" gives
    // 513 % 256 = 1.
    int value = (query_hex_value(text.at(i + 1)) * 16 + query_hex_value(text.at(i + 2))) % 256;
    // Leaves i on the escape's last character; the caller's loop increment steps past it.
    i += 2;
    return value;
}

// The byte or escape at i of a query, decoded onto out ("+" a blank, "%XX" a
// byte); i moves past an escape.
static void append_decoded(const str& text, int& i, str& out)
{
    int c = text.at(i);
    if (c == '+') {
        out.append(' ');
    } else if (c == '%') {
        int byte = take_percent_escape(text, i);
        // For a cut-off escape i has not moved, so "%4" at the end comes out as "%" and then "4".
        out.append((char)(byte < 0 ? '%' : byte));
    } else {
        out.append((char)c);
    }
}

void store_request_parameter(std::map<str, str>& parameters, const str& name, const str& value)
{
    // Trimming follows decoding, so blanks written as "+" at either end go as well.
    parameters[name.to_lower()] = value.trim(" \t\r\n");
}

// Separators are recognised in the raw text, before decoding: "a=1%262&b==x" stores a as "1&2" and
// b as "=x".
void parse_query_into_map(const str& text, std::map<str, str>& parameters)
{
    str name, value;
    bool in_value = false;
    int n = text.length();
    for (int i = 0; i < n; i++) {
        int c = text.at(i);
        if (c == '=' && !in_value) {
            in_value = true;
        } else if (c == '&' || c == '?') {
            // Text before a "?" has usually seen no "=" and is dropped, so "/p?x=1" stores just x.
            // "a=" stores an empty value.
            if (in_value && !name.empty())
                store_request_parameter(parameters, name, value);
            name.clear();
            value.clear();
            in_value = false;
        } else {
            append_decoded(text, i, in_value ? value : name);
        }
    }
    // The last pair has no separator after it to store it.
    if (in_value && !name.empty())
        store_request_parameter(parameters, name, value);
}

bool is_secret_field_name(const str& name)
{
    str lower = name.to_lower();
    return lower == "auth" || lower == "authorization" || lower.find(str("pass")) >= 0 || lower.right(3) == "pin";
}

str decode_query_text(const str& text)
{
    str out;
    int n = text.length();
    for (int i = 0; i < n; i++)
        append_decoded(text, i, out);
    return out;
}

str decode_query_to_lines(const str& text)
{
    str out;
    int n = text.length();
    for (int i = 0; i < n; i++) {
        int c = text.at(i);
        // Tested before decoding, so an escaped "%26" or "%3D" stays a literal character within
        // its line.
        if (c == '&' || c == '=')
            out.append(c == '&' ? '\n' : ':');
        else
            append_decoded(text, i, out);
    }
    return out;
}

str take_csv_line(str& text, char)
{
    int n = text.length();
    bool quoted = false;
    int end = n;
    for (int i = 0; i < n; i++) {
        int c = text.at(i);
        if (c == '"') {
            // A doubled quote leaves the quoted state unchanged, so both are stepped over
            // together.
            if (i + 1 < n && text.at(i + 1) == '"')
                i++;
            else
                quoted = !quoted;
        } else if (c == '\n' && !quoted) {
            end = i;
            break;
        }
    }
    str line = text.left(end);
    // With no LF outside quotes, as after an unclosed quote, the whole text was the line and
    // nothing remains.
    text = end < n ? text.substr(end + 1) : str();
    return line.trim("\r\n");
}

str take_csv_field(str& line, char sep)
{
    int n = line.length();
    if (n == 0)
        return str();
    // Only a quote in first position starts a quoted field; in a"b;c the field is a"b, its quote
    // kept.
    if (line.at(0) != '"') {
        int i = 0;
        while (i < n && line.at(i) != (u8)sep)
            i++;
        str field = line.left(i);
        line = i < n ? line.substr(i + 1) : str();
        return field;
    }
    str field;
    int i = 1;
    // For "a""b"x;c the loop collects a"b and stops on the closing quote; x is then skipped and c
    // remains in line.
    for (; i < n; i++) {
        int c = line.at(i);
        if (c != '"') {
            field.append((char)c);
        } else if (i + 1 < n && line.at(i + 1) == '"') {
            field.append('"');
            i++;
        } else {
            break;
        }
    }
    // No closing quote was found: everything collected is the field and the line is used up.
    if (i >= n) {
        line = str();
        return field;
    }
    while (i < n && line.at(i) != (u8)sep)
        i++;
    line = i < n ? line.substr(i + 1) : str();
    return field;
}

char detect_csv_separator(const str& text)
{
    int n = text.length();
    if (text.at(0) != '"') {
        for (int i = 0; i < n; i++) {
            int c = text.at(i);
            if (c == '\n')
                break;
            if (c == ',' || c == '\t' || c == ';')
                return (char)c;
        }
        return ';';
    }
    // Starts at 2, the earliest place a byte can follow a closing quote, as in "";x.
    for (int i = 2; i < n; i++) {
        int c = text.at(i);
        if (c == '\n')
            break;
        // The byte after the first quote not preceded by a backslash decides: "a,b";c gives ";"
        // although a comma comes first.
        if (text.at(i - 1) == '"' && text.at(i - 2) != '\\')
            return c == '\t' || c == ',' || c == ';' ? (char)c : ';';
    }
    return ';';
}
