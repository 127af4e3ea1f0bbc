// sip/sip_packet.cpp -- construction, reset, header access and comparison of
// SIP messages.
#include "sip/sip_packet.h"

#include "runtime/log.h"
#include "runtime/protocol_words.h"

// Builds, empties, queries and compares SIP messages. The constructors with arguments start from
// the default one, then fill fields directly or by parsing a text. Header access has two levels:
// the generic calls see only the headers vector, while get_header_text and get_header_list try the
// typed fields and routing lists first and fall back to that vector. Both levels match names
// through header_matches.
static const char* const sip_version_text = "SIP/2.0";

// reset() restates these defaults one by one, so a default changed or added here has to be changed
// there too.
sip_packet::sip_packet()
    : is_request(false), code(0), cseq(0), max_forwards(70), generated_locally(false), ack_of_invite(false),
      auth_attempts(0), ignore_route(false), secure_only(false), authenticated(false), lifetime(0), port_index(-1)
{
}

// cseq stays 0 and the Request-URI and Via list stay empty; the caller fills them in.
sip_packet::sip_packet(const str& method_text, const name_addr& from_value, const name_addr& to_value,
                       const str& call_id_value, const str& cseq_method_text)
    : sip_packet()
{
    is_request = true;
    method = method_text;
    from = from_value;
    to = to_value;
    call_id = call_id_value;
    cseq_method = cseq_method_text.empty() ? method_text : cseq_method_text;
}

sip_packet::sip_packet(int code_value, const str& reason_value, const sip_packet& request) : sip_packet()
{
    // The parser also leaves the version text in method for a response, so built and received
    // responses look alike.
    method = sip_version_text;
    code = code_value;
    reason = reason_value;
    from = request.from;
    to = request.to;
    call_id = request.call_id;
    cseq = request.cseq;
    cseq_method = request.cseq_method;
    // The whole Via list is taken in its order, because a response travels back along it.
    vias = request.vias;
    record_routes = request.record_routes;
    paths = request.paths;
    socket = request.socket;
    port_index = request.port_index;
    max_forwards = 0;
}

sip_packet::sip_packet(const str& message_text) : sip_packet()
{
    text = message_text;
    parse();
}

// Nothing is emptied first. Parsing a text with one Via into a message that already holds one
// leaves two, so a message being reused needs clear() or reset() before this. An empty text makes
// parse() return at once, with the old fields still in place.
void sip_packet::set_text(const str& message_text)
{
    text = message_text;
    parse();
}

// The vectors keep their capacity here, and is_request keeps its value until the next parse sets
// it.
void sip_packet::clear()
{
    text.clear();
    method.clear();
    request_uri.clear();
    from.clear();
    to.clear();
    call_id.clear();
    cseq_method.clear();
    expires.clear();
    reason.clear();
    content_type.clear();
    vias.clear();
    routes.clear();
    record_routes.clear();
    paths.clear();
    contacts.clear();
    headers.clear();
    sdps.clear();
    bodies.clear();
    code = 0;
    cseq = 0;
}

// Empty and without storage, as in a new message: a port keeps its last
// requests emptied between calls, and kept capacity would stay with each
// of its slots.
template <typename item_t>
static void release(std::vector<item_t>& list)
{
    // The swap hands the old storage to the temporary, which frees it at the end of the statement;
    // the vector's own clear() would keep the capacity.
    std::vector<item_t>().swap(list);
}

void sip_packet::reset()
{
    clear();
    release(vias);
    release(routes);
    release(record_routes);
    release(paths);
    release(contacts);
    release(headers);
    release(sdps);
    release(bodies);
    is_request = false;
    peer.adr.clear();
    peer.port = 0;
    transport = sip_transport();
    socket.clear();
    received.clear();
    trunk_name.clear();
    branch.clear();
    request_uri.reset();
    from.reset();
    to.reset();
    max_forwards = 70;
    generated_locally = false;
    ack_of_invite = false;
    auth_attempts = 0;
    ignore_route = false;
    next_hop.clear();
    secure_only = false;
    destinations.clear();
    authenticated = false;
    lifetime = 0;
    auth_user.clear();
    auth_pass.clear();
    port_index = -1;
}

// An empty compact name stands for no compact name: the parser never stores a
// header without a name, so it could only match by accident.
static bool header_matches(const str& stored, const str& name, const str& compact)
{
    return stored.equals_nocase(name) || (!compact.empty() && stored.equals_nocase(compact));
}

// The first match in stored order wins. An absent header and one with an empty value look the same
// to the caller, and a parsed From or Via is not found here because the parser puts it in its own
// field.
str sip_packet::get_header(const str& name, const str& compact) const
{
    for (const sip_header& h : headers)
        if (header_matches(h.name, name, compact))
            return h.value;
    return str();
}

// Items of a value cut at sep as str::field cuts them, up to the first empty one.
static void append_items(std::vector<str>& out, const str& value, char sep)
{
    // The empty item is the only way out of the loop, so it marks the end of the value as well as
    // a gap: "a,,b" cut at "," gives just "a".
    for (int i = 0;; i++) {
        str item = value.field(i, sep);
        if (item.empty())
            return;
        out.push_back(item);
    }
}

std::vector<str> sip_packet::get_header_values(const str& name, const str& compact, bool split, char sep) const
{
    std::vector<str> out;
    for (const sip_header& h : headers) {
        if (!header_matches(h.name, name, compact))
            continue;
        // An empty value adds nothing when split, but adds one empty entry when not.
        if (split)
            append_items(out, h.value, sep);
        else
            out.push_back(h.value);
    }
    return out;
}

std::vector<sip_header> sip_packet::get_headers(const str& name, const str& compact) const
{
    std::vector<sip_header> out;
    for (const sip_header& h : headers)
        if (header_matches(h.name, name, compact))
            out.push_back(h);
    return out;
}

void sip_packet::add_header(const str& name, const str& value)
{
    headers.push_back(sip_header{name, value});
}

// The compact name is ignored; the header is stored under the long one.
void sip_packet::add_header(const str& name, const str&, const str& value)
{
    headers.push_back(sip_header{name, value});
}

void sip_packet::add_header(const str& name, const std::vector<str>& values)
{
    for (const str& v : values)
        headers.push_back(sip_header{name, v});
}

// Drops every match and keeps the order of the rest. The vector is rebuilt from copies, so
// references and iterators into headers are invalid afterwards.
void sip_packet::remove_header(const str& name, const str& compact)
{
    std::vector<sip_header> kept;
    kept.reserve(headers.size());
    for (sip_header& h : headers)
        if (!header_matches(h.name, name, compact))
            kept.push_back(h);
    headers.swap(kept);
}

void sip_packet::set_header(const str& name, const str& value)
{
    // With no compact name given, a header stored under its compact form stays beside the new one.
    // The arguments must not refer to strings inside headers, since those are gone before
    // add_header reads them. The new header goes to the end.
    remove_header(name, str::null);
    add_header(name, value);
}

void sip_packet::set_header(const str& name, const str& compact, const str& value)
{
    remove_header(name, compact);
    add_header(name, value);
}

// An empty values list makes this a plain removal.
void sip_packet::set_header(const str& name, const str& compact, const std::vector<str>& values)
{
    remove_header(name, compact);
    add_header(name, values);
}

static bool is_name(const str& name, const str& long_name, const str& compact)
{
    return header_matches(name, long_name, compact);
}

str sip_packet::get_header_text(const str& name) const
{
    if (is_name(name, c_from, c_f))
        return from.print();
    if (is_name(name, c_to, c_t))
        return to.print();
    if (is_name(name, c_call_id, c_i))
        return call_id;
    // A cseq of 5 with method INVITE gives "5 INVITE".
    if (is_name(name, c_cseq, str::null))
        return str::format("%u %s", cseq, cseq_method);
    if (is_name(name, c_content_type, c_c))
        return content_type;
    if (is_name(name, c_expires, str::null))
        return expires;
    if (is_name(name, c_max_forwards, str::null))
        return str::format("%d", max_forwards);
    // Content-Length has no stored value, and the others may hold several entries, which
    // get_header_list returns.
    if (is_name(name, c_content_length, c_l) || is_name(name, c_contact, c_m) || is_name(name, c_route, str::null) ||
        is_name(name, c_record_route, str::null) || is_name(name, c_via, c_v))
        return str();
    // Only the spelling asked for is matched here, so a header stored under its compact name is
    // not found by its long one.
    return get_header(name, str::null);
}

static void append_uri_texts(std::vector<str>& out, const std::vector<name_addr>& list)
{
    // Takes the URI text alone, not the full print() form of the entry.
    for (const name_addr& n : list)
        out.push_back(n.uri().get_text());
}

std::vector<str> sip_packet::get_header_list(const str& name) const
{
    std::vector<str> out;
    if (is_name(name, c_from, c_f) || is_name(name, c_to, c_t) || is_name(name, c_call_id, c_i) ||
        is_name(name, c_cseq, str::null) || is_name(name, c_content_type, c_c) ||
        is_name(name, c_content_length, c_l) || is_name(name, c_expires, str::null) ||
        is_name(name, c_max_forwards, str::null)) {
        // Gives exactly one entry, even when the field is empty; for Content-Length that entry is
        // always empty.
        out.push_back(get_header_text(name));
    } else if (is_name(name, c_contact, c_m)) {
        append_uri_texts(out, contacts);
    } else if (is_name(name, c_route, str::null)) {
        append_uri_texts(out, routes);
    } else if (is_name(name, c_record_route, str::null)) {
        append_uri_texts(out, record_routes);
    } else if (is_name(name, c_path, str::null)) {
        append_uri_texts(out, paths);
    } else if (is_name(name, c_via, c_v)) {
        out = vias;
    } else if (is_name(name, c_authorization, str::null) || is_name(name, c_proxy_authorization, str::null)) {
        // Digest credentials have commas between their parameters, so splitting would tear one
        // value such as Digest username="a", realm="b" into two.
        out = get_header_values(name, str::null, false, ',');
    } else {
        out = get_header_values(name, str::null, true, ',');
    }
    return out;
}

bool sip_packet::operator==(const sip_packet& other) const
{
    if (is_request != other.is_request)
        return false;
    // Via and Route lists are compared by length alone, not by content.
    if (is_request)
        return request_uri == other.request_uri && vias.size() == other.vias.size() &&
               routes.size() == other.routes.size() && call_id == other.call_id && from.tag() == other.from.tag() &&
               to.tag() == other.to.tag() && cseq == other.cseq && cseq_method == other.cseq_method &&
               method == other.method;
    if (code != other.code || cseq != other.cseq || call_id != other.call_id || cseq_method != other.cseq_method ||
        vias.size() != other.vias.size())
        return false;
    // Without a Via there is no branch to compare, so such a response equals nothing, not even
    // itself. Past this check both front() calls below are valid, as the two lists have the same
    // length.
    if (vias.empty()) {
        if (log_enabled(1, 2))
            log_message(1, 2, "Message without via!", str::null);
        return false;
    }
    // RSeq numbers reliable provisional responses, so two 183s with RSeq 1 and 2 differ although
    // all else agrees. When neither has the header, the two empty texts match. The reason phrase
    // plays no part.
    return get_header_param(vias.front(), c_branch) == get_header_param(other.vias.front(), c_branch) &&
           from.tag() == other.from.tag() && to.tag() == other.to.tag() &&
           get_header(c_rseq, str::null) == other.get_header(c_rseq, str::null);
}
