// sip/sip_uri.cpp -- parse, rebuild, escaping and comparison of sip_uri.
// Owns:    the byte classes and placeholder_prefix.
// Lock:    none; see sip/sip_uri.h.
// Runs on: any thread holding the big lock of the object's half.
#include "sip/sip_uri.h"

#include <cstring>

// Holds a URI both as text and as parts, and converts between them only when needed. New text is
// stored as it comes; the first access to a part parses it, and a setter marks the parts as newer,
// so that the next get_text rebuilds the text. The two flags are never set together: touch parses
// before it marks, and set drops earlier changes. Const readers may write these cached members
// too, so concurrent reads of one object also need the lock. Parsing takes percent escapes off,
// printing puts them back.
#define URI_ALNUM "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
#define URI_MARK "-_.!~*'()"

// None of the three classes holds "%" or "{", so uri_escape stops at both: a percent sign in a
// decoded part prints as "%25", and a brace gets the placeholder test.
const charset uri_user_chars(URI_ALNUM URI_MARK "&=+$,;?/");
const charset uri_param_chars(URI_ALNUM URI_MARK "[]/:&+$");
const charset uri_header_chars(URI_ALNUM URI_MARK "[]/?:+$");

// Priority 102 constructs this before globals that have no priority, in whichever file they stand,
// so their constructors can already use it.
__attribute__((init_priority(102))) const str placeholder_prefix("{x-pre-");

namespace {

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Index of the first byte of s that is not a letter; s.length() when none.
int first_non_letter(const char* p, int n)
{
    int i = 0;
    while (i < n && is_letter(p[i]))
        i++;
    return i;
}

// The slice of text as a part: percent-decoded when it holds a "%".
str decoded(const str& text)
{
    str s = text;
    if (s.contains('%'))
        uri_unescape(s);
    return s;
}

void add_pair(uri_param_list& list, const str& name, const str& value)
{
    // A pair without a name is dropped, so the empty piece in ";;lr" leaves no entry. Decoding
    // comes after the cutting, so an escaped separator stays part of its value.
    if (!name.empty())
        list.push_back(uri_param{decoded(name), decoded(value)});
}

// True when, after a colon, the text up to its first ";"
// (leading ";" skipped) is a plain number: then "name:number" is host and port.
bool port_follows(const str& rest)
{
    // For "pbx:5060;lr" the tested piece is "5060", so "pbx" is a host; for "sip:pbx" it is "pbx",
    // so "sip" is a scheme. A bare number counts as a port: "sip:100" reads as host "sip" and port
    // 100.
    const char* p = rest.data();
    int n = rest.length(), i = 0;
    while (i < n && p[i] == ';')
        i++;
    int j = i;
    while (j < n && p[j] != ';')
        j++;
    return rest.substr(i, j - i).is_number();
}

// User and password of U (scheme already taken off); "%xx" never splits.
void split_userinfo(const str& u, str& out_user, str& out_password)
{
    const char* p = u.data();
    int n = u.length();
    for (int i = 0; i < n; i++) {
        if (p[i] == '%') {
            // Together with the loop's own step this passes the whole escape: "a%3Ab:c" splits at
            // index 5, into user "a:b" and password "c".
            i += 2;
            continue;
        }
        if (p[i] == ':') {
            out_user = decoded(u.substr(0, i));
            out_password = decoded(u.substr(i + 1));
            return;
        }
    }
    out_user = decoded(u);
}

// Parameters (";name=value") and headers ("?name=value&...") of the text after
// host and port, from offset i of p[0..n).
void parse_tail(const str& r, int i, uri_param_list& params, uri_param_list& headers)
{
    const char* p = r.data();
    int n = r.length();
    while (i < n && p[i] == ';') {
        i++;
        int name_start = i;
        while (i < n && p[i] != '=' && p[i] != ';' && p[i] != '?')
            i++;
        str name = r.substr(name_start, i - name_start);
        str value;
        if (i < n && p[i] == '=') {
            int value_start = ++i;
            // A further "=" belongs to the value: ";a=b=c" gives name "a" and value "b=c".
            while (i < n && p[i] != ';' && p[i] != '?')
                i++;
            value = r.substr(value_start, i - value_start);
        }
        add_pair(params, name, value);
    }
    // Past the "?" only "&" ends a pair; a ";" there is an ordinary byte.
    if (i >= n || p[i] != '?')
        return;
    i++;
    while (i < n) {
        int name_start = i;
        while (i < n && p[i] != '=' && p[i] != '&')
            i++;
        str name = r.substr(name_start, i - name_start);
        str value;
        if (i < n && p[i] == '=') {
            int value_start = ++i;
            while (i < n && p[i] != '&')
                i++;
            value = r.substr(value_start, i - value_start);
        }
        if (i < n)
            i++;    // the "&" that ended the name or the value
        add_pair(headers, name, value);
    }
}

const char upper_hex[] = "0123456789ABCDEF";

// Length of the placeholder starting at p[i], "}" included; 0 when none starts there.
int placeholder_length(const char* p, int i, int n)
{
    int k = placeholder_prefix.length();
    // The length test comes first, so that memcmp reads nothing beyond n.
    if (n - i < k || memcmp(p + i, placeholder_prefix.data(), (size_t)k) != 0)
        return 0;
    for (int j = i + k; j < n; j++)
        if (p[j] == '}')
            return j + 1 - i;
    return 1;   // no "}": only the "{" stays as it is
}

void append_pairs(str& out, const uri_param_list& list, char first, char next, const charset& cls)
{
    char sep = first;
    for (const uri_param& p : list) {
        out.append(sep);
        out.append(uri_escape(p.name, cls));
        // An empty value prints without "=", so a parsed ";lr=" comes back as ";lr".
        if (!p.value.empty()) {
            out.append('=');
            out.append(uri_escape(p.value, cls));
        }
        sep = next;
    }
}

bool is_strict_param(const str& name)
{
    return name.equals_nocase("user") || name.equals_nocase("ttl") || name.equals_nocase("method") ||
           name.equals_nocase("maddr");
}

// Every parameter of a matches b's where b has it; those only on a's side may
// not be one of the parameters that change what the URI reaches.
bool params_match(const uri_param_list& a, const uri_param_list& b)
{
    // One direction only, so the caller runs it both ways. A "transport" on one side alone still
    // matches, while a "user" on one side alone does not; a parameter on both sides must have
    // equal values.
    for (const uri_param& p : a) {
        const uri_param* q = uri_param_find(b, p.name);
        if (q ? q->value != p.value : is_strict_param(p.name))
            return false;
    }
    return true;
}

} // namespace

const uri_param* uri_param_find(const uri_param_list& list, const str& name)
{
    // The first of several entries with the same name wins. The pointer leads into the list and is
    // good only until the list changes.
    for (const uri_param& p : list)
        if (p.name.equals_nocase(name))
            return &p;
    return nullptr;
}

void uri_param_set(uri_param_list& list, const str& name, const str& value)
{
    for (uri_param& p : list)
        if (p.name.equals_nocase(name)) {
            // Only the first match is changed; it keeps its place and the spelling of its name.
            p.value = value;
            return;
        }
    list.push_back(uri_param{name, value});
}

void uri_unescape(str& text)
{
    const char* p = text.data();
    int n = text.length();
    // Decoding never lengthens the text, so n bytes are enough.
    str out(nullptr, n);
    char* o = out.buffer();
    int k = 0;
    for (int i = 0; i < n; i++) {
        // Both digits must be there: in "a%4" i is 1 and n is 3, so the "%" is copied as it
        // stands.
        if (p[i] == '%' && i + 2 < n) {
            o[k++] = (char)hex_digit_value(p[i + 1], p[i + 2]);
            i += 2;
        } else {
            o[k++] = p[i];
        }
    }
    text = out.left(k);
}

str uri_escape(const str& text, const charset& cls)
{
    const char* p = text.data();
    int n = text.length();
    int i = 0;
    while (i < n && char_class_contains(cls, (u8)p[i]))
        i++;
    if (i == n)
        return text;
    str out(p, i);
    while (i < n) {
        u8 c = (u8)p[i];
        // A whole placeholder is copied unescaped, because the printer finds it later by its
        // literal "{" in the text.
        int keep = c == '{' ? placeholder_length(p, i, n) : 0;
        if (keep > 0) {
            out.append(p + i, keep);
            i += keep;
            continue;
        }
        if (char_class_contains(cls, c)) {
            out.append((char)c);
        } else {
            // The byte must be unsigned for these indexes: 0xE9 gives 14 and 9, hence "%E9", where
            // a negative char would index before the table.
            char esc[3] = {'%', upper_hex[c >> 4], upper_hex[c & 15]};
            out.append(esc, 3);
        }
        i++;
    }
    return out;
}

sip_uri::sip_uri() : needs_parse(false), modified(true) {}

sip_uri::sip_uri(const str& t) : text(t), needs_parse(true), modified(false) {}

sip_uri::sip_uri(const str& scheme, const str& user, const str& host, const str& port) : sip_uri()
{
    // The delegated constructor leaves nothing to parse, so these setters just fill the parts.
    set_scheme(scheme);
    set_user(user);
    set_host(host);
    set_port(port);
}

void sip_uri::set(const str& t)
{
    text = t;
    needs_parse = true;
    modified = false;
}

void sip_uri::clear()
{
    text.clear();
    clear_parts();
}

void sip_uri::reset()
{
    clear();
    // Emptying a list may keep its storage; swapping it with a temporary hands that storage over
    // to be freed.
    uri_param_list().swap(params_);
    uri_param_list().swap(headers_);
    modified = true;
}

// Leaves text alone: parse calls this and then stores the trimmed text itself. Clearing
// needs_parse here also marks the parse as done.
void sip_uri::clear_parts() const
{
    scheme_.clear();
    user_.clear();
    password_.clear();
    host_.clear();
    port_.clear();
    params_.clear();
    headers_.clear();
    needs_parse = false;
    modified = false;
}

void sip_uri::ensure_parsed() const
{
    if (needs_parse)
        parse();
}

void sip_uri::parse() const
{
    str t = text.trim(str::lws);
    clear_parts();
    text = t;

    const char* at_byte = t.empty() ? nullptr : (const char*)memchr(t.data(), '@', (size_t)t.length());
    int at = at_byte ? (int)(at_byte - t.data()) : -1;
    str u = at < 0 ? str() : t.substr(0, at);
    str r = at < 0 ? t : t.substr(at + 1);

    // Without an "@" a colon may end a scheme or precede a port, so port_follows decides.
    if (at < 0) {
        int k = first_non_letter(r.data(), r.length());
        if (k < r.length() && r.data()[k] == ':' && !port_follows(r.substr(k + 1))) {
            scheme_ = r.substr(0, k);
            r = r.substr(k + 1);
        }
    } else {
        int k = first_non_letter(u.data(), u.length());
        if (k < u.length() && u.data()[k] == ':') {
            // Before an "@" letters followed by a colon are taken as the scheme, without a port
            // test: "alice:secret@pbx" gives scheme "alice" and user "secret".
            scheme_ = u.substr(0, k);
            u = u.substr(k + 1);
        }
        split_userinfo(u, user_, password_);
    }

    const char* p = r.data();
    int n = r.length(), i = 0;
    // Colons inside brackets belong to an IPv6 address: "[2001:db8::1]:5060" gives host
    // "[2001:db8::1]", brackets included, and port "5060".
    bool bracket = false;
    for (; i < n; i++) {
        char c = p[i];
        if (c == '[')
            bracket = true;
        else if (c == ']')
            bracket = false;
        else if (!bracket && (c == ';' || c == '?' || c == ':'))
            break;
    }
    host_ = r.substr(0, i);
    if (i < n && p[i] == ':') {
        int from = ++i;
        while (i < n && is_digit(p[i]))
            i++;
        port_ = r.substr(from, i - from);
    }
    parse_tail(r, i, params_, headers_);
}

str sip_uri::get_text() const
{
    // Text that no setter has touched goes back without a rebuild, so its escapes and letter case
    // stay as they came.
    if (!modified)
        return text;
    str out;
    if (!scheme_.empty()) {
        out.append(scheme_);
        out.append(':');
    }
    // A password is written only along with a user.
    if (!user_.empty()) {
        out.append(uri_escape(user_, uri_user_chars));
        if (!password_.empty()) {
            out.append(':');
            out.append(uri_escape(password_, uri_user_chars));
        }
        out.append('@');
    }
    // Parameters and headers hang on the host: without one they are left out of the text. Host and
    // port are written unescaped.
    if (!host_.empty()) {
        out.append(host_);
        if (!port_.empty()) {
            out.append(':');
            out.append(port_);
        }
        append_pairs(out, params_, ';', ';', uri_param_chars);
        append_pairs(out, headers_, '?', '&', uri_header_chars);
    }
    // The parts stay valid beside the new text, so needs_parse remains false.
    text = out;
    modified = false;
    return text;
}

bool sip_uri::is_empty() const
{
    return get_text().empty();
}

str sip_uri::scheme() const
{
    ensure_parsed();
    return scheme_;
}

str sip_uri::user() const
{
    ensure_parsed();
    return user_;
}

str sip_uri::password() const
{
    ensure_parsed();
    return password_;
}

str sip_uri::host() const
{
    ensure_parsed();
    // Only the returned copy is lowered; get_text still prints the host as it was given.
    return host_.to_lower();
}

str sip_uri::port() const
{
    ensure_parsed();
    return port_;
}

const uri_param_list& sip_uri::params() const
{
    ensure_parsed();
    return params_;
}

const uri_param_list& sip_uri::headers() const
{
    ensure_parsed();
    return headers_;
}

void sip_uri::touch()
{
    // Parsing must come first: it clears modified, and a later parse would overwrite the part the
    // setter is about to store.
    ensure_parsed();
    modified = true;
}

void sip_uri::set_scheme(const str& value)
{
    touch();
    scheme_ = value;
}

void sip_uri::set_user(const str& value)
{
    touch();
    user_ = value;
}

void sip_uri::set_host(const str& value)
{
    touch();
    host_ = value;
}

void sip_uri::set_port(const str& value)
{
    touch();
    port_ = value;
}

void sip_uri::set_param(const str& name, const str& value)
{
    touch();
    uri_param_set(params_, name, value);
}

void sip_uri::set_header(const str& name, const str& value)
{
    touch();
    uri_param_set(headers_, name, value);
}

str sip_uri::get_param(const str& name) const
{
    ensure_parsed();
    const uri_param* p = uri_param_find(params_, name);
    // A parameter without a value and a missing one both give an empty result here; has_param
    // tells them apart.
    return p ? p->value : str::null;
}

bool sip_uri::has_param(const str& name) const
{
    ensure_parsed();
    return uri_param_find(params_, name) != nullptr;
}

str sip_uri::get_header(const str& name) const
{
    ensure_parsed();
    const uri_param* p = uri_param_find(headers_, name);
    return p ? p->value : str::null;
}

bool sip_uri::operator==(const sip_uri& other) const
{
    ensure_parsed();
    other.ensure_parsed();
    if (scheme_ != other.scheme_ || user_ != other.user_ || password_ != other.password_ ||
        port_ != other.port_ || !host_.equals_nocase(other.host_))
        return false;
    // Headers are stricter than parameters: with the counts equal, each one here is then looked up
    // by name on the other side, in whatever order it stands there.
    if (headers_.size() != other.headers_.size())
        return false;
    if (!params_match(params_, other.params_) || !params_match(other.params_, params_))
        return false;
    for (const uri_param& h : headers_) {
        const uri_param* q = uri_param_find(other.headers_, h.name);
        if ((q ? q->value : str::null) != h.value)
            return false;
    }
    return true;
}
