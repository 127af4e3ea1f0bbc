// webcontent/page_serving.cpp -- page and file serving (see the header).
#include "webcontent/page_serving.h"

#include "builtin/template_files.h"
#include "builtin/web_pages.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"
#include "web/web_hooks.h"
#include "webcontent/web_template.h"

namespace {

// Turns a requested name into a finished HTTP answer. serve_file first fetches the content,
// through read_logo for the logo's name and from web_pages for other names, and empty content ends
// in a 404. The name then picks the path: a file with a template type is expanded and sent by
// expand_and_send, and other files go out unchanged through send_unchanged, which builds its own
// headers. Expansion reports back through the request's status, so that field has to be read after
// expanding and before sending.
const str logo_name = "img/l11.gif";

// The logo: the file that setting app_logo names, else the built-in one. The
// name becomes the setting's value when its file is served, so that its
// extension decides the type.
str read_logo(str& name)
{
    str path = get_setting(setting_app_logo);
    if (!path.empty()) {
        str content;
        if (read_file_status(path, true, content) != read_ok && log_enabled(5, 6))
            log_message(5, 6, str::format("Could not fstat %s", path), str::null);
        // The content decides, not the read status: a file that is unreadable or empty leads to
        // the built-in logo, and name then keeps the built-in file's name and type.
        if (!content.empty()) {
            name = path;
            return content;
        }
        if (log_enabled(5, 6))
            log_message(5, 6, str::format("Webserver: Could not read file %s", path), str::null);
    }
    return get_default_logo();
}

// Equal in each of the first five blank-separated words.
bool same_time_stamp(const str& a, const str& b)
{
    for (int i = 0; i < 5; i++)
        if (a.field(i, ' ') != b.field(i, ' '))
            return false;
    return true;
}

void expand_and_send(http_request& request, const str& content, const str& name, const str& type, bool page)
{
    request.status = 200;
    // Page variables change both fields during expansion. A skip_count left above 0 by an earlier
    // page would suppress this one, and an old status would refuse it.
    request.skip_count = 0;
    expand_web_template(request, content, name);
    // The status counts for pages alone. A script or CSV template is sent whatever status its
    // expansion left.
    if (!page || request.status == 200) {
        request.send_page(type);
        return;
    }
    if (request.status == 403)
        request.send_error("403 Permission Denied", "Please log in with the appropriate permissions");
    else
        request.send_error("404 Not Found", "File " + name + " not found");
    // Drops the text expanded before the refusal, so that it does not stay in the buffer.
    request.page_buffer = str();
}

void send_unchanged(http_request& request, const str& content, const str& name, const str& time_stamp,
                    const str& if_modified_since)
{
    str head = request.version;
    // Without a time stamp the full content is sent. The comparison covers the weekday, day,
    // month, year and time of a stamp such as "Mon, 05 Jan 2026 10:00:00 GMT"; the zone is the
    // sixth word and is ignored.
    if (!time_stamp.empty() && same_time_stamp(time_stamp, if_modified_since)) {
        head.append(" 304 Not Modified\r\nDate: " + http_date(0) + "\r\n" + web_server_line() +
                    "Connection: Keep-Alive\r\nKeep-Alive: timeout=15\r\n\r\n");
        request.send(head);
        return;
    }
    head.append(" 200 Ok\r\nDate: " + http_date(0) + "\r\n" + web_server_line());
    if (!time_stamp.empty())
        head.append(str::format("Connection: Keep-Alive\r\nKeep-Alive: timeout=15\r\nLast-Modified: %s\r\n"
                                "Cache-Control: public\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n",
                                time_stamp, mime_type_of(name), content.length()));
    else
        head.append(str::format("Connection: Keep-Alive\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n",
                                mime_type_of(name), content.length()));
    request.send(head + content);
}

}

bool serve_file(http_request& request, const str& requested, const str& if_modified_since)
{
    str name = requested;
    str time_stamp;
    // read_logo sets no time stamp, so a logo sent through send_unchanged goes out in full on each
    // request.
    str content = name == logo_name ? read_logo(name) : web_pages::get_text(name, time_stamp, 0, 0);
    if (content.empty()) {
        request.send_error("404 Not Found", "File " + name + " not found");
        return false;
    }
    template_file_type type = template_type_of(name);
    if (type.content_type != nullptr)
        expand_and_send(request, content, name, type.content_type, type.page);
    else
        send_unchanged(request, content, name, time_stamp, if_modified_since);
    return true;
}

