// apis/soap_dispatch.h -- SOAP requests over HTTP: the envelope of a request
// body, the table of request elements with the access each one needs, and
// the web_hooks entry that runs them.
// Element names are compared by their local name (the part after a prefix)
// in any case; namespace URIs are never read. The answer carries the reply
// of the request element that ran last; an element the table does not know
// (or whose handler is not built) is skipped without a reply.
// Who may run what: the database requests and AddCredit only a system
// administrator's session or a trusted peer; the other requests also a domain
// administrator, on objects of the own domain; users and consoles only the
// call and feature requests of their own account. A refused request answers
// its own failure reply (200 "Ok") and is logged.
// Owns:    the request table (read only).
// Lock:    ctrl_run_mutex, held by the callers (the web dispatcher takes it
//          for the request).
// Runs on: the web connection threads.
#pragma once

#include "accounts/http_session.h"
#include "runtime/str.h"
#include "web/web_hooks.h"

// Who sent a request: the session (a default one, level none, for a trusted
// peer without login) and whether the peer address is trusted.
struct soap_caller {
    const http_session& session;
    bool trusted;
};

// The HTTP answer a request fills: the dispatcher's fields.
struct soap_answer {
    int& status;
    str& reason;
    str& reply;
};

// One complete child element taken from raw content: its local name and its
// raw content (entities still escaped). Both are slices of the text walked.
struct soap_element {
    str name;
    str content;
};

// Cuts the next named child element off the front of rest (text and
// declarations before it are skipped); false when none is left. An element
// cut short runs to the end of rest.
bool soap_next_element(str& rest, soap_element& out);
// The text of a parameter's raw content, entities decoded.
str soap_text(const str& content);

// The log line of a request refused to a caller of that access level.
void soap_log_refused(const str& request, int level);

// The reply element "<sns:NAME>items</sns:NAME>" in the reply envelope.
str soap_reply(const char* name, const str& items);
// "<Index>n</Index>".
str soap_index_item(int index);

// The web_hooks entry: runs the envelope held in body. status, reason and
// reply come in as 200, empty, empty.
void soap_http_request(http_session& session, bool trusted, const str& body, int& status, str& reason, str& reply);

// The SOAP entry of web_hooks (the others null).
web_hook_table soap_entries();
