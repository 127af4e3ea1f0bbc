// web/http_responses.cpp -- every answer of the web server, built whole and
// queued with http_request::send, and the texts they are made of.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "runtime/html_escape.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/process_state.h"
#include "web/http_request.h"

// Builds the web server's answers as text: a status line that starts with the request's version,
// header lines, a blank line, then the body. The send_ methods queue head and body in one piece,
// except send_file, which queues the head and leaves the descriptor in file_fd for read_file_chunk
// to stream. The functions above them supply dates, the Server line and content types. send_page
// and send_redirect also touch page_buffer and skip_count, which are used under the application
// lock.
static const char* const week_days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

str http_date_at(long long seconds, bool cookie_form)
{
    time_t t = (time_t)seconds;
    struct tm fields;
    // gmtime_r fills the caller's own struct; gmtime would share one static result among
    // connection threads that build dates at the same time.
    gmtime_r(&t, &fields);
    str sep(cookie_form ? '-' : ' ', 1);
    // tm_wday and tm_mon count from 0 and index the name tables directly, while tm_year counts
    // from 1900. Second 0 gives "Thu, 01 Jan 1970 00:00:00 GMT", and with cookie_form "Thu,
    // 01-Jan-1970 00:00:00 GMT".
    return str::format("%s, %s%s%s%s%d %s:%s:%s GMT", week_days[fields.tm_wday], str(fields.tm_mday, 2), sep,
                       months[fields.tm_mon], sep, fields.tm_year + 1900, str(fields.tm_hour, 2),
                       str(fields.tm_min, 2), str(fields.tm_sec, 2));
}

str http_date(int seconds_ahead)
{
    long long now = (long long)(walltime_now().ms / 1000);
    if (seconds_ahead < 1)
        return http_date_at(now, false);
    return http_date_at(now + seconds_ahead, true);
}

str web_server_line()
{
    return str::format("Server: PBX/%s (Linux)\r\n", pbx_version);
}

str mime_type_of(const str& name)
{
    static const struct {
        const char* ending;
        const char* type;
    } types[] = {{".gif", "image/gif"}, {".jpg", "image/jpg"}, {".tif", "image/tiff"}, {".bmp", "image/bmp"},
                 {".ico", "image/x-icon"}, {".css", "text/css"}, {".wav", "audio/wav"}};
    // The dot is one of the four characters: "a.jpg" matches, while "a.jpeg" yields "jpeg" and
    // "a.JPG" differs in case, so both end as application/octet-stream.
    str ending = name.right(4);
    for (const auto& t : types)
        if (ending == t.ending)
            return t.type;
    return "application/octet-stream";
}

str if_modified_since(const str& head)
{
    return head.header_value("If-Modified-Since", ':', " \t");
}

void http_request::send_ok(const str& body, const str& content_type, const str& last_modified, bool keep_alive)
{
    str text = version + " 200 Ok\r\nDate: " + http_date(0) + "\r\n";
    text.append(str::format("Content-Length: %d\r\n", body.length()));
    text.append(web_server_line());
    if (keep_alive)
        text.append("Connection: Keep-Alive\r\nKeep-Alive: timeout=15\r\n");
    // The answer is marked cacheable just when the caller gives a modification time, which the
    // client can return in If-Modified-Since. Without one, no-cache makes it ask again.
    if (last_modified.empty())
        text.append("Cache-Control: no-cache\r\n");
    else
        text.append("Last-Modified: " + last_modified + "\r\nCache-Control: public\r\n");
    if (!content_type.empty())
        text.append("Content-Type: " + content_type + "\r\n");
    text.append("\r\n");
    text.append(body);
    send(text);
}

void http_request::send_response(int code, const str& reason, const str& content_type, const str& body)
{
    send(str::format("%s %d %s\r\nContent-Type: %s\r\nContent-Length: %d\r\n\r\n", version, code, reason,
                     content_type, body.length()) +
         body);
}

// The message may carry what the client sent (a path, a name): it is escaped.
void http_request::send_error(const str& status_text, const str& message)
{
    // The length below is taken from this finished body, since escaping can make the message
    // longer than what was passed in.
    str body = "<html><head>\r\n<title>Error</title>\r\n</head><body>\r\n<h1>" + html_escape(message) +
               "</h1>\r\n<p>Please ask your system administrator to check the log file.</p>\r\n</body></html>\r\n";
    str head = version + " " + status_text +
               "\r\nContent-Type: text/html\r\nCache-Control: no-cache\r\nCache-Control: no-store\r\n" +
               str::format("Content-Length: %d\r\n\r\n", body.length());
    send(head + body);
}

void http_request::send_unauthorized(const str& realm)
{
    // The length is fixed to the text: "Unauthorized request" has 20 characters and its line end
    // 2, so a changed text needs a changed 22.
    send(str::format("%s 401 Unauthorized\r\nWww-Authenticate: Basic REALM=\"%s\"\r\nContent-Type: text/plain\r\n"
                     "Content-Length: 22\r\n\r\nUnauthorized request\r\n",
                     version, realm));
}

// The cookie is kept from page scripts (HttpOnly) and from other sites'
// requests (SameSite); over HTTPS it never travels in the clear.
void http_request::send_redirect(const str& location, const str& cookie_value)
{
    // slowdown lets ctrl_run_mutex go while it sleeps, so application state that a caller read
    // before this call may have changed when it returns.
    slowdown(1);
    skip_count = 0;
    str body = str::format("<html><head>\r\n<title>Redirect</title>\r\n</head><body>\r\nIf you don't get redirected "
                           "automatically, please click <a href=\"%s\">here</a>\r\n</body></html>\r\n",
                           location);
    str head = str::format("%s 302 Moved Temporarily\r\nLocation: %s\r\nContent-Type: text/html\r\n"
                           "Cache-Control: no-cache\r\nCache-Control: no-store\r\n",
                           version, location);
    if (!cookie_value.empty())
        head.append(str::format("Set-Cookie: session=%s; Path=/; HttpOnly; SameSite=Lax%s\r\n", cookie_value,
                                https ? "; Secure" : ""));
    // The blank line that ends the head comes with the length, so optional lines such as
    // Set-Cookie must be appended before it.
    head.append(str::format("Content-Length: %d\r\n\r\n", body.length()));
    send(head + body);
}

void http_request::send_page(const str& content_type)
{
    // The head made in one piece, not joined from seven (each join a new
    // string and a copy of all before it): the page server answers under the
    // application lock.
    str text = str::format("%s 200 Ok\r\nDate: %s\r\nContent-Type: %s\r\nCache-Control: no-cache\r\n"
                           "Cache-Control: no-store\r\n%sContent-Length: %d\r\n\r\n",
                           version, http_date(0), content_type, web_server_line(), page_buffer.length());
    text.append(page_buffer);
    page_buffer.clear();
    send(text);
}

// One file at a time: a file still being streamed is closed first, so its
// rest never mixes into the new answer.
bool http_request::send_file(const str& path, const str& content_type)
{
    str name = path;
    // Opened before the old file is closed: on failure nothing is queued, a running stream goes on
    // and the caller can still send another answer.
    int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    close_file();
    file_fd = fd;
    struct stat info;
    long long size = fstat(fd, &info) == 0 ? (long long)info.st_size : 0;
    if (log_enabled(5, 6))
        log_message(5, 6, str::format("HTTP Request %s", path), str::null);
    str head = version + " 200 Ok\r\nDate: " + http_date(0) + "\r\n" +
               str::format("Content-Length: %d\r\n", (int)size) + web_server_line();
    if (!content_type.empty())
        head.append("Content-Type: " + content_type + "\r\n");
    head.append("\r\n");
    send(head);
    return true;
}
