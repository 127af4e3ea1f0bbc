// sip/name_addr.h -- values of From, To, Contact and the other headers that
// carry an optional display name, a URI and header parameters (tag and others).
// Owns:    nothing global.
// Lock:    none of its own; like sip_uri, an object is used under the big lock
//          of the half that owns it, and the const readers fill mutable caches.
// Runs on: any thread holding that lock.
//
// The text is split on first access and rebuilt on demand after a part was
// changed; print() always writes the canonical form used for headers we emit.
#pragma once

#include "runtime/str.h"
#include "sip/sip_uri.h"

// Letters, digits and -.!%*_+`'~ (RFC 3261 25.1 token).
bool is_token_char(char c);

// The display name as written in a header: as it stands unless force is set
// or it holds a double quote, a backslash or a "<"; then in double quotes with
// each double quote and backslash escaped by a backslash.
str quote_display_name(const str& text, bool force);

class name_addr {
public:
    name_addr();
    explicit name_addr(const str& text);
    explicit name_addr(const sip_uri& uri);

    // Replaces the whole value; the old parts go at the next access.
    void set(const str& text);
    void clear();
    // Back to the state of name_addr(), without assigning a new object.
    void reset();
    void parse() const;

    str display_name() const;
    // The tag in place (no new handle): valid until this object changes.
    const str& tag() const;
    // The URI itself. A change made through it is printed by print(), but by
    // get_text() only after a setter of this object marked it modified.
    sip_uri& uri();
    const sip_uri& uri() const;
    // Header parameters other than the tag, in text order (values unquoted).
    const uri_param_list& params() const;
    // The text was in name-addr form (quoted name or "<"), not a bare address.
    bool is_angle() const;
    // The display name was quoted in the text, so print() quotes it again.
    bool is_quoted() const;
    // True when the URI's text is empty.
    bool empty() const;

    void set_display_name(const str& value);
    void set_uri(const sip_uri& value);
    void set_tag(const str& value);
    // "tag" (any case) sets the tag; otherwise the first parameter of that name
    // gets the value, or the pair is appended. Marks the object modified.
    void set_param(const str& name, const str& value);
    // "tag" (any case) sets the tag; otherwise appended even when the name
    // exists. Does not mark the object modified (the parse uses it).
    void add_param(const str& name, str value);
    // Value of the first parameter of that name (ASCII case ignored); "tag" is
    // never found here. str::null when absent.
    str get_param(const str& name) const;
    // Empties the tag without marking the object modified: get_text() keeps
    // the old text until a setter runs, print() shows the change.
    void clear_tag();

    // The parameters as "name=value" items separated by single spaces.
    str params_text() const;
    // Canonical form: [display name ]<uri>[;tag=t][;name=value]..., values
    // quoted when they hold a non-token character.
    str print() const;
    // The text as given while nothing was changed, else rebuilt (bare form when
    // the text was bare, has no display name and the URI no parameters).
    str get_text() const;

private:
    void touch();

    mutable str text;
    mutable str display_name_;  // unquoted, escapes resolved
    mutable sip_uri uri_;
    mutable str tag_;
    mutable uri_param_list params_;
    mutable bool angle;
    mutable bool quoted;
    mutable bool needs_parse;
    mutable bool modified;
};
