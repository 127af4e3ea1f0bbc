// net/http_client_text.cpp -- the request text of an HTTP client job and the
// framing of the responses (Content-Length, chunked, or up to the close).
#include "net/http_client.h"
#include "net/stream_framing.h"
#include "net/host_port.h"

str build_http_client_request(const http_client_job& job)
{
    if (job.mode == http_mode_plain)
        return job.body;
    str out = job.method + " " + job.path + " HTTP/1.1\r\n";
    // Port 80 is the default, and some servers refuse a Host naming it.
    if (get_port_part(job.host) == "80")
        out += "Host: " + get_host_part(job.host) + "\r\n";
    else
        out += "Host: " + job.host + "\r\n";
    if (!job.body.empty())
        out += str::format("Content-Length: %d\r\n", job.body.length());
    out += job.headers;
    out += "Accept-Language: en-us\r\nUser-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n";
    out += job.body;
    return out;
}

int http_response_status(const str& head)
{
    return head.field(1, ' ').to_int();
}

// The chunk size of a size line: hexadecimal digits before any ';'; a size
// with any other character counts as 0. Capped so offsets cannot overflow.
static int64_t chunk_size(const str& line)
{
    str text = line.field(0, ';').trim(str::lws);
    int64_t size = 0;
    for (int i = 0; i < text.length(); i++) {
        int c = text.at(i);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        size = size * 16 + digit;
        if (size > 0x7FFFFFFF)
            size = 0x7FFFFFFF;
    }
    return size;
}

// Offset of the LF that ends the line starting at from; -1 when none yet.
static int line_end(const str& text, int from)
{
    for (int i = from; i < text.length(); i++)
        if (text.at(i) == '\n')
            return i;
    return -1;
}

static bool parse_chunked(str& buffer, int head_end, str& body)
{
    body = str();
    int64_t p = head_end;
    int64_t length = buffer.length();
    for (;;) {
        if (p >= length)
            return false;
        int lf = line_end(buffer, (int)p);
        if (lf < 0)
            return false;
        str line = buffer.substr((int)p, lf - (int)p).trim_right('\r');
        p = lf + 1;
        int64_t size = chunk_size(line);
        if (size == 0) {
            p += 2;
            buffer = p < length ? buffer.substr((int)p) : str();
            return true;
        }
        int64_t arrived = length - p < size ? length - p : size;
        body.append(buffer.substr((int)p, (int)arrived));
        p += size + 2;
    }
}

bool parse_http_client_response(str& buffer, bool closed, str& head, str& body)
{
    int end = find_end_of_headers(buffer);
    if (end == 0) {
        if (!closed)
            return false;
        head = buffer;
        body = str();
        buffer = str();
        return true;
    }
    // A copy, not a slice: the caller keeps head while it appends to buffer,
    // and an append to a shared block copies the whole buffer every time.
    head = str(buffer.data(), end);
    str encoding = head.header_value("Transfer-Encoding", ':', str::lws);
    if (encoding.field(0, ';').trim(str::lws).equals_nocase("chunked"))
        return parse_chunked(buffer, end, body);
    str length_text = head.header_value("Content-Length", "l", ':', str::lws);
    if (length_text.is_number()) {
        int64_t length = length_text.to_int();
        if (length < 0)
            length = 0;
        if (buffer.length() - end >= length) {
            body = buffer.substr(end, (int)length);
            buffer = buffer.substr(end + (int)length);
            return true;
        }
        if (!closed)
            return false;
        body = buffer.substr(end);
        buffer = str();
        return true;
    }
    if (!closed)
        return false;
    head = buffer;
    body = buffer.substr(end);
    buffer = str();
    return true;
}
