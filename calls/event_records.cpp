// calls/event_records.cpp -- the field lists of the event records: one list
// per record, read by the decoder and by the log form alike.
#include "calls/event_records.h"

#include "corebus/bus_envelope.h"
#include "corebus/bus_reader.h"
#include "runtime/xml.h"

namespace {

// Turns the content of a core event into a typed record, a record into a log line, and a dialog
// record back into content. One visit overload per record pairs element names with fields, and
// three visitors run over that list: field_reader, field_printer and field_writer. A field added
// to a list therefore takes part in all the forms the record has. Reading runs the list once for
// each child element, while printing and writing run it once per record.
const str e_call_id = "Call-ID";
const str e_from = "From";
const str e_to = "To";
const str e_transport = "Transport";
const str e_trunk = "Trunk";
const str e_sip_id = "SIP-ID";
const str e_uri = "URI";
const str e_replaces = "Replaces";
const str e_codec = "Codec";
const str e_identity = "Identity";
const str e_id = "Id";
const str e_privacy = "Privacy";
const str e_code = "Code";
const str e_explanation = "Explanation";
const str e_cseq = "CSeq";
const str e_method = "Method";
const str e_state = "State";
const str e_redirect = "Redirect";
const str e_has_sdp = "HasSdp";
const str e_reason = "Reason";
const str e_report = "Report";
const str e_file = "File";
const str e_dtmf = "DTMF";
const str e_arg1 = "Arg1";
const str e_arg2 = "Arg2";
const str e_refer_to = "ReferTo";
const str e_referred_by = "ReferredBy";
const str e_user_agent = "UserAgent";
const str e_expires = "Expires";
const str e_contact = "Contact";
const str e_event = "Event";
const str e_instance = "Instance";
const str e_www = "WWW";
const str e_supported = "Supported";
const str e_proxy_require = "ProxyRequire";
const str e_body = "Body";
const str word_true = "true";
const str word_false = "false";
// The mask has a fixed length, so the log does not give away how long the credentials were.
const str secret_mask = "********";

// Each list names the fields in declared order. A secret field is shown
// masked in the log form.
template <class visitor_t>
void visit(dialog_policy_event& r, visitor_t& v)
{
    // The order of these calls is the order in the log line and in written content. Reading does
    // not depend on it, since children are matched by name.
    v(e_call_id, r.call_id);
    v(e_from, r.from);
    v(e_to, r.to);
    v(e_transport, r.transport);
    v(e_trunk, r.trunk);
}

template <class visitor_t>
void visit(dialog_state_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_sip_id, r.sip_id);
    v(e_uri, r.uri);
    v(e_from, r.from);
    v(e_to, r.to);
    v(e_trunk, r.trunk);
    v(e_replaces, r.replaces);
    v(e_codec, r.codec);
    v(e_identity, r.identity);
    v(e_id, r.id);
    v(e_transport, r.transport);
    v(e_privacy, r.privacy);
}

template <class visitor_t>
void visit(dialog_response_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    // The type of the field picks the visitor's overload: code is read as a signed number, cseq as
    // an unsigned one and has_sdp as a boolean. Changing a type in the record changes its decoding
    // too.
    v(e_code, r.code);
    v(e_explanation, r.explanation);
    v(e_cseq, r.cseq);
    v(e_method, r.method);
    v(e_state, r.state);
    v(e_redirect, r.redirect);
    v(e_has_sdp, r.has_sdp);
}

template <class visitor_t>
void visit(dialog_hangup_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_reason, r.reason);
    v(e_report, r.report);
}

template <class visitor_t>
void visit(dialog_eof_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_file, r.file);
}

template <class visitor_t>
void visit(dialog_dtmf_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_dtmf, r.dtmf);
}

template <class visitor_t>
void visit(dialog_timeout_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_arg1, r.arg1);
    v(e_arg2, r.arg2);
}

template <class visitor_t>
void visit(dialog_hold_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_state, r.state);
}

template <class visitor_t>
void visit(dialog_refer_event& r, visitor_t& v)
{
    // The record's `accepted` flag is not in this list, so it is neither read, logged nor written;
    // it keeps what the code that built the record gave it.
    v(e_call_id, r.call_id);
    v(e_refer_to, r.refer_to);
    v(e_referred_by, r.referred_by);
    v(e_user_agent, r.user_agent);
}

template <class visitor_t>
void visit(register_request_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_cseq, r.cseq);
    v(e_from, r.from);
    v(e_to, r.to);
    v(e_transport, r.transport);
    v(e_expires, r.expires);
    v(e_contact, r.contact);
    v(e_event, r.event);
    v(e_instance, r.instance);
    // The flag marks the field as secret. Only field_printer acts on it; the other two visitors
    // take the argument and ignore it.
    v(e_www, r.www, true);
    v(e_user_agent, r.user_agent);
    v(e_supported, r.supported);
    v(e_proxy_require, r.proxy_require);
    v(e_body, r.body);
}

template <class visitor_t>
void visit(register_policy_event& r, visitor_t& v)
{
    v(e_call_id, r.call_id);
    v(e_from, r.from);
    v(e_to, r.to);
    v(e_transport, r.transport);
}

// Writes each field as one element of an event's content.
struct field_writer {
    str out;

    // The value must arrive escaped, because it is appended as it stands. Numbers and booleans
    // hold no character that needs escaping, so their overloads call this directly.
    void add(const str& element, const str& escaped_value)
    {
        out.append("<");
        out.append(element);
        out.append(">");
        out.append(escaped_value);
        out.append("</");
        out.append(element);
        out.append(">");
    }
    // The unnamed flag only lets a call with a secret mark compile. An empty text still gets its
    // pair of tags, so the content names every listed field.
    void operator()(const str& element, const str& field, bool = false) { add(element, xml_escape(field)); }
    void operator()(const str& element, int32_t field) { add(element, str::format("%d", field)); }
    void operator()(const str& element, uint32_t field) { add(element, str::format("%u", field)); }
    void operator()(const str& element, bool field) { add(element, field ? word_true : word_false); }
};

// Assigns one child element to the field of its name. The child is offsets
// into content's block; its value is made only for the field it names.
struct field_reader {
    const char* b;       // content's block
    const bus_element* child;
    const str* content;

    bool is(const str& element) const
    {
        // The name is the half-open range from name_from to name_to: offsets 1 and 8 stand for the
        // 7 bytes of "Call-ID".
        return element.equals(b + child->name_from, child->name_to - child->name_from);
    }
    str text() const
    {
        // An element without content yields an empty text instead of leaving the field alone, so a
        // later empty child clears the value of an earlier one.
        if (child->content_to <= child->content_from)
            return str();
        // Unescaping comes after the cut, so an escaped angle bracket in a From value cannot be
        // taken for the end of the element.
        return xml_unescape(content->slice_at(child->content_from, child->content_to));
    }
    void operator()(const str& element, str& field, bool = false) const
    {
        if (is(element))
            field = text();
    }
    void operator()(const str& element, int32_t& field) const
    {
        if (is(element))
            field = text().to_int();
    }
    void operator()(const str& element, uint32_t& field) const
    {
        if (is(element))
            field = text().to_uint();
    }
    void operator()(const str& element, bool& field) const
    {
        // The comparison is exact: "True" or "1" gives false, and it also replaces a true set by
        // an earlier child of the same name.
        if (is(element))
            field = text() == word_true;
    }
};

// Builds the log form: out starts as the event name, and each visited field is appended to it.
// Values go in unescaped, so the result is meant for reading and not for decoding.
struct field_printer {
    str out;

    void add(const str& element, const str& value)
    {
        out.append("|");
        out.append(element);
        out.append("=");
        out.append(value);
    }
    void operator()(const str& element, const str& field, bool secret = false)
    {
        // An empty secret stays empty, so the log still shows whether credentials came with the
        // request.
        add(element, secret && !field.empty() ? secret_mask : field);
    }
    void operator()(const str& element, int32_t field) { add(element, str::format("%d", field)); }
    void operator()(const str& element, uint32_t field) { add(element, str::format("%u", field)); }
    void operator()(const str& element, bool field) { add(element, field ? word_true : word_false); }
};

// Calls f(b, child) for each named child of content, cut in place (as
// xml_next_element cuts them, names as xml_local_name gives them); unnamed
// pieces such as text between elements name no field.
template <class f_t>
void for_each_child(const str& content, f_t f)
{
    const char* b = content.block_bytes();
    bus_element child;
    // The content may be a slice of a larger block. The walk therefore begins at content.start and
    // not at 0, and all offsets in child count from b, the start of the block.
    for (int at = content.start; bus_next_element(b, at, content.end, child); at = child.stop)
        if (child.name_to > child.name_from)
            f(b, child);
}

template <class record_t>
void read_record(const str& content, record_t& out)
{
    for_each_child(content, [&](const char* b, const bus_element& child) {
        // The reader keeps nothing between children, so a fresh one per child is enough. The whole
        // list is tried each time: a DialogResponse with 8 children costs 8 visits of 8 fields, or
        // 64 name comparisons.
        field_reader reader{b, &child, &content};
        visit(out, reader);
    });
}

// The lists take a writable record; the copy shares every text's block.
template <class record_t>
str record_text(const char* event, const record_t& record)
{
    record_t copy = record;
    // The event name becomes the start of out. A hold record with call_id "17" and state "on"
    // prints as DialogHold|Call-ID=17|State=on.
    field_printer printer{event};
    visit(copy, printer);
    return printer.out;
}

template <class record_t>
str record_content(const record_t& record)
{
    record_t copy = record;
    field_writer writer;
    // The result is the run of child elements only; the enclosing event element is left to the
    // caller.
    visit(copy, writer);
    return writer.out;
}

}  // namespace

// The type of out alone selects the field list. The content is not checked against it, so the
// caller must know the kind of event first; a wrong record would just take the fields whose names
// happen to match.
void read_event_record(const str& content, dialog_policy_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_state_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_response_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_hangup_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_eof_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_dtmf_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_timeout_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_hold_event& out) { read_record(content, out); }
void read_event_record(const str& content, dialog_refer_event& out) { read_record(content, out); }
void read_event_record(const str& content, register_request_event& out) { read_record(content, out); }
void read_event_record(const str& content, register_policy_event& out) { read_record(content, out); }

str event_record_text(const dialog_policy_event& r) { return record_text("GetDialogPolicy", r); }
str event_record_text(const dialog_state_event& r) { return record_text("GetDialogState", r); }
str event_record_text(const dialog_response_event& r) { return record_text("DialogResponse", r); }
str event_record_text(const dialog_hangup_event& r) { return record_text("DialogHangup", r); }
str event_record_text(const dialog_eof_event& r) { return record_text("DialogEOF", r); }
str event_record_text(const dialog_dtmf_event& r) { return record_text("DialogDTMF", r); }
// The name is spelled as the header gives it for this event, without the "e" of "Timeout"; a
// corrected spelling would break searches of the log by event name.
str event_record_text(const dialog_timeout_event& r) { return record_text("DialogTimoutReport", r); }
str event_record_text(const dialog_hold_event& r) { return record_text("DialogHold", r); }
str event_record_text(const dialog_refer_event& r) { return record_text("DialogRefer", r); }
str event_record_text(const register_request_event& r) { return record_text("RegisterRequest", r); }
str event_record_text(const register_policy_event& r) { return record_text("GetRegisterPolicy", r); }

// Only the dialog records have a written form; the two registration records are read and logged.
str event_record_content(const dialog_policy_event& r) { return record_content(r); }
str event_record_content(const dialog_state_event& r) { return record_content(r); }
str event_record_content(const dialog_response_event& r) { return record_content(r); }
str event_record_content(const dialog_hangup_event& r) { return record_content(r); }
str event_record_content(const dialog_eof_event& r) { return record_content(r); }
str event_record_content(const dialog_dtmf_event& r) { return record_content(r); }
str event_record_content(const dialog_timeout_event& r) { return record_content(r); }
str event_record_content(const dialog_hold_event& r) { return record_content(r); }
str event_record_content(const dialog_refer_event& r) { return record_content(r); }

void read_event_texts(const str& content, std::initializer_list<event_text> fields)
{
    for_each_child(content, [&](const char* b, const bus_element& child) {
        field_reader reader{b, &child, &content};
        // Every entry is tried for each child, so a name listed twice fills both targets. All
        // targets are texts, so a number arrives as its decoded digits. The entries hold
        // references, and the names and targets must outlive this call.
        for (const event_text& f : fields)
            reader(f.name, f.value);
    });
}
