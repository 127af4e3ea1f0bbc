// standins/web.cpp -- the web server until it lands (see the header).
#include "standins/web.h"

#include "accounts/timezones_builtin.h"
#include "standins/standin_log.h"
#include "accounts/number_forms.h"
#include "db/schema.h"
#include "net/stream_framing.h"
#include "runtime/encoding.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "settings/settings_hooks.h"

static const char* const unavailable_response =
    "HTTP/1.1 503 Service Unavailable\r\n"
    "Content-Type: text/plain\r\n"
    "Content-Length: 24\r\n"
    "Connection: close\r\n"
    "\r\n"
    "Web server not built yet";

namespace web_pages {

void init()
{
    standin_called("web_pages::init");
}

static str builtin_text(const str& name)
{
    if (name == "timezones.xml")
        return str(builtin_timezones_xml, builtin_timezones_xml_length);
    return builtin_file_text(name);
}

// The name comes from settings and callers, but a file read stays inside html/.
static bool plain_file_name(const str& name)
{
    return !name.empty() && name.at(0) != '.' && !name.contains('/') && !name.contains('\\');
}

str get_text(const str& name)
{
    str text;
    int row = webpages.has_column("name") ? webpages.find_row_3("name", name, "domain", "", "user", "") : 0;
    if (row != 0)
        text = webpages.get(row, "content");
    else if (!plain_file_name(name) || read_file_status("html/" + name, true, text) != read_ok)
        text = builtin_text(name);
    if (text.left(3) == "\xEF\xBB\xBF")
        text = text.substr(3);
    return text;
}

}

str dict_translate(const str&, const str& item, const str&)
{
    return item;
}

str decode_query_to_lines(const str& text)
{
    str out;
    int n = text.length();
    for (int i = 0; i < n; i++) {
        int c = text.at(i);
        if (c == '%' && i + 2 < n && hex_value(text.at(i + 1)) >= 0 && hex_value(text.at(i + 2)) >= 0) {
            out.append((char)(hex_value(text.at(i + 1)) * 16 + hex_value(text.at(i + 2))));
            i += 2;
        } else {
            out.append(c == '+' ? ' ' : c == '&' ? '\n' : c == '=' ? ':' : (char)c);
        }
    }
    return out;
}

void load_dictionary()
{
    standin_called("load_dictionary");
}

http_request::http_request(const tcp_listener& listener)
    : https(false), mode(0), size_limit(1048576), close_after_sending(false), file_fd(-1)
{
    connection.accept(listener);
    tls_session.set_session_cache(true);
}

// HTTPS: the handshake runs on the received bytes; the decrypted request gets
// the 503 through the session; a session that has ended closes the connection.
static void on_https_input(http_request& request, const str& bytes)
{
    request.input.append(request.tls_session.receive(bytes));
    str reply;
    if (request.mode == 0 && find_end_of_headers(request.input) != 0) {
        request.mode = 1;
        request.close_after_sending = true;
        reply = unavailable_response;
    }
    str out = request.tls_session.send(reply);
    if (!out.empty())
        request.connection.send(out);
    if (request.tls_session.closed())
        request.close_after_sending = true;
}

void http_request::on_input(const str& bytes)
{
    if (close_after_sending)
        return;
    if (https) {
        on_https_input(*this, bytes);
        return;
    }
    input.append(bytes);
    if (mode == 3) {
        close_after_sending = true;
        return;
    }
    if (find_end_of_headers(input) == 0)
        return;
    mode = 1;
    close_after_sending = true;
    connection.send(unavailable_response);
}

bool http_request::has_valid_session()
{
    return false;
}

str http_request::read_file_chunk()
{
    return str();
}

void http_request::close_file()
{
    file_fd = -1;
}

str normalize_phone_number(int domain_id, const str& text)
{
    str digits;
    for (int i = 0; i < text.length(); i++) {
        char c = (char)text.at(i);
        if ((c >= '0' && c <= '9') || (c == '+' && i == 0))
            digits.append(c);
        else if (c != '-' && c != '(' && c != ')' && c != ' ' && c != '/' && c != '.')
            return text;
    }
    if (text.empty())
        return text;
    return to_global_number_for_domain(domain_id, digits);
}

// A double quote opens a quoted part only at the start of a field, as
// take_csv_field reads it; elsewhere it is an ordinary byte.
str take_csv_line(str& text, char sep)
{
    int n = text.length();
    bool quoted = false;
    bool field_start = true;
    for (int i = 0; i < n; i++) {
        char c = (char)text.at(i);
        if (quoted) {
            if (c == '"') {
                if (i + 1 < n && text.at(i + 1) == '"')
                    i++;
                else
                    quoted = false;
            }
            continue;
        }
        if (c == '\n') {
            int end = i > 0 && text.at(i - 1) == '\r' ? i - 1 : i;
            str line = text.substr(0, end);
            text = text.substr(i + 1);
            return line;
        }
        if (c == '"' && field_start)
            quoted = true;
        field_start = c == sep;
    }
    str line = text;
    text.clear();
    return line;
}

str take_csv_field(str& line, char sep)
{
    int n = line.length();
    if (n == 0 || line.at(0) != '"') {
        int i = 0;
        while (i < n && line.at(i) != (u8)sep)
            i++;
        str field = line.substr(0, i);
        line = i < n ? line.substr(i + 1) : str();
        return field;
    }
    str field;
    int i = 1;
    bool quoted = true;
    for (; i < n; i++) {
        char c = (char)line.at(i);
        if (quoted && c == '"') {
            if (i + 1 < n && line.at(i + 1) == '"') {
                field.append('"');
                i++;
            } else
                quoted = false;
        } else if (!quoted && c == sep)
            break;
        else
            field.append(c);
    }
    line = i < n ? line.substr(i + 1) : str();
    return field;
}

str csv_quote(const str& field, char sep)
{
    bool needs_quotes = false;
    for (int i = 0; i < field.length() && !needs_quotes; i++) {
        char c = (char)field.at(i);
        needs_quotes = c == sep || c == '"' || c == '\r' || c == '\n';
    }
    if (!needs_quotes)
        return field;
    str out = "\"";
    for (int i = 0; i < field.length(); i++) {
        char c = (char)field.at(i);
        out.append(c);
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
            out.append(digits[c >> 4]);
            out.append(digits[c & 15]);
        }
    }
    return out;
}

void post_state_change(int, int, const str&, const str&)
{
    standin_called("post_state_change");
}

int call_state_token = 0;

void post_call_state_change()
{
    call_state_token++;
}
