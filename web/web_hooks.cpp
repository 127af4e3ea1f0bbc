// web/web_hooks.cpp -- the table of the layers above the web server and its
// entries (see the header).
#include "web/web_hooks.h"

#include "runtime/log.h"
#include "web/http_request.h"

// Passes the web server's requests on to the layers above it through one table of function
// pointers, which starts with its entries null. Each wrapper looks at its own entry at call time
// and hands the arguments through unchanged. With a null entry it falls back to a 404, a 501 or an
// empty or false result, so a caller needs no null test of its own.
web_hook_table web_hooks = {};

static void log_missing(const char* entry)
{
    if (log_enabled(5, 6))
        log_message(5, 6, str::format("Web server: no handler for %s", entry), str::null);
}

static void answer_missing(http_request& request, const str& name)
{
    request.send_error("404 Not Found", "File " + name + " not found");
}

bool web_serve_file(http_request& request, const str& name, const str& if_modified_since)
{
    if (web_hooks.serve_file != nullptr)
        return web_hooks.serve_file(request, name, if_modified_since);
    log_missing("pages");
    answer_missing(request, name);
    return false;
}

bool web_login(http_request& request, web_login_kind kind, const str& page, const str& message,
               std::map<str, str>& query)
{
    if (web_hooks.login != nullptr)
        return web_hooks.login(request, kind, page, message, query);
    // This login is tried on a request that did not ask for one, so false lets the dispatcher go
    // on instead of turning the request into a 404.
    if (kind == web_login_trusted)
        return false;
    log_missing("logins");
    answer_missing(request, page);
    // True although nobody logged in: the 404 is already sent, and the dispatcher must not answer
    // a second time.
    return true;
}

void web_process_form(http_request& request, const str& page, std::map<str, str>& query)
{
    if (web_hooks.process_form != nullptr) {
        web_hooks.process_form(request, page, query);
        return;
    }
    log_missing("forms");
    answer_missing(request, page);
}

void web_process_multipart_form(http_request& request, const str& page, const str& body, const str& boundary)
{
    if (web_hooks.process_multipart_form != nullptr) {
        web_hooks.process_multipart_form(request, page, body, boundary);
        return;
    }
    log_missing("uploads");
    answer_missing(request, page);
}

void web_ajax(http_request& request, const str& message, std::map<str, str>& query)
{
    if (web_hooks.ajax != nullptr) {
        web_hooks.ajax(request, message, query);
        return;
    }
    log_missing("ajax.htm");
    answer_missing(request, "ajax.htm");
}

void process_soap_http_request(http_session& session, bool trusted, const str& body, int& status, str& reason,
                               str& reply)
{
    if (web_hooks.soap != nullptr) {
        web_hooks.soap(session, trusted, body, status, reason, reply);
        return;
    }
    log_missing("SOAP");
    status = 501;
    reason = "Not Implemented";
}

void process_ldap_input(http_request& request)
{
    if (web_hooks.ldap_input != nullptr) {
        web_hooks.ldap_input(request);
        return;
    }
    // Logged only when bytes are waiting, so a call with empty input leaves no line.
    if (!request.input.empty())
        log_missing("LDAP");
    // Bytes left here would stay in the buffer and pile up, as no handler consumes them.
    request.input.clear();
}

str web_csta_request(http_request& request, const str& name, const str& header, const str& content)
{
    if (web_hooks.csta_request != nullptr)
        return web_hooks.csta_request(request, name, header, content);
    return str();
}

str web_csta_error_reply(const str& header, const str& content)
{
    if (web_hooks.csta_error_reply != nullptr)
        return web_hooks.csta_error_reply(header, content);
    return str();
}

void web_draw_status_graph(str& out, const str& name)
{
    // Cleared before the null test, so old text in the caller's buffer cannot pass for a graph.
    out.clear();
    if (web_hooks.draw_status_graph != nullptr)
        web_hooks.draw_status_graph(out, name);
}

bool web_authenticate(http_request& request, const str& authorization, int& out_account, int& out_domain)
{
    // Zeroed before the handler runs: a refusal that names nobody then reads as account 0, which
    // refuse_caller logs as an unknown user.
    out_account = 0;
    out_domain = 0;
    if (web_hooks.authenticate != nullptr)
        return web_hooks.authenticate(request, authorization, out_account, out_domain);
    log_missing("authentication");
    return false;
}
