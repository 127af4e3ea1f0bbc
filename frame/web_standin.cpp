// frame/web_standin.cpp -- stand-in for the web server (web/) until it lands:
// the built-in files, the dictionary and the request handling of a web
// connection. Until then every HTTP request is answered with a plain 503 and
// the connection is closed; HTTPS (no TLS yet) and LDAP connections are closed
// at their first bytes. web/'s http_request and web_pages replace this file.
#include "frame/neighbour_services.h"
#include "net/stream_framing.h"
#include "runtime/log.h"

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

str get_text(const str&)
{
    return str();
}

}

void load_dictionary()
{
    standin_called("load_dictionary");
}

http_request::http_request(const tcp_listener& listener)
    : https(false), mode(0), size_limit(1048576), close_after_sending(false), file_fd(-1)
{
    connection.accept(listener);
}

void http_request::on_input(const str& bytes)
{
    if (close_after_sending)
        return;
    input.append(bytes);
    if (https || mode == 3) {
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
    return true;
}

str http_request::read_file_chunk()
{
    return str();
}

void http_request::close_file()
{
    file_fd = -1;
}
