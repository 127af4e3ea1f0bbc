// standins/web_hooks.cpp -- the stand-ins of the web server's hook table (see
// the header).
#include "standins/web_hooks.h"

#include "runtime/log.h"
#include "standins/standin_log.h"
#include "standins/web.h"
#include "web/http_request.h"
#include "web/web_hooks.h"

// The store's text as it is: pages with their page type, other files by name.
static bool standin_serve_file(http_request& request, const str& name, const str&)
{
    str content = web_pages::get_text(name);
    if (content.empty()) {
        if (log_enabled(5, 6))
            log_message(5, 6, str::format("Web Server: File %s not found", name), str::null);
        request.send_error("404 Not Found", "File " + name + " not found");
        return false;
    }
    str extension = name.field(1, '.');
    if (extension == "htm" || extension == "html" || extension == "xml" || extension == "txt") {
        request.page_buffer = content;
        request.send_page(extension == "txt" ? "text/plain" : extension == "xml" ? "text/xml" : "text/html");
    } else {
        request.send_ok(content, mime_type_of(name), str(), true);
    }
    return true;
}

static bool standin_login(http_request& request, web_login_kind kind, const str& page, const str&,
                          std::map<str, str>&)
{
    if (kind == web_login_trusted)
        return false;
    standin_called("web login");
    standin_serve_file(request, page, str());
    return true;
}

static void standin_process_form(http_request& request, const str& page, std::map<str, str>&)
{
    standin_called("process_form");
    standin_serve_file(request, page, str());
}

static void standin_process_multipart_form(http_request& request, const str& page, const str&, const str&)
{
    standin_called("process_multipart_form");
    standin_serve_file(request, page, str());
}

str csta_frame(const str& invoke_id, const str& xml)
{
    int length = 8 + xml.length();
    str frame = str((u8)0, (u8)0, (u8)((length >> 8) & 0xFF), (u8)(length & 0xFF));
    frame.append(invoke_id.left(4));
    frame.append(xml);
    return frame;
}

static str standin_csta_error_reply(const str& header, const str&)
{
    return csta_frame(header.substr(4, 4),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CSTAErrorCode "
                      "xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\"><operation>"
                      "serviceNotSupported</operation></CSTAErrorCode>");
}

static str standin_csta_request(http_request&, const str&, const str& header, const str& content)
{
    standin_called("csta request");
    return standin_csta_error_reply(header, content);
}

void install_web_standins()
{
    web_hooks.serve_file = standin_serve_file;
    web_hooks.login = standin_login;
    web_hooks.process_form = standin_process_form;
    web_hooks.process_multipart_form = standin_process_multipart_form;
    web_hooks.csta_request = standin_csta_request;
    web_hooks.csta_error_reply = standin_csta_error_reply;
}
