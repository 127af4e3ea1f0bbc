// apis/ldap_server.h -- the LDAP address-book server: every complete message
// of an LDAP connection's input is answered in order (bind, search, unbind;
// nothing else is answered); the connection stays open until the client or
// the idle time ends it.
// Owns:    nothing beyond the connection's bound account, kept in its
//          http_request::ldap_state (0 until a bind succeeds; a failed bind
//          leaves it as it was).
// Lock:    ctrl_run_mutex, taken by the connection's thread around each step.
// Runs on: the web connection thread of the LDAP connection.
#pragma once

#include <cstdint>

#include "runtime/str.h"

class http_request;

// What one step of a connection works with.
struct ldap_connection {
    int account = 0;    // the bound account; 0 when none
    str peer_address;   // the client's raw address (access list)
    str peer_text;      // and its text (log lines)
    str replies;        // the messages to send, in order
    bool close = false; // a message declared more than ldap_max_message bytes
};

// The longest message taken: a longer declaration closes the connection, so
// it cannot make the server hold its memory.
const int64_t ldap_max_message = 1 << 20;

// Takes every complete message from the front of input and answers it into
// connection.replies; a partial message stays for more bytes.
void ldap_process_input(str& input, ldap_connection& connection);

void ldap_bind_request(ldap_connection& connection, uint64_t message_id, const str& content);
void ldap_unbind_response(ldap_connection& connection, uint64_t message_id);

// The web server's entry for the input of an LDAP connection: a client on the
// access list is closed unanswered, the rest go to ldap_process_input.
void process_ldap_messages(http_request& request);
