// webadmin/multipart_form.cpp -- multipart form bodies (see the header).
#include "webadmin/multipart_form.h"

#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/web_text.h"
#include "web/http_request.h"
#include "webadmin/form_dispatch.h"

namespace {

// Line breaks are not included, so a text field keeps those at its ends.
const str blanks = " \t";

// Offset of the empty line that ends the part's head (after any leading
// blanks and line breaks), and the length of its line breaks; -1 when none.
int head_end(const str& part, int& out_break_length)
{
    int at = 0;
    // Parts after the first still begin with the line break that followed their boundary. It must
    // be skipped, or it could be taken as part of the empty line.
    while (at < part.length() && (part.at(at) == ' ' || part.at(at) == '\t' || part.at(at) == '\r' ||
                                  part.at(at) == '\n'))
        at++;
    for (int i = at; i < part.length(); i++) {
        if (part.at(i) == '\r' && part.at(i + 1) == '\n' && part.at(i + 2) == '\r' && part.at(i + 3) == '\n' &&
            i + 3 < part.length()) {
            out_break_length = 4;
            return i;
        }
        // Bodies with bare line breaks are accepted too: two equal characters, "\n\n" or "\r\r",
        // also form an empty line.
        if ((part.at(i) == '\r' || part.at(i) == '\n') && part.at(i + 1) == part.at(i) && i + 1 < part.length()) {
            out_break_length = 2;
            return i;
        }
    }
    return -1;
}

// The ';'-separated parameter list names the parameter (case ignored).
bool has_parameter(const str& parameters, const char* wanted)
{
    for (int i = 0;; i++) {
        str item = parameters.field(i, ';');
        // An empty item ends the search only when nothing follows it, so "a;;filename=x" is read
        // to its last item.
        if (item.empty() && parameters.fields_from(i, ';').empty())
            return false;
        // Only the part before '=' is compared, so an empty file name still marks the part as an
        // upload.
        if (item.field(0, '=').trim(blanks).equals_nocase(wanted))
            return true;
    }
}

void store_part(const str& part, std::map<str, str>& fields)
{
    int break_length = 0;
    int end = head_end(part, break_length);
    // Without an empty line the whole part is head, and the field gets an empty value.
    str head = end < 0 ? part : part.left(end);
    str body = end < 0 ? str() : part.substr(end + break_length);
    str disposition = head.trim_left(str(" \t\r\n")).header_value("content-disposition", ':', blanks);
    str parameters = disposition.fields_from(1, ';').trim(blanks);
    str name = parameters.get_param("name", ';');
    // An uploaded file is kept as sent: its bytes are its content.
    if (has_parameter(parameters, "filename")) {
        // A later part of the same name replaces the earlier one, here and for text fields.
        fields[name] = body;
        return;
    }
    str value = body.trim(blanks);
    // Trimming can only shorten the value, so a changed length shows that something was removed.
    // The log hides the content of secret fields.
    if (value.length() != body.length() && log_enabled(5, 6))
        log_message(5, 6,
                    str::format("Removing whitespace in \"%s\" (field name %s)",
                                is_secret_field_name(name) ? str("****") : body, name),
                    str::null);
    fields[name] = value;
}

}

bool split_multipart_body(const str& body, const str& boundary, std::map<str, str>& out_fields)
{
    str end_marker = "\r\n--" + boundary + "--";
    int end = body.find(end_marker);
    if (boundary.empty() || end < 0)
        return false;
    // Text behind the end marker is dropped here, and text before the first boundary just below.
    str text = body.left(end);
    int first = text.find("--" + boundary);
    // The 4 covers the two dashes and the line break behind the boundary: for "AaB", "--AaB\r\n"
    // is 7 characters. If there is no opening boundary, the result is an empty map and still true.
    text = first < 0 ? str() : text.substr(first + boundary.length() + 4);
    str separator = "\r\n--" + boundary;
    while (!text.empty()) {
        int at = text.find(separator);
        // The end marker was cut off above, so the last part has no separator behind it.
        if (at < 0) {
            store_part(text, out_fields);
            break;
        }
        store_part(text.left(at), out_fields);
        // Here the 4 is the line break and dashes before the boundary; the line break behind it
        // stays for head_end to skip.
        text = text.substr(at + boundary.length() + 4);
    }
    return true;
}

void process_multipart_form(http_request& request, const str& page, const str& body, const str& boundary)
{
    expect_ctrl_run_mutex();
    std::map<str, str> fields;
    if (!split_multipart_body(body, boundary, fields)) {
        if (log_enabled(5, 3))
            log_message(5, 3, str::format("multipart/form-data: Could not find end %s in body", boundary), str::null);
        // The form actions are not run, so a body cut off in transit changes nothing.
        request.send_error("400 Bad Request", "multipart/form-data: Could not find end");
        return;
    }
    process_form(request, page, fields);
}
