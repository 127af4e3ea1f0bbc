// sip/name_addr.cpp -- split, parameter reading, printing and rebuild of name_addr.
// Owns:    nothing global.
// Lock:    none; see sip/name_addr.h.
// Runs on: any thread holding the big lock of the object's half.
#include "sip/name_addr.h"

#include <string>

#include "runtime/quoting.h"

namespace {

bool is_lws(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Narrows [from, to) of p past blanks and line ends at both ends (as
// str::trim(str::lws) does).
void trim_range(const char* p, int& from, int& to)
{
    while (from < to && is_lws(p[from]))
        from++;
    while (to > from && is_lws(p[to - 1]))
        to--;
}

// The first c in [from, to) of p, or -1.
int find_in(const char* p, int from, int to, char c)
{
    for (int i = from; i < to; i++)
        if (p[i] == c)
            return i;
    return -1;
}

// The slice [from, to) of text, trimmed.
str trimmed_slice(const str& text, const char* p, int from, int to)
{
    trim_range(p, from, to);
    return text.substr(from, to - from);
}

// The parameters [from, to) of text, trimmed, past a leading ";" (trimmed again).
str param_slice(const str& text, const char* p, int from, int to)
{
    trim_range(p, from, to);
    if (from < to && p[from] == ';') {
        from++;
        trim_range(p, from, to);
    }
    return text.substr(from, to - from);
}

struct split_result {
    str display_name;
    bool quoted = false;
    str uri_text;
    str param_text;
    bool angle = false;
};

// Display name, URI text and parameter text of a header value. The parts are
// found by offsets; only the results are slices of the text.
split_result split_value(const str& text)
{
    split_result r;
    const char* p = text.data();
    int b = 0, e = text.length();
    trim_range(p, b, e);
    r.quoted = b < e && p[b] == '"';
    if (r.quoted) {
        int i = b + 1;
        str name;
        for (; i < e && p[i] != '"'; i++) {
            if (p[i] == '\\' && ++i >= e)
                break;
            name.append(p[i]);
        }
        r.display_name = std::move(name);
        if (i < e) {
            b = i + 1;
            trim_range(p, b, e);
        }
        r.angle = true;
    } else if (int lt = find_in(p, b, e, '<'); lt >= 0) {
        r.display_name = trimmed_slice(text, p, b, lt);
        b = lt;
        r.angle = true;
    }
    trim_range(p, b, e);
    if (b < e && p[b] == '<') {
        int gt = find_in(p, b + 1, e, '>');
        if (gt < 0) {
            r.uri_text = text.substr(b + 1, e - b - 1);
        } else {
            r.uri_text = trimmed_slice(text, p, b + 1, gt);
            r.param_text = param_slice(text, p, gt + 1, e);
        }
        return r;
    }
    int semi = find_in(p, b + 1, e, ';');
    if (semi < 0) {
        r.uri_text = text.substr(b, e - b);
    } else {
        r.uri_text = trimmed_slice(text, p, b, semi);
        r.param_text = param_slice(text, p, semi + 1, e);
    }
    return r;
}

// States of the header parameter reader.
enum param_state {
    before_name,
    in_name,
    after_name,
    after_equals,
    in_token_value,
    in_quoted_value,
    in_escape,
    after_value,
};

// Reads ";"-separated name[=value] pairs; each completed pair goes to add.
template <typename add_t>
void read_params(const str& s, add_t add)
{
    const char* p = s.data();
    int n = s.length();
    param_state state = before_name;
    int name_start = 0, value_start = 0;
    str name, value;
    for (int i = 0; i < n; i++) {
        char c = p[i];
        switch (state) {
        case before_name:
            if (is_token_char(c)) {
                name_start = i;
                state = in_name;
            }
            break;
        case in_name:
            if (is_token_char(c))
                break;
            name = s.substr(name_start, i - name_start);
            // The byte that ends a name is read again as the first byte after
            // it, so ";lr;x=1" gives lr without value rather than lr=1.
            if (c == ';') {
                add(name, str());
                state = before_name;
            } else {
                state = c == '=' ? after_equals : after_name;
            }
            break;
        case after_name:
            if (c == '=') {
                state = after_equals;
            } else if (c == ';') {
                add(name, str());
                state = before_name;
            }
            break;
        case after_equals:
            if (is_lws(c))
                break;
            if (c == '"') {
                value.clear();
                value_start = i;
                state = in_quoted_value;
            } else {
                value_start = i;
                state = in_token_value;
            }
            break;
        case in_token_value:
            if (is_token_char(c))
                break;
            add(name, s.substr(value_start, i - value_start));
            state = c == ';' ? before_name : after_value;
            break;
        case in_quoted_value:
            if (c == '"') {
                add(name, value);
                state = after_value;
            } else if (c == '\\') {
                state = in_escape;
            } else {
                value.append(c);
            }
            break;
        case in_escape:
            value.append(c);
            state = in_quoted_value;
            break;
        case after_value:
            if (c == ';')
                state = before_name;
            break;
        }
    }
    switch (state) {
    case in_name:
        add(s.substr(name_start), str());
        break;
    case after_name:
    case after_equals:
        add(name, str());
        break;
    case in_escape:
        add(name, value);
        break;
    case in_token_value:
    case in_quoted_value:
        // An unclosed quote keeps the text from the quote on, quote included.
        add(name, s.substr(value_start));
        break;
    default:
        break;
    }
}

// Appending to the str of a stored text or to the byte buffer print() fills.
void add(str& out, const str& s) { out.append(s); }
void add(str& out, const char* s) { out.append(s); }
void add(str& out, char c) { out.append(c); }
void add(std::string& out, const str& s) { out.append(s.data(), (size_t)s.length()); }
void add(std::string& out, const char* s) { out.append(s); }
void add(std::string& out, char c) { out.push_back(c); }

// ";tag=" and the tag when there is one, then ";name=value" for each parameter;
// with quote_when_needed a value holding a non-token byte is quoted.
template <typename text_t>
void append_tag_and_params(text_t& out, const str& tag, const uri_param_list& params, bool quote_when_needed)
{
    if (!tag.empty()) {
        add(out, ";tag=");
        add(out, tag);
    }
    for (const uri_param& p : params) {
        add(out, ';');
        add(out, p.name);
        add(out, '=');
        if (quote_when_needed && !is_token(p.value))
            add(out, p.value.quote());
        else
            add(out, p.value);
    }
}

} // namespace

bool is_token_char(char c)
{
    return char_class_contains(token_class, (u8)c);
}

str quote_display_name(const str& text, bool force)
{
    bool special = text.contains('"') || text.contains('\\');
    // An unquoted "<" would end the display name when the header is read back.
    if (!special && !force && !text.contains('<'))
        return text;
    str out("\"");
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++) {
        if (p[i] == '"' || p[i] == '\\')
            out.append('\\');
        out.append(p[i]);
    }
    out.append('"');
    return out;
}

name_addr::name_addr() : angle(true), quoted(true), needs_parse(false), modified(false) {}

name_addr::name_addr(const str& t) : name_addr()
{
    set(t);
}

name_addr::name_addr(const sip_uri& uri) : uri_(uri), angle(false), quoted(true), needs_parse(false), modified(true) {}

void name_addr::set(const str& t)
{
    text = t;
    needs_parse = true;
    modified = false;
    angle = false;
    quoted = true;
}

void name_addr::clear()
{
    text.clear();
    display_name_.clear();
    tag_.clear();
    uri_.clear();
    params_.clear();
    angle = false;
    quoted = true;
    needs_parse = false;
    modified = false;
}

void name_addr::parse() const
{
    if (!needs_parse)
        return;
    needs_parse = false;
    if (text.empty()) {
        const_cast<name_addr*>(this)->clear();
        return;
    }
    display_name_.clear();
    tag_.clear();
    params_.clear();
    split_result r = split_value(text);
    display_name_ = std::move(r.display_name);
    quoted = r.quoted;
    angle = r.angle;
    uri_.set(r.uri_text);
    // needs_parse is clear, so add_param does not parse again; the fields it
    // writes are mutable. A value sliced for the call moves into its field.
    name_addr* self = const_cast<name_addr*>(this);
    read_params(r.param_text, [self](const str& name, str value) { self->add_param(name, std::move(value)); });
}

str name_addr::display_name() const
{
    parse();
    return display_name_;
}

const str& name_addr::tag() const
{
    parse();
    return tag_;
}

sip_uri& name_addr::uri()
{
    parse();
    return uri_;
}

const sip_uri& name_addr::uri() const
{
    parse();
    return uri_;
}

const uri_param_list& name_addr::params() const
{
    parse();
    return params_;
}

bool name_addr::is_angle() const
{
    parse();
    return angle;
}

bool name_addr::is_quoted() const
{
    parse();
    return quoted;
}

bool name_addr::empty() const
{
    parse();
    return uri_.is_empty();
}

void name_addr::touch()
{
    parse();
    modified = true;
}

void name_addr::set_display_name(const str& value)
{
    touch();
    display_name_ = value;
}

void name_addr::set_uri(const sip_uri& value)
{
    touch();
    uri_ = value;
}

void name_addr::set_tag(const str& value)
{
    touch();
    tag_ = value;
}

void name_addr::set_param(const str& name, const str& value)
{
    touch();
    if (name.equals_nocase("tag")) {
        tag_ = value;
        return;
    }
    uri_param_set(params_, name, value);
}

void name_addr::add_param(const str& name, str value)
{
    parse();
    if (name.equals_nocase("tag"))
        tag_ = std::move(value);
    else
        params_.push_back(uri_param{name, std::move(value)});
}

str name_addr::get_param(const str& name) const
{
    parse();
    const uri_param* p = uri_param_find(params_, name);
    return p ? p->value : str::null;
}

void name_addr::reset()
{
    clear();
    uri_param_list().swap(params_);
    uri_.reset();
    angle = true;
}

void name_addr::clear_tag()
{
    // Parsed first: a later parse would otherwise bring the tag back.
    parse();
    tag_.clear();
}

str name_addr::params_text() const
{
    parse();
    str out;
    for (const uri_param& p : params_) {
        if (!out.empty())
            out.append(' ');
        out.append(p.name);
        out.append('=');
        out.append(p.value);
    }
    return out;
}

str name_addr::print() const
{
    parse();
    // Built in one byte buffer, made a str once: appends to a str move it to
    // a larger block each time it outgrows one.
    std::string out;
    out.reserve(128);
    if (!display_name_.empty()) {
        add(out, quote_display_name(display_name_, quoted));
        add(out, ' ');
    }
    add(out, '<');
    add(out, uri_.get_text());
    add(out, '>');
    append_tag_and_params(out, tag_, params_, true);
    return str(out.data(), (int)out.size());
}

str name_addr::get_text() const
{
    if (!modified)
        return text;
    if (angle || !display_name_.empty() || !uri_.params().empty()) {
        text = print();
    } else {
        str out = uri_.get_text();
        append_tag_and_params(out, tag_, params_, false);
        text = out;
    }
    modified = false;
    return text;
}
