// sip/sip_parser.cpp -- the lenient parser: a message text into a sip_packet.
// Nothing is refused and nothing fails; what cannot be read stays empty or 0,
// and the receive filter and the router decide what to do with the result.
// Works on slices of the text, so cutting lines and fields copies no bytes.
#include <cstring>
#include <utility>

#include "runtime/multipart.h"
#include "sip/sip_header_lines.h"
#include "sip/sip_packet.h"

static const char* const sip_version_text = "SIP/2.0";

// A header's name is the word, ASCII case ignored; the lengths are compared
// first, in line, since most names of the chain below differ in length.
static inline bool is_name(const str& name, const str& word)
{
    return name.length() == word.length() && name.equals_nocase(word);
}

static bool is_content_length(const str& name)
{
    return is_name(name, c_l) || is_name(name, c_content_length);
}

void sip_packet::add_header_line(const str& line)
{
    str name, value;
    cut_header_line(line, name, value);
    store_header(name, value);
}

void sip_packet::store_header(const str& name, const str& value)
{
    if (name.empty())
        return;
    if (is_name(name, c_from) || is_name(name, c_f)) {
        from.set(value);
    } else if (is_name(name, c_to) || is_name(name, c_t)) {
        to.set(value);
    } else if (is_name(name, c_call_id) || is_name(name, c_i)) {
        call_id = value;
    } else if (is_name(name, c_cseq)) {
        str number, rest;
        split_cseq(value, number, cseq_method, rest);
        uint32_t v = 0;
        cseq = read_sip_number(number, cseq_max, v) ? v : 0;
    } else if (is_name(name, c_content_type) || is_name(name, c_c)) {
        content_type = value;
    } else if (is_content_length(name)) {
        // Taken by the parser itself while it reads the header lines.
    } else if (is_name(name, c_contact) || is_name(name, c_m)) {
        split_name_addr_list(contacts, value);
    } else if (is_name(name, c_expires)) {
        expires = value;
    } else if (is_name(name, c_route)) {
        split_name_addr_list(routes, value);
    } else if (is_name(name, c_record_route)) {
        split_name_addr_list(record_routes, value);
    } else if (is_name(name, c_path)) {
        split_name_addr_list(paths, value);
    } else if (is_name(name, c_via) || is_name(name, c_v)) {
        split_via_list(vias, value);
    } else if (is_name(name, c_max_forwards)) {
        max_forwards = value.to_int();
    } else {
        // Each slice joins its packet's ring once, in place; a temporary
        // sip_header would join it, then move over (a second ring change).
        headers.emplace_back();
        headers.back().name = name;
        headers.back().value = value;
    }
}

// The media type (before the first ";") is application/sdp.
static bool is_sdp_type(const str& type)
{
    const char* p = type.data();
    int n = type.length();
    int end = 0;
    while (end < n && p[end] != ';')
        end++;
    return type.left(end).trim(str::lws).equals_nocase(c_application_sdp);
}

static bool is_multipart_type(const str& type)
{
    const char* p = type.data();
    int n = type.length();
    for (int i = 0; i < n && p[i] != ';'; i++)
        if (p[i] == '/')
            return type.left(i).trim(str::lws).equals_nocase(c_multipart);
    return false;
}

static void add_content(sip_packet& m, const str& content)
{
    if (is_sdp_type(m.content_type))
        m.sdps.push_back(sdp(content));
    else
        m.bodies.push_back(content);
}

// Header block and content of one part. A part that opens with its empty
// line has no headers; a part without an empty line is all headers and has no
// content (it adds nothing to the message).
static bool split_part(const str& part, str& head, str& content)
{
    const char* p = part.data();
    int n = part.length();
    if (n >= 2 && p[0] == '\r' && p[1] == '\n') {
        head = str();
        content = part.substr(2);
        return true;
    }
    for (int i = 0; i + 4 <= n; i++)
        if (memcmp(p + i, "\r\n\r\n", 4) == 0) {
            head = part.left(i);
            content = part.substr(i + 4);
            return true;
        }
    head = part;
    content = str();
    return false;
}

// Only the exact name Content-Type of a part's header block changes the type
// its content is handled with.
static void take_part_type(sip_packet& m, const str& head)
{
    str rest = head;
    while (!rest.empty()) {
        str line = rest.get_line();
        int colon = line.find(":");
        if (colon < 0 || line.left(colon).trim(str::lws) != c_content_type)
            continue;
        while (line.at(colon) == ':')
            colon++;
        m.content_type = line.substr(colon).trim(str::lws);
    }
}

static void parse_multipart(sip_packet& m, const str& body)
{
    str params;
    int semicolon = m.content_type.find(";");
    if (semicolon >= 0)
        params = m.content_type.substr(semicolon + 1).trim(str::lws);
    str boundary = params.get_param("boundary", ';').trim(str::lws);
    std::vector<str> parts;
    split_multipart(parts, body, boundary);
    for (const str& part : parts) {
        str head, content;
        bool has_content = split_part(part, head, content);
        take_part_type(m, head);
        if (has_content)
            add_content(m, content);
    }
}

static void parse_body(sip_packet& m, const str& rest, int body_length)
{
    if (body_length <= 0) {
        m.sdps.clear();
        m.bodies.clear();
        return;
    }
    str body = body_length < rest.length() ? rest.left(body_length) : rest;
    if (is_multipart_type(m.content_type))
        parse_multipart(m, body);
    else
        add_content(m, body);
}

static void parse_start_line(sip_packet& m, const str& line)
{
    str first = line.field(0, ' ');
    m.is_request = first != sip_version_text;
    if (m.is_request) {
        m.code = 0;
        m.method = std::move(first);
        m.request_uri.set(line.field(1, ' '));
    } else {
        m.method = std::move(first);
        uint32_t code = 0;
        m.code = read_sip_number(line.field(1, ' '), 999, code) ? (int)code : 0;
        m.reason = line.fields_from(2, str::lws).trim(str::lws);
    }
}

void sip_packet::parse()
{
    if (text.empty())
        return;
    str work = text;
    parse_start_line(*this, work.get_line());
    header_line_reader reader(work);
    int body_length = 0;
    str name, value;
    while (reader.next(name, value)) {
        if (is_content_length(name))
            body_length = value.to_int();
        else
            store_header(name, value);
    }
    parse_body(*this, reader.rest(), body_length);
}
