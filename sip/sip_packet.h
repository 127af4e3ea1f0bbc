// sip/sip_packet.h -- sip_packet, one SIP message of the server core, parsed
// from the network or built to be sent, with the transport context that the
// receive filter, the transaction layer and the router attach to it.
// Owns:    nothing global; a message owns all its parts (a plain value type).
// Lock:    none of its own: a message belongs to the thread holding it, in the
//          core always one that holds srv_run_mutex.
// Runs on: the SIP threads of the server core.
//
// The frequent headers live in typed fields, the routing headers in lists,
// every other header in `headers` in arrival order. There is no stored
// Content-Length: the parser only cuts the body with it, the printer computes it.
// Parser: sip_parser.cpp; printer: sip_printer.cpp.
#pragma once

#include <vector>

#include "sip/sdp.h"
#include "net/ip_adr.h"
#include "runtime/str.h"
#include "sip/name_addr.h"
#include "net/sip_transport.h"
#include "sip/sip_uri.h"
#include "sip/sip_words.h"

struct sip_header {
    str name;       // as written (a compact name stays compact)
    str value;
};

class sip_packet {
public:
    bool is_request;
    str text;                   // the text as received; kept after parsing
    ip_adr peer;                // where it came from (receive filter)
    sip_transport transport;    // in or out; none in a new message
    str socket;                 // SIP socket name it came in on or leaves on
    str received;               // address put into the top Via's received=
    str trunk_name;             // trunk a request is sent for
    str branch;                 // ";branch=z9hG4bK-..." of the Via we add
    str method;                 // of a request; "SIP/2.0" in a response
    sip_uri request_uri;
    int code;                   // status of a response; 0 in a request
    str reason;
    name_addr from;
    name_addr to;
    str call_id;
    uint32_t cseq;
    str cseq_method;
    str expires;                // Expires as text; empty when absent
    int max_forwards;
    bool generated_locally;     // a response we made up (the 408 of a timeout)
    bool ack_of_invite;
    int auth_attempts;
    bool ignore_route;          // route by the Request-URI, not the Route set
    str next_hop;               // URI used instead of the Request-URI for routing
    bool secure_only;           // may leave over TLS only
    str destinations;           // explicit destination lines
    bool authenticated;         // trusted by its transport: no Digest check
    int lifetime;               // transaction lifetime in seconds; 0: default
    str auth_user;
    str auth_pass;
    int port_index;             // call port 0..511; -1 for none
    std::vector<str> vias;      // top first, one value per entry
    std::vector<name_addr> routes;
    std::vector<name_addr> record_routes;
    std::vector<name_addr> paths;
    std::vector<name_addr> contacts;
    std::vector<sip_header> headers;
    str content_type;
    std::vector<sdp> sdps;
    std::vector<str> bodies;

    // An empty response-shaped message: code 0, Max-Forwards 70, port_index -1.
    sip_packet();
    // A new request; an empty cseq_method_text means the method itself.
    sip_packet(const str& method_text, const name_addr& from_value, const name_addr& to_value,
               const str& call_id_value, const str& cseq_method_text);
    // A response to request: From, To, Call-ID, CSeq, Via, Record-Route, Path,
    // socket and port index copied; nothing else. Max-Forwards 0.
    sip_packet(int code_value, const str& reason_value, const sip_packet& request);
    // Stores the text and parses it.
    explicit sip_packet(const str& message_text);

    // Replaces the text and parses it into the message as it stands.
    void set_text(const str& message_text);
    // Reads `text` into the fields; never fails.
    void parse();
    // Stores one header as the parser does.
    void store_header(const str& name, const str& value);
    // Cuts "name: value" as the parser does, then stores it.
    void add_header_line(const str& line);

    // Empties the message but keeps its transport context (peer, transport,
    // socket, received, trunk, branch, Max-Forwards, flags, routing hints,
    // credentials, lifetime, port index).
    void clear();
    // Back to the state of sip_packet(), transport context included. The same
    // as assigning sip_packet() but without its str assignments, each of which
    // takes the allocator lock even for an empty text.
    void reset();

    // Generic headers: names compared without ASCII case against the long or
    // the compact name (an empty compact name matches nothing stored).
    str get_header(const str& name, const str& compact) const;
    std::vector<str> get_header_values(const str& name, const str& compact, bool split, char sep) const;
    std::vector<sip_header> get_headers(const str& name, const str& compact) const;
    void add_header(const str& name, const str& value);
    void add_header(const str& name, const str& compact, const str& value);
    void add_header(const str& name, const std::vector<str>& values);
    void remove_header(const str& name, const str& compact);
    void set_header(const str& name, const str& value);
    void set_header(const str& name, const str& compact, const str& value);
    void set_header(const str& name, const str& compact, const std::vector<str>& values);

    // Across typed fields and generic headers.
    str get_header_text(const str& name) const;
    std::vector<str> get_header_list(const str& name) const;

    // The text of this message for one transmission (sip_printer.cpp).
    str print(const ip_adr& destination, sip_transport via) const;

    // The same message: see sip_packet.cpp for the fields compared.
    bool operator==(const sip_packet& other) const;
    bool operator!=(const sip_packet& other) const { return !(*this == other); }
};

// Value of a parameter among the ";"-separated parameters after the first ";"
// of a header value (received and rport of a Via); empty when absent.
str get_header_param(const str& value, const str& name);

// One name_addr per comma-separated entry (commas inside quotes or angle
// brackets do not count), each trimmed; empty entries skipped.
void split_name_addr_list(std::vector<name_addr>& list, const str& value);
// The comma-separated items of a Via value (commas inside quotes do not count),
// trimmed; stops at the first empty item.
void split_via_list(std::vector<str>& list, const str& value);
