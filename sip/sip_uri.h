// sip/sip_uri.h -- URIs as values: the text as given, split into parts on the
// first read of a part and rebuilt (percent-escaped) after a part was changed.
// Owns:    nothing global but the byte classes and placeholder_prefix below,
//          built at compile time or before ordinary static objects.
// Lock:    none of its own. A sip_uri belongs to one half of the process and is
//          used under that half's big lock (srv_run_mutex or ctrl_run_mutex);
//          even the const readers write (the lazy parse and the rebuild fill
//          the mutable fields), so two threads never use one object at once.
// Runs on: any thread holding that lock.
//
// Any scheme is split by the same rules ("sip", "sips", "tel", others), and a
// text without a scheme is taken as host[:port] or user@host. Parsing never
// fails: malformed text gives whatever parts the rules give.
#pragma once

#include <vector>

#include "runtime/quoting.h"
#include "runtime/str.h"

// One URI parameter or header; both percent-decoded, value empty without "=".
struct uri_param {
    str name;
    str value;
};
typedef std::vector<uri_param> uri_param_list;

// The first pair of that name (ASCII case ignored), or nullptr.
const uri_param* uri_param_find(const uri_param_list& list, const str& name);
// The first pair of that name gets the value, or the pair is appended.
void uri_param_set(uri_param_list& list, const str& name, const str& value);

// Bytes printed unescaped in user and password, in parameter names and values,
// and in header names and values (RFC 3261 25.1, narrowed to what we emit).
extern const charset uri_user_chars;
extern const charset uri_param_chars;
extern const charset uri_header_chars;

// "{x-pre-": the start of every address placeholder ("{x-pre-adr}", ...). A
// placeholder is printed as it stands wherever it appears in an escaped part.
extern const str placeholder_prefix;

// Percent-decoding in place: "%" and the next two bytes become one byte (a
// non-hex digit counts as 0, so "%zz" is a zero byte); a "%" with fewer than
// two bytes after it stays.
void uri_unescape(str& text);
// The text with every byte outside cls as "%" and two upper-case hex digits,
// address placeholders kept whole.
str uri_escape(const str& text, const charset& cls);

class sip_uri {
public:
    // Empty URI whose (empty) text is built on demand.
    sip_uri();
    // The text is kept and split only when a part is first read.
    explicit sip_uri(const str& text);
    sip_uri(const str& scheme, const str& user, const str& host, const str& port);

    // Replaces the whole URI; the old parts go at the next parse.
    void set(const str& text);
    // Every part and both lists emptied; the text is empty.
    void clear();
    // Back to the state of sip_uri(), without assigning a new object (each
    // str assignment takes the allocator lock, clearing an empty one does not).
    void reset();
    void ensure_parsed() const;

    // The text as given while nothing was changed (untrimmed when never parsed),
    // otherwise rebuilt from the parts and kept.
    str get_text() const;
    bool is_empty() const;

    str scheme() const;
    str user() const;
    str password() const;
    str host() const;           // lower-cased (ASCII A-Z only)
    str port() const;           // decimal text, empty when absent
    const uri_param_list& params() const;
    const uri_param_list& headers() const;

    // Setters take the value as it is (no check, no case change).
    void set_scheme(const str& value);
    void set_user(const str& value);
    void set_host(const str& value);
    void set_port(const str& value);
    // The first entry of that name (ASCII case ignored) gets the value, or the
    // pair is appended.
    void set_param(const str& name, const str& value);
    void set_header(const str& name, const str& value);

    // Value of the first entry of that name (ASCII case ignored); str::null
    // when absent. has_param is true for a parameter without value too.
    str get_param(const str& name) const;
    bool has_param(const str& name) const;
    str get_header(const str& name) const;

    // RFC 3261 19.1.4 in the form the router and the message comparison use:
    // scheme, user, password and port exact, host without case, the same number
    // of headers with equal values, and parameters equal where both have them,
    // while user, ttl, method and maddr must not be on one side only.
    bool operator==(const sip_uri& other) const;
    bool operator!=(const sip_uri& other) const { return !(*this == other); }

private:
    void parse() const;
    void clear_parts() const;   // parts, lists and flags; text untouched
    void touch();

    mutable str text;
    mutable bool needs_parse;   // text not yet split; the parts are stale
    mutable bool modified;      // a part changed after text was built; text is stale
    mutable str scheme_;
    mutable str user_;
    mutable str password_;
    mutable str host_;          // as written; IPv6 keeps its brackets
    mutable str port_;
    mutable uri_param_list params_;
    mutable uri_param_list headers_;
};
