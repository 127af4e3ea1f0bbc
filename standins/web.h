// standins/web.h -- stand-in for the web server (web/) until it lands: the
// built-in files, the dictionary and the request handling of a web connection.
// Of the pages, only web_pages::get_text is real: a stored page, a file of
// html/, else a built-in file (of which there is "timezones.xml" so far). The
// dictionary answers every item with the item itself.
// Every HTTP request is answered with a plain 503 and the connection is closed
// (HTTPS: the same answer inside TLS, with the session cache on); LDAP
// connections are closed at their first bytes. The CSV helpers are the
// server's own, as it will keep them.
// Owns:    nothing beyond each http_request, owned by its connection thread.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main at start-up; the web connection threads.
#pragma once

#include <map>

#include "net/tcp.h"
#include "runtime/str.h"
#include "security/tls_session.h"

namespace web_pages {
void init();
// The global `webpages` row of that name (empty domain and user), else the file
// html/<name> (names holding '/' or '\\' or starting with '.' are refused), else
// the built-in file; a leading UTF-8 byte-order mark is removed; empty when
// there is none. Reads the `webpages` table: ctrl_run_mutex held or start-up.
str get_text(const str& name);
}
void load_dictionary();
// The dictionary text of the item in the group and language: the item itself
// until the dictionary lands.
str dict_translate(const str& group, const str& item, const str& language);
// Form decoding: '+' a blank, '%' and two hex digits the byte, '&' a line feed,
// '=' a colon; everything else copied.
str decode_query_to_lines(const str& text);

// A typed number in the stored form of the domain: a text of digits, the
// separators "-", "(", ")", space, "/" and ".", and a "+" in first position
// loses its separators and goes to global form; any other text is unchanged.
str normalize_phone_number(int domain_id, const str& text);

// The text for a URL: letters, digits, "_", "." and "-" stay, a blank
// becomes "+", every other byte "%" and two upper-case hexadecimal digits.
str url_encode(const str& text);

// One web connection and its current request (the fields the connection
// thread uses).
class http_request {
public:
    TCP connection;
    str input;
    bool https;
    int mode;                   // 0 unknown, 1 HTTP, 2 CSTA XML, 3 LDAP
    int size_limit;
    bool close_after_sending;
    int file_fd;                // -1: no file being streamed
    ::tls_session tls_session;  // HTTPS: every byte in and out passes through it

    // Accepts the listener's pending connection (fd -1 when refused).
    explicit http_request(const tcp_listener& listener);
    // Handles what arrived; may queue output and set close_after_sending.
    void on_input(const str& bytes);
    // True when the request names a system administrator's session and may
    // grow beyond the size limit (the limit is then raised); false when the
    // oversize request is to be refused.
    bool has_valid_session();
    str read_file_chunk();
    void close_file();
};

// CSV texts (RFC 4180, any one-byte separator). The first line of text, cut off
// with its line end (CR LF or LF); line breaks inside double quotes belong to
// the line. The rest of the text stays in text.
str take_csv_line(str& text, char sep);
// The first field of line, cut off with its separator, without its quotes: in
// a field that starts with a double quote, two double quotes stand for one,
// and bytes after the closing quote up to the separator are kept.
str take_csv_field(str& line, char sep);
// The field in double quotes, its double quotes doubled, when it holds the
// separator, a double quote, CR or LF; otherwise the field as it is.
str csv_quote(const str& field, char sep);

// A web session as the account and domain forms use it: the requester's level
// and its session variables, in which create_account and create_domain read
// their inputs ("id", "domain") and leave their outcome flags. Callers that
// are not web requests (start-up, imports) make one of their own.
struct http_session {
    int level = 4;                      // 0 system admin, 1 domain admin, 2 user, 3 console, 4 none
    std::map<str, str> variables;

    // The variable as a number; 0 when it is missing (nothing is added).
    int number(const str& name) const
    {
        auto it = variables.find(name);
        return it == variables.end() ? 0 : it->second.to_int();
    }
};

// Wakes the web sessions waiting for state changes of the account's domain
// (stand-in: logs only).
void post_state_change(int account_id, int domain_id, const str& xml, const str& kind);

// Advances the call-state token and wakes the web requests that wait for a
// change of call states (stand-in: the token only).
void post_call_state_change();
extern int call_state_token;
