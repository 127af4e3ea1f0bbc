// sip/sdp.cpp -- parsing and printing of session descriptions.
// Owns:    the media and role words of m_line and sdp, and the direction lines.
// Lock:    none; see media/sdp.h.
// Runs on: the threads of the server core, under srv_run_mutex.
#include "sip/sdp.h"

#include <cstring>
#include <string>

#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "runtime/text_tools.h"
#include "sip/sip_header_lines.h"

// Turns the text of a session description into session fields and a list of media entries, and
// prints such a description back as text. Parsing cuts the text into lines, looks up the session
// fields by letter, then walks the lines again to hand attributes to the session or to the media
// line they follow. Direction lines are kept apart from the other attributes, so the accessors can
// read or replace a direction without searching. The key lines stay among the attributes and are
// filtered only while printing.
#define SDP_CONSTANT __attribute__((init_priority(102)))

// The priority constructs these before namespace-scope objects without one, in other source files
// too, so a static constructor elsewhere can already use them.
SDP_CONSTANT const str m_line::m_audio("audio");
SDP_CONSTANT const str m_line::m_video("video");
SDP_CONSTANT const str m_line::m_image("image");
SDP_CONSTANT const str m_line::m_rtp_avp("RTP/AVP");
SDP_CONSTANT const str m_line::m_rtp_savp("RTP/SAVP");
SDP_CONSTANT const str m_line::m_udptl("udptl");
SDP_CONSTANT const str m_line::m_tcp("tcp");
SDP_CONSTANT const str m_line::m_t38("t38");
SDP_CONSTANT const str sdp::a_offer("offer");
SDP_CONSTANT const str sdp::a_answer("answer");

namespace {

SDP_CONSTANT const str a_recvonly("a=recvonly");
SDP_CONSTANT const str a_sendonly("a=sendonly");
SDP_CONSTANT const str a_inactive("a=inactive");
SDP_CONSTANT const str a_sendrecv("a=sendrecv");
SDP_CONSTANT const str a_crypto("a=crypto");
SDP_CONSTANT const str a_rtpmap("a=rtpmap:");

// The whole line has to match; "a=sendonly:x" stays an ordinary attribute.
bool is_direction_line(const str& line)
{
    return line == a_recvonly || line == a_sendrecv || line == a_inactive || line == a_sendonly;
}

bool starts_with(const str& text, const char* prefix)
{
    // The length is tested first, so memcmp does not read past the end of a short text.
    int n = (int)strlen(prefix);
    return text.length() >= n && memcmp(text.data(), prefix, (size_t)n) == 0;
}

// A line "a=crypto" or "a=crypto:...": an SDES key line.
bool is_crypto_line(const str& line)
{
    // The character after the word decides: "a=crypto:1" counts, "a=cryptox" does not.
    return starts_with(line, "a=crypto") && (line.length() == a_crypto.length() || line.at(a_crypto.length()) == ':');
}

// Each line of the text without its line break (LF, or CR LF), cut as
// str::get_line cuts them.
std::vector<str> lines_of(const str& text)
{
    std::vector<str> lines;
    lines.reserve(16);
    const char* p = text.data();
    int n = text.length();
    for (int at = 0; at < n;) {
        // The loop ends because each cut moves on to the start of the next line; an empty text
        // gives no lines at all.
        line_cut c = cut_line(p, n, at);
        lines.push_back(text.substr(at, c.text_end - at));
        at = c.next;
    }
    return lines;
}

// The value of the first line "<name>=..." (name without case), or null.
const str* first_line_named(const std::vector<str>& lines, char name)
{
    for (const str& line : lines) {
        char c = (char)line.at(0);
        // Setting bit 0x20 folds ASCII case: 'O' (0x4f) becomes 0x6f, which is 'o'.
        if (line.at(1) == '=' && (c | 0x20) == (name | 0x20))
            return &line;
    }
    return nullptr;
}

str value_of(const std::vector<str>& lines, char name)
{
    // A missing line and a line with an empty value both come back as an empty text.
    const str* line = first_line_named(lines, name);
    return line ? line->substr(2) : str();
}

// The value after "a=<name>" when the line is "a=<name>" or "a=<name>:<value>".
bool attribute_value_of(const str& line, const str& name, str& out_value)
{
    int n = name.length();
    // For name "ptime" n is 5: "a=ptime:20" has its colon at index 7 and its value from index 8,
    // while "a=ptimes:20" fails at index 7. out_value is left alone when the answer is false.
    if (line.length() < 2 + n || !starts_with(line, "a=") || memcmp(line.data() + 2, name.data(), (size_t)n) != 0)
        return false;
    if (line.length() == 2 + n) {
        out_value = str();
        return true;
    }
    if (line.at(2 + n) != ':')
        return false;
    out_value = line.substr(3 + n);
    return true;
}

// Index of the "a=rtpmap:" line of that payload number, or -1.
int rtpmap_index(const std::vector<str>& attributes, int payload)
{
    for (size_t i = 0; i < attributes.size(); i++) {
        const str& line = attributes[i];
        // "a=rtpmap:101 telephone-event/8000" is cut to "101 telephone-event/8000", whose first
        // field is compared as a number. The first match wins.
        if (starts_with(line, "a=rtpmap:") && line.substr(a_rtpmap.length()).field(0, ' ').to_int() == payload)
            return (int)i;
    }
    return -1;
}

void add(std::string& out, const str& text)
{
    // The length is passed along, so the bytes need no terminating zero.
    out.append(text.data(), (size_t)text.length());
}

void append_line(std::string& out, const str& line)
{
    add(out, line);
    out.append("\r\n");
}

void append_attributes(std::string& out, const std::vector<str>& lines, bool with_crypto)
{
    for (const str& line : lines)
        if (with_crypto || !is_crypto_line(line))
            append_line(out, line);
}

} // namespace

// An attribute without a value adds an empty entry, so the size of the result counts such lines
// too.
std::vector<str> m_line::attribute_values(const str& name) const
{
    std::vector<str> values;
    str value;
    for (const str& line : attributes)
        if (attribute_value_of(line, name, value))
            values.push_back(value);
    return values;
}

// The first match wins. An empty result means either no such attribute or one without a value.
str m_line::attribute(const str& name) const
{
    str value;
    for (const str& line : attributes)
        if (attribute_value_of(line, name, value))
            return value;
    return str();
}

str m_line::ptime() const
{
    return attribute(c_ptime);
}

str m_line::rtpmap(int payload) const
{
    int i = rtpmap_index(attributes, payload);
    // The payload number stays in the result: "a=rtpmap:0 PCMU/8000" gives "0 PCMU/8000".
    return i < 0 ? str() : attributes[(size_t)i].substr(a_rtpmap.length());
}

// Takes out the first matching line only, and leaves the payload number in formats.
void m_line::remove_rtpmap(int payload)
{
    int i = rtpmap_index(attributes, payload);
    if (i >= 0)
        attributes.erase(attributes.begin() + i);
}

sdp::sdp()
{
    reset();
}

sdp::sdp(const str& text)
{
    // No reset is needed before this, since parse sets every field that reset sets.
    parse(text);
}

// Field by field: a new description is made for every call leg and every
// cleared one, and going through parse of an empty text cost a whole parse.
void sdp::reset()
{
    role.clear();
    user = "-";
    session_id = str(random_int(), 1);
    session_version = session_id;
    origin_address.clear();
    timing = "0 0";
    session_name = "-";
    bandwidth.clear();
    connection_address.clear();
    attributes.clear();
    media.clear();
}

void sdp::parse(const str& text)
{
    // Nothing in the text tells offer from answer, so the role is left empty, as after reset.
    role.clear();
    attributes.clear();
    media.clear();
    std::vector<str> lines = lines_of(text);

    str origin = value_of(lines, 'o');
    user = origin.field(0, ' ');
    session_id = origin.field(1, ' ');
    session_version = origin.field(2, ' ');
    origin_address = origin.field(5, ' ');
    session_name = value_of(lines, 's');
    timing = value_of(lines, 't');
    bandwidth = value_of(lines, 'b');
    // The search covers the whole text, so a c= line below a media line serves when the session
    // has none.
    connection_address = value_of(lines, 'c').field(2, ' ');

    str session_direction;
    m_line* current = nullptr;
    for (const str& line : lines) {
        if (starts_with(line, "m=")) {
            str v = line.substr(2);
            media.push_back(m_line());
            // push_back may move the entries, so the pointer is taken anew after each one and is
            // not used across the next.
            current = &media.back();
            current->media = v.field(0, ' ');
            current->port = v.field(1, ' ');
            current->profile = v.field(2, ' ');
            // "m=audio 4000 RTP/AVP 0 8" has its formats from field 3 on, here 0 and 8.
            for (const str& format : split_to_list(v.fields_from(3, str::lws), ' '))
                current->formats.push_back(format);
            if (media.size() == 1)
                current->direction = session_direction;
        } else if (current) {
            // Other lines below a media line, c= and b= among them, are kept with its attributes,
            // so print puts them back under the same m= line. A line without '=' in second place
            // is dropped.
            if (line.at(1) != '=')
                continue;
            if (is_direction_line(line))
                current->direction = line;
            else
                current->attributes.push_back(line);
        } else if (starts_with(line, "a=")) {
            // Before the first media line only a= lines matter here; the session fields were read
            // above.
            if (is_direction_line(line))
                session_direction = line;
            else
                attributes.push_back(line);
        }
    }
}

str sdp::print(bool with_crypto) const
{
    // Built in one byte buffer, made a str once (see name_addr::print).
    std::string out;
    out.reserve(512);
    out.append("v=0\r\n");
    out.append("o=");
    add(out, user);
    out.push_back(' ');
    add(out, session_id);
    out.push_back(' ');
    add(out, session_version);
    out.append(" IN {x-pre-ipv} ");
    append_line(out, origin_address);
    out.append("s=");
    append_line(out, session_name);
    out.append("c=IN {x-pre-ipv} ");
    append_line(out, connection_address);
    if (!bandwidth.empty()) {
        out.append("b=");
        append_line(out, bandwidth);
    }
    out.append("t=");
    append_line(out, timing);
    // Session attributes have to come before the first m= line, or a reader would take them as
    // belonging to that media.
    append_attributes(out, attributes, with_crypto);
    for (const m_line& m : media) {
        out.append("m=");
        add(out, m.media);
        out.push_back(' ');
        add(out, m.port);
        out.push_back(' ');
        add(out, m.profile);
        // An m= line needs at least one format, so 0 stands in. Parsing the printed text then
        // yields a format, and lacks_media changes from true to false.
        if (m.formats.empty())
            out.append(" 0");
        for (const str& format : m.formats) {
            out.push_back(' ');
            add(out, format);
        }
        out.append("\r\n");
        append_attributes(out, m.attributes, with_crypto);
    }
    return str(out.data(), (int)out.size());
}

str sdp::direction() const
{
    // The first audio line decides, with its "a=" cut off; without an audio line the default word
    // is returned.
    for (const m_line& m : media)
        if (m.media == m_line::m_audio)
            return m.direction.substr(2);
    return c_sendrecv;
}

void sdp::set_direction(const str& word)
{
    str line = c_aprefix;
    line.append(word);
    // Changes every audio line, while direction reads only the first; other media keep theirs.
    for (m_line& m : media)
        if (m.media == m_line::m_audio)
            m.direction = line;
}

bool sdp::lacks_media() const
{
    // Only the first media line is looked at, so formats on a later one do not count.
    return media.empty() || media.front().formats.empty();
}

str sdp::media_port(const str& media_word) const
{
    // The port is returned as the text from the m= line, taken from the first entry of that kind.
    for (const m_line& m : media)
        if (m.media == media_word)
            return m.port;
    return str();
}

bool is_attribute_line(const str& text)
{
    // Three characters are the least: a bare "a=" has no body and is refused.
    return text.length() >= 3 && starts_with(text, "a=");
}

str attribute_body(const str& text)
{
    // Cuts two characters without looking at them, so the text should have passed
    // is_attribute_line.
    return text.substr(2);
}
