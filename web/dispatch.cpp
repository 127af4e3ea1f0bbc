// web/dispatch.cpp -- http_request::dispatch: one complete HTTP request walks
// a fixed order of tests (SOAP, static files and special directories, the
// loop guard, provisioning, the login flows, AJAX, the anonymous session,
// downloads, and last the forms or the page); the first that matches answers.
// Lock:    called without ctrl_run_mutex (or with it, in-process). The head is
//          parsed and the request logged without it, and a refused login is
//          counted after it (the access list has its own lock and posts its
//          events); a plain file of a subdirectory that needs no session (not
//          SOAP, no If-Modified-Since for a non-template) is answered without it when
//          web_pages::get_text_without_lock has it. Everything else runs
//          under the lock, taken once for the rest of the request; the file
//          of a page asked for without a query is read before it
//          (web_pages::read_ahead).
#include <map>

#include "accounts/languages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/ip_adr.h"
#include "net/stream_framing.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "runtime/web_text.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/provisioning_hooks.h"
#include "builtin/template_files.h"
#include "builtin/web_pages.h"
#include "web/click_to_dial_pages.h"
#include "web/config_downloads.h"
#include "web/downloads.h"
#include "web/http_request.h"
#include "web/http_sessions.h"
#include "web/level_bars.h"
#include "web/provisioning_requests.h"
#include "web/web_hooks.h"

// What the steps share about the request being dispatched.
struct dispatch_request {
    str message;
    str head;
    str request_line;
    str content_type;
    str method;
    str target;
    str local_target;
    str path;
    str first_directory;
    str user_agent;
    str session_id;         // the cookie's session value, read before the lock
    std::map<str, str> query;
    str page;               // the page answered: the path, or for the root the session's start page
};

// One step of the dispatch; true when it answered the request.
using dispatch_step = bool (*)(http_request& request, dispatch_request& d);

// Without a session the login page; empty for a session not logged in.
static str start_page_of(const http_session* session)
{
    return session == nullptr ? str("login.htm") : session_start_page(session->level);
}

// The target as the log shows it: the values of credential parameters masked.
static str masked_target(const str& target)
{
    int q = target.find(str("?"));
    if (q < 0)
        return target;
    str out = target.left(q);
    int n = target.length();
    int start = q;
    while (start < n) {
        int end = start + 1;
        while (end < n && target.at(end) != '&' && target.at(end) != '?')
            end++;
        str pair = target.substr(start + 1, end - start - 1);
        out.append((char)target.at(start));
        int eq = pair.find(str("="));
        // The parser decodes the name: so must the mask, or "pass%77ord" shows.
        if (eq >= 0 && is_secret_field_name(decode_query_text(pair.left(eq))))
            out.append(pair.left(eq + 1) + "****");
        else
            out.append(pair);
        start = end;
    }
    return out;
}

// Version and whether the connection closes after the answer: version 1.0
// (or none) closes, as does "Connection: close" (only its first ';' part).
static void take_version(http_request& request, const dispatch_request& d)
{
    str version = d.request_line.field(2, ' ');
    request.version = version.empty() ? str("HTTP/1.0") : version;
    str number = version.field(1, '/');
    int major = number.field(0, '.').to_int();
    int minor = number.field(1, '.').to_int();
    if (major < 2 && minor < 1)
        request.close_after_sending = true;
    else if (d.head.header_value("Connection", ':', " \t").field(0, ';').trim(str(" \t")).equals_nocase("close"))
        request.close_after_sending = true;
}

static bool is_soap_content_type(const str& content_type)
{
    return content_type == "text/xml" || content_type == "application/xml";
}

// SOAP from a trusted address or a logged-in session; true when answered. A
// session not logged in counts as none.
static bool dispatch_soap(http_request& request, dispatch_request& d)
{
    if (!is_soap_content_type(d.content_type))
        return false;
    bool trusted = ip_in_network_list(request.peer_address(), get_setting(setting_soap_trusted_ip).trim(str(" \t")));
    http_session* session =
        request.session != nullptr && request.session->level < level_none ? request.session : nullptr;
    if (!trusted && session == nullptr) {
        if (log_enabled(9, 2))
            log_message(9, 2, str::format("SOAP: Request from untrusted IP address %s", request.peer_text()),
                        str::null);
        return false;
    }
    str body = get_message_body(d.message);
    int status = 200;
    str reason, reply;
    if (!body.empty()) {
        if (session != nullptr) {
            process_soap_http_request(*session, trusted, body, status, reason, reply);
        } else {
            if (log_enabled(9, 8))
                log_message(9, 8, str::format("SOAP: Request from IP address %s without a session",
                                              request.peer_text()), str::null);
            http_session anonymous;
            process_soap_http_request(anonymous, trusted, body, status, reason, reply);
        }
    }
    request.send_response(status, reason, "application/xml", reply);
    return true;
}

// A file of a subdirectory of the file store, asked for without a query.
static bool is_plain_file_request(const dispatch_request& d, bool safe)
{
    return d.path == d.local_target && d.first_directory != "img" && d.first_directory != "provisioning" &&
           d.first_directory != "prov" && !d.path.field(1, '/').empty() && d.path.find(str("/")) > 0 && safe;
}

// The case of dispatch_static that needs no application state, answered
// without ctrl_run_mutex: a plain file of the store that no global `webpages`
// row names, with no If-Modified-Since unless it is a template (those 304s
// come from the page server, under the lock). The directories dispatch_static
// answers otherwise ("tftp", "images", "performance") and a request that
// SOAP may take are left to it. True when answered.
static bool dispatch_plain_file_without_lock(http_request& request, const dispatch_request& d)
{
    if (is_soap_content_type(d.content_type) || d.path == "robots.txt")
        return false;
    if (d.first_directory == "tftp" || d.first_directory == "images" || d.first_directory == "performance")
        return false;
    if (!is_plain_file_request(d, is_safe_file_name(d.path)))
        return false;
    if (!if_modified_since(d.head).empty() && !is_template_name(d.path))
        return false;
    str content, stamp;
    if (!web_pages::get_text_without_lock(d.path, content, stamp))
        return false;
    request.send_ok(content, mime_type_of(d.path), stamp, false);
    return true;
}

// A GET of a page without a query is mostly answered with the page's file:
// it is read before the lock (web_pages::read_ahead), and the page server
// takes it from there when no `webpages` row names the file.
static void read_page_ahead(const dispatch_request& d)
{
    if (d.method == "GET" && d.path == d.local_target && is_template_name(d.path) && is_safe_file_name(d.path))
        web_pages::read_ahead(d.path);
}

// The files that need no session: "robots.txt", "tftp", "images", and plain
// files in subdirectories of the file store; the loop guard. True when answered.
static bool dispatch_static(http_request& request, dispatch_request& d)
{
    if (d.path == "robots.txt") {
        web_serve_file(request, "robots.txt", str());
        return true;
    }
    bool safe = is_safe_file_name(d.path);
    if (safe && d.first_directory == "tftp") {
        str content;
        if (get_file_size(d.path) < 240000 && file_lies_inside(d.path, "tftp") &&
            read_file_status(d.path, true, content) == read_ok && !content.empty()) {
            request.send_ok(content, mime_type_of(d.path), str(), false);
            return true;
        }
    } else if (safe && d.first_directory == "images") {
        // Only pictures of the recordings directory; never its messages.
        str name = d.path.field(1, '/');
        str ending = name.right(4);
        bool picture = ending == ".bmp" || ending == ".gif" || ending == ".jpg" || ending == ".png";
        str content;
        if (picture && is_safe_file_name(name) && file_lies_inside("recordings/" + name, "recordings") &&
            read_file_status("recordings/" + name, true, content) == read_ok && !content.empty()) {
            request.send_ok(content, mime_type_of(d.path), str(), false);
            return true;
        }
    } else if (safe && d.first_directory == "performance") {
        // The level bars: open to anyone, like the pictures of the pages.
        str image;
        draw_level_bars(image, d.path.field(1, '/').field(0, '.'));
        request.send_ok(image, "image/bmp", str(), false);
        return true;
    }
    if (is_plain_file_request(d, safe)) {
        str stamp;
        str content = web_pages::get_text(d.path, stamp, 0, 0);
        if (!content.empty()) {
            // A browser's current copy gets its 304 from the page server, which
            // sends files other than templates unchanged.
            str ims = if_modified_since(d.head);
            if (!ims.empty() && !is_template_name(d.path))
                web_serve_file(request, d.path, ims);
            else
                request.send_ok(content, mime_type_of(d.path), stamp, false);
            return true;
        }
    } else if (d.first_directory == "x.cgi") {
        request.send_error("500 Loop Detected", "Request would create a loop");
        return true;
    }
    return false;
}

// The query of the target and, for a form-encoded POST, of the body (a body
// value replaces a target value of the same name).
static void build_query(dispatch_request& d)
{
    int q = d.local_target.find(str("?"));
    if (q >= 0)
        parse_query_into_map(d.local_target.substr(q + 1), d.query);
    if (d.method == "POST" && d.content_type == "application/x-www-form-urlencoded")
        parse_query_into_map(get_message_body(d.message), d.query);
}

static void forget_session(http_request& request)
{
    request.session = nullptr;
    request.session_id = str();
}

// Ends the request's hold on its session once a step has answered.
static bool forget_after(http_request& request, bool answered)
{
    forget_session(request);
    return answered;
}

// A visitor without a session gets one not logged in for a minute and is
// sent to the login page with its cookie.
static void start_anonymous_session(http_request& request)
{
    http_session session;
    session.variables["lang"] = get_system_web_language();
    choose_session_language(session);
    str id = new_http_session_id();
    add_http_session(id, session, 60);
    forget_session(request);
    request.send_redirect("login.htm", id);
}

// The row a context value names lies in the session's domain (the system
// administrator's: any row); a personal address-book entry belongs to the
// session's own account.
static bool row_is_in_session_domain(const http_session& session, table& rows, const str& value, bool personal)
{
    if (session.level == level_system_admin)
        return true;
    int row = value.to_int();
    if (row == 0 || !rows.has_row(row))
        return false;
    if (rows.get(row, column::domain).to_int() != session.number("domain"))
        return false;
    int owner = personal ? rows.get(row, column::user).to_int() : 0;
    return owner == 0 || owner == session.number("name");
}

static void copy_param_to_session(http_session& session, const std::map<str, str>& query, const str& name,
                                  bool allowed)
{
    auto it = query.find(name);
    if (it != query.end() && allowed)
        session.variables[name] = it->second;
}

static bool query_has(const std::map<str, str>& query, const str& name)
{
    return query.find(name) != query.end();
}

static str query_value(const std::map<str, str>& query, const str& name)
{
    auto it = query.find(name);
    return it == query.end() ? str() : it->second;
}

static void copy_context_values(http_session& session, const std::map<str, str>& query)
{
    bool admin = session.level == level_system_admin || session.level == level_domain_admin;
    if (admin) {
        if (query_has(query, "id"))
            copy_param_to_session(session, query, "id", check_domain_access(query, session, "id"));
        copy_param_to_session(session, query, "delalias",
                              row_is_in_session_domain(session, user_alias, query_value(query, "delalias"), false));
        if (query_has(query, "trunk"))
            copy_param_to_session(session, query, "trunk", check_domain_access(query, session, "trunk"));
        if (query_has(query, "dialplan"))
            copy_param_to_session(session, query, "dialplan", check_domain_access(query, session, "dialplan"));
        session.variables["skip"] = query_has(query, "skip") ? query_value(query, "skip") : str("0");
        copy_param_to_session(session, query, "button",
                              row_is_in_session_domain(session, button_lists, query_value(query, "button"), false));
        session.variables["registered"] = query_has(query, "registered") ? query_value(query, "registered")
                                                                          : str("all");
        copy_param_to_session(session, query, "view_type", true);
    }
    copy_param_to_session(session, query, "adrbook",
                          row_is_in_session_domain(session, adrbook, query_value(query, "adrbook"), true));
}

// A logged-in session: context values, expiry, page variables, then the form
// or the page.
static void serve_logged_in(http_request& request, dispatch_request& d)
{
    const str& page = d.page;
    http_session& session = *request.session;
    copy_context_values(session, d.query);
    refresh_http_session(request, request.session_id);
    session.variables["filename"] = d.target.trim_left('/');
    session.variables["host"] = d.head.header_value("Host", ':', " \t");
    session.variables["scheme"] = request.https ? "https://" : "http://";
    session.arguments = d.query;
    if (d.method == "POST") {
        if (d.content_type == "multipart/form-data") {
            str parameters = d.head.header_value("Content-Type", "c", ':', " \t").fields_from(1, ';');
            str boundary = parameters.get_param("boundary", ';').trim(str(" \t"));
            web_process_multipart_form(request, page, get_message_body(d.message), boundary);
        } else {
            web_process_form(request, page, d.query);
        }
    } else if (d.method == "GET") {
        if (!d.query.empty())
            web_process_form(request, page, d.query);
        else
            web_serve_file(request, page, if_modified_since(d.head));
    } else {
        request.send_response(501, "Not Implemented", "text/html", "<html>Unknown request</html>\n");
    }
}

static const char* const download_pages[] = {"message.wav", "playback.wav", "certificate.cert",
                                              "pbx.tar", "domain.tar", "performance.bmp",
                                              "calls.bmp", "registrations.bmp", "mos.bmp"};

static bool is_download_page(const str& page)
{
    for (const char* name : download_pages)
        if (page == name)
            return true;
    return false;
}

// The page's type is one of the words of the session's "allow".
static bool page_allowed_without_login(const http_session& session, const str& page)
{
    str allow = session.variable("allow");
    for (int i = 0;; i++) {
        str word = allow.field(i, ' ');
        if (word.empty())
            return false;
        str ending = "." + word;
        if (page.length() > ending.length() && page.right(ending.length()) == ending)
            return true;
    }
}

// The parts of the request that every step reads; no application state.
static void parse_request(dispatch_request& d)
{
    d.content_type =
        d.head.header_value("Content-Type", "c", ':', " \t").field(0, ';').trim(str(" \t")).to_lower();
    d.method = d.request_line.field(0, ' ');
    d.target = d.request_line.field(1, ' ');
    d.local_target = d.target.left(1) == "/" ? d.target.substr(1) : d.target;
    int path_end = d.local_target.length();
    for (int i = 0; i < d.local_target.length(); i++)
        if (d.local_target.at(i) == '?' || d.local_target.at(i) == '&') {
            path_end = i;
            break;
        }
    d.path = d.local_target.left(path_end);
    d.first_directory = d.path.find(str("/")) >= 0 ? d.path.left(d.path.find(str("/"))) : d.path;
    d.user_agent = d.head.header_value("User-Agent", ':', " \t");
}

void http_request::dispatch(const str& message)
{
    dispatch_request d;
    d.message = message;
    d.head = get_message_head(message);
    request_head = d.head;
    d.request_line = d.head.line(0);
    if (d.request_line.field(0, ' ').field(0, '/') == "http")
        return;
    take_version(*this, d);
    parse_request(d);
    if (log_enabled(5, 8))
        log_message(5, 8, str::format("HTTP %s %s from %s", d.method, masked_target(d.target), peer_text()),
                    str::null);
    if (dispatch_plain_file_without_lock(*this, d)) {
        forget_session(*this);
        return;
    }
    read_page_ahead(d);
    // The cookie is read here, so that the lock is held only for the look-up.
    d.session_id = d.head.header_value("Cookie", ':', " \t").get_param("session", ';').field(0, ' ');
    {
        application_lock_scope hold;
        dispatch_with_lock(d);
    }
    web_pages::forget_read_ahead();
}

// The session that the request's cookie names, if any.
static bool find_request_session(http_request& request, dispatch_request& d)
{
    request.session_id = d.session_id;
    request.session = find_http_session(request.session_id);
    if (request.session == nullptr)
        request.session_id = str();
    return false;
}

static bool take_query(http_request&, dispatch_request& d)
{
    build_query(d);
    return false;
}

static bool dispatch_provisioning(http_request& request, dispatch_request& d)
{
    if (d.first_directory != "provisioning" && d.first_directory != "prov")
        return false;
    serve_provisioning_file(request, d.path.fields_from(1, '/'), d.message, d.query);
    return forget_after(request, true);
}

// "post.htm" with credentials and no session.
static bool dispatch_login_post(http_request& request, dispatch_request& d)
{
    if (request.session != nullptr || d.first_directory != "post.htm")
        return false;
    web_login(request, web_login_form_post, d.path, d.message, d.query);
    forget_session(request);
    return true;
}

// A phone's file transfer without a session: under "tftp" the path after it,
// for a phone's User-Agent the whole path without its outer slashes.
static bool dispatch_phone_files(http_request& request, dispatch_request& d)
{
    if (request.session != nullptr)
        return false;
    str name;
    if (d.first_directory == "tftp")
        name = d.path.fields_from(1, '/');
    else if (is_provisioning_user_agent(d.user_agent))
        name = d.path.trim(str("/"));
    else
        return false;
    serve_phone_file_transfer(request, d.method, name, d.message, d.query);
    return true;
}

static bool choose_page(http_request& request, dispatch_request& d)
{
    d.page = d.path.empty() ? start_page_of(request.session) : d.path;
    return false;
}

static bool dispatch_logout(http_request& request, dispatch_request& d)
{
    if (request.session == nullptr || (d.page != "logout.htm" && d.page != "pac_logout.htm"))
        return false;
    web_login(request, web_login_logout, d.page, d.message, d.query);
    forget_session(request);
    return true;
}

static bool dispatch_ajax(http_request& request, dispatch_request& d)
{
    if (request.session == nullptr || d.first_directory != "ajax.htm")
        return false;
    web_ajax(request, d.message, d.query);
    return true;
}

// Without a session: a trusted address or a remembered login may log in, and
// a session it makes for the root starts on its level's start page.
static bool dispatch_trusted_login(http_request& request, dispatch_request& d)
{
    if (request.session != nullptr)
        return false;
    if (web_login(request, web_login_trusted, d.path, d.message, d.query))
        return true;
    if (request.session != nullptr)
        d.page = start_page_of(request.session);
    return false;
}

static bool dispatch_click_to_dial(http_request& request, dispatch_request& d)
{
    if (!is_click_to_dial_page(d.page))
        return false;
    serve_click_to_dial_page(request, d.page, d.query);
    return forget_after(request, true);
}

static bool dispatch_console_login(http_request& request, dispatch_request& d)
{
    if (d.page != "pac_login.htm")
        return false;
    web_login(request, web_login_console, d.page, d.message, d.query);
    return true;
}

// Still no session: Basic credentials when the query asks for them, else a
// new session not logged in.
static bool dispatch_without_session(http_request& request, dispatch_request& d)
{
    if (request.session != nullptr)
        return false;
    if (query_value(d.query, "auth").equals_nocase("basic") &&
        web_login(request, web_login_basic, d.page, d.message, d.query)) {
        forget_session(request);
        return true;
    }
    start_anonymous_session(request);
    return true;
}

static bool note_page(http_request& request, dispatch_request& d)
{
    request.session->page = d.page;
    return false;
}

// The downloads; one that does not apply goes on as an ordinary page.
static bool dispatch_downloads(http_request& request, dispatch_request& d)
{
    if (!is_download_page(d.page))
        return false;
    if (serve_download(request, d.page, d.query) || serve_config_download(request, d.page, d.query))
        return forget_after(request, true);
    return false;
}

// The login page logs the session out, keeping the language chosen and the
// note of a wrong password.
static bool log_out_on_login_page(http_request& request, dispatch_request& d)
{
    if (d.page != "login.htm")
        return false;
    http_session& session = *request.session;
    str language = session.variable("langsel");
    str wrong = session.variable("wrong_password");
    bool had_wrong = session.variables.count("wrong_password") > 0;
    session.level = level_none;
    session.variables.clear();
    session.variables["langsel"] = language;
    if (had_wrong)
        session.variables["wrong_password"] = wrong;
    return false;
}

// A session not logged in: the pages its "allow" names, else the login form.
static bool dispatch_not_logged_in(http_request& request, dispatch_request& d)
{
    if (request.session->level < level_none)
        return false;
    if (page_allowed_without_login(*request.session, d.page))
        web_serve_file(request, d.page, if_modified_since(d.head));
    else
        web_login(request, web_login_form, d.page, d.message, d.query);
    forget_session(request);
    return true;
}

static bool dispatch_logged_in(http_request& request, dispatch_request& d)
{
    serve_logged_in(request, d);
    forget_session(request);
    return true;
}

// The steps that read application state (sessions, tables, settings of the
// application), in order; the first that answers ends the request.
static const dispatch_step steps_with_lock[] = {
    find_request_session,
    dispatch_soap,
    dispatch_static,
    take_query,
    dispatch_provisioning,
    dispatch_login_post,
    dispatch_phone_files,
    choose_page,
    dispatch_logout,
    dispatch_ajax,
    dispatch_trusted_login,
    dispatch_click_to_dial,
    dispatch_console_login,
    dispatch_without_session,
    // From here on the request has a session.
    note_page,
    dispatch_downloads,
    log_out_on_login_page,
    dispatch_not_logged_in,
    dispatch_logged_in,
};

// Under ctrl_run_mutex.
void http_request::dispatch_with_lock(dispatch_request& d)
{
    for (dispatch_step step : steps_with_lock)
        if (step(*this, d))
            return;
}
