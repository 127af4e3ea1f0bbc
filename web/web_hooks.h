// web/web_hooks.h -- the way from the web server to the layers above it: the
// page and file serving with its templates (webcontent/), the logins, forms
// and AJAX answers (webadmin/ and webcontent/), and the CSTA, SOAP and LDAP
// servers (apis/). Those folders fill the table at start-up.
// While an entry is null its request is answered as a missing file (404),
// a SOAP request with 501, a CSTA request not at all, and LDAP input is
// dropped; each is logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          csta_entries (apis/csta_requests.h), soap_entries (apis/soap_dispatch.h),
//          process_ldap_messages (apis/ldap_server.h), serve_file (webcontent/page_serving.h),
//          ajax_route (webcontent/ajax_router.h), the status graphs from email/ and the
//          request credentials from webadmin/.
// Owns:    web_hooks.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "accounts/http_session.h"
#include "runtime/str.h"

class http_request;

// The login flows that the dispatcher reaches.
enum web_login_kind {
    web_login_form_post,        // "post.htm" with credentials, no session
    web_login_trusted,          // a trusted address or a remembered login, no session; the page
                                // argument is the request's path (empty for the root)
    web_login_console,          // "pac_login.htm"
    web_login_basic,            // a request without a session whose query asks for Basic credentials
    web_login_logout,           // "logout.htm" or "pac_logout.htm" with a session
    web_login_form,             // any page of a session not logged in that it may not see without login
};

struct web_hook_table {
    // Answers the page or file (templates expanded); false after a 404.
    bool (*serve_file)(http_request& request, const str& name, const str& if_modified_since);
    // Runs the login flow; true when it answered (the dispatcher then stops;
    // a restored remembered login answers with a redirect that renews its
    // cookie).
    bool (*login)(http_request& request, web_login_kind kind, const str& page, const str& message,
                  std::map<str, str>& query);
    // The form actions of the page, then the page.
    void (*process_form)(http_request& request, const str& page, std::map<str, str>& query);
    void (*process_multipart_form)(http_request& request, const str& page, const str& body, const str& boundary);
    // "ajax.htm" with a session.
    void (*ajax)(http_request& request, const str& message, std::map<str, str>& query);
    // A SOAP request body; leaves the answer's status, reason and body.
    // trusted: the peer is in setting soap_trusted_ip (a trusted peer without
    // a session arrives with a default session).
    void (*soap)(http_session& session, bool trusted, const str& body, int& status, str& reason, str& reply);
    // Consumes the complete LDAP messages of the request's input.
    void (*ldap_input)(http_request& request);
    // A CSTA request element known by name: the frames to send (empty: none).
    str (*csta_request)(http_request& request, const str& name, const str& header, const str& content);
    // The framed "serviceNotSupported" error for the request's invoke id.
    str (*csta_error_reply)(const str& header, const str& content);
    // The status graph of a download name ("performance.bmp", "calls.bmp",
    // "registrations.bmp") as a BMP file; empty for any other name.
    void (*draw_status_graph)(str& out, const str& name);
    // The credentials of a request (client certificate, else the Basic
    // value of authorization): the account and domain as far as found; a
    // refusal pauses five seconds with the lock released.
    bool (*authenticate)(http_request& request, const str& authorization, int& out_account, int& out_domain);
};
extern web_hook_table web_hooks;

// The entries with their null behaviour.
bool web_serve_file(http_request& request, const str& name, const str& if_modified_since);
bool web_login(http_request& request, web_login_kind kind, const str& page, const str& message,
               std::map<str, str>& query);
void web_process_form(http_request& request, const str& page, std::map<str, str>& query);
void web_process_multipart_form(http_request& request, const str& page, const str& body, const str& boundary);
void web_ajax(http_request& request, const str& message, std::map<str, str>& query);
void process_soap_http_request(http_session& session, bool trusted, const str& body, int& status, str& reason,
                               str& reply);
void process_ldap_input(http_request& request);
// The frames answering a known CSTA request (empty while no handler is wired).
str web_csta_request(http_request& request, const str& name, const str& header, const str& content);
// The framed error for an unsupported request (empty while none is wired).
str web_csta_error_reply(const str& header, const str& content);
// The graph (empty while none is wired).
void web_draw_status_graph(str& out, const str& name);
// False while none is wired.
bool web_authenticate(http_request& request, const str& authorization, int& out_account, int& out_domain);
