// runtime/str_format.cpp -- str::format (through format_list) and str::hex.
// Owns:    nothing.
// Lock:    none of its own; the result grows by appends, which take the allocator lock.
// Runs on: any thread.
//
// Each conversion takes the next argument. An argument that is missing, or whose
// kind does not fit the conversion, produces nothing (it is still taken, so the
// arguments after it keep their places). %s and %S both accept a str or a text:
// the argument carries its kind, so either can be read safely.
#include "runtime/str.h"

namespace {

const char hex_upper[] = "0123456789ABCDEF";
const char hex_lower[] = "0123456789abcdef";

// Width is capped so that a long digit run in a pattern cannot overflow it.
const int width_cap = 100000000;

struct conversion {
    bool zero;          // the first character after "%" was "0"
    int width;          // decimal digits after "%", the flag's "0" included
    char type;          // the conversion character; 0 when the pattern ended first
};

// Reads flag, width and conversion character after a "%"; returns the position
// after the conversion character (at the terminating zero when the pattern ended).
const char* read_conversion(const char* p, conversion& out)
{
    out.zero = *p == '0';
    out.width = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (out.width < width_cap)
            out.width = out.width * 10 + (*p - '0');
    out.type = *p;
    return *p ? p + 1 : p;
}

bool is_number(const format_value* v)
{
    return v && (v->kind == format_value::k_int || v->kind == format_value::k_unsigned);
}

void append_bytes(str& out, const void* data, int length)
{
    if (length > 0)
        out.append(data, length);
}

// The bytes of a str or text argument; false for numbers and missing arguments.
bool text_bytes(const format_value* v, const char*& out_data, int& out_length)
{
    if (v && v->kind == format_value::k_str && v->s && v->s->length() > 0) {
        out_data = v->s->block_bytes() + v->s->start;
        out_length = v->s->length();
        return true;
    }
    if (v && v->kind == format_value::k_text && v->text) {
        out_data = v->text;
        out_length = 0;
        while (v->text[out_length])
            out_length++;
        return true;
    }
    return false;
}

void append_decimal(str& out, const conversion& c, int value)
{
    if (c.zero) {
        out.append(str(value, c.width));
        return;
    }
    str text(value, 0);
    if (text.length() < c.width)
        out.append(str(' ', c.width - text.length()));
    out.append(text);
}

// Two hexadecimal digits per byte, written in chunks to keep appends few.
void append_hex_bytes(str& out, const char* data, int length, const char* digits)
{
    char chunk[64];
    int n = 0;
    for (int i = 0; i < length; i++) {
        u8 b = (u8)data[i];
        chunk[n++] = digits[b >> 4];
        chunk[n++] = digits[b & 15];
        if (n == (int)sizeof(chunk)) {
            out.append(chunk, n);
            n = 0;
        }
    }
    append_bytes(out, chunk, n);
}

void append_conversion(str& out, const conversion& c, const format_value* v)
{
    const char* data = nullptr;
    int length = 0;
    switch (c.type) {
    case 'd':
        if (is_number(v))
            append_decimal(out, c, v->i);
        break;
    case 'u':
        if (is_number(v))
            out.append(str((unsigned)v->i, 0));
        break;
    case 'c':
        if (is_number(v))
            out.append((char)(v->i & 0xFF));
        break;
    case 'x':
        if (is_number(v))
            out.append(str::hex((unsigned)v->i, 4));
        break;
    case 's':
    case 'S':
        if (text_bytes(v, data, length))
            append_bytes(out, data, length);
        break;
    case 'h':
    case 'H':
        if (text_bytes(v, data, length))
            append_hex_bytes(out, data, length, c.type == 'h' ? hex_lower : hex_upper);
        break;
    }
}

bool takes_argument(char type)
{
    switch (type) {
    case 'd': case 'u': case 'c': case 'x': case 's': case 'S': case 'h': case 'H':
        return true;
    }
    return false;
}

} // namespace

// Runs of ordinary characters are appended in one piece when a "%" or the end is reached.
str str::format_list(const char* pattern, const format_value* values, int count)
{
    str out;
    if (!pattern)
        return out;
    int next = 0;
    const char* run = pattern;
    const char* p = pattern;
    while (*p) {
        if (*p != '%') {
            p++;
            continue;
        }
        append_bytes(out, run, (int)(p - run));
        conversion c;
        p = read_conversion(p + 1, c);
        if (!c.type)
            return out;             // a "%" at the end of the pattern ends the output
        if (c.type == '%')
            out.append('%');
        else if (takes_argument(c.type))
            append_conversion(out, c, next < count ? &values[next++] : nullptr);
        run = p;
    }
    append_bytes(out, run, (int)(p - run));
    return out;
}

// Natural upper-case digits; 1 to 8 digits keep the lowest ones, zero-padded.
str str::hex(unsigned value, int digits)
{
    char text[16] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    int n = 8;
    for (unsigned divisor = 0x10000000; divisor; divisor /= 16) {
        unsigned d = value / divisor;
        if (d || n > 8 || divisor == 1) {
            text[n++] = hex_upper[d];
            value -= d * divisor;
        }
    }
    int natural = n - 8;
    int keep = digits < 1 ? natural : (digits < n ? digits : n);
    return str(text + n - keep, keep);
}
