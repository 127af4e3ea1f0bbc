// runtime/web_text.h -- the small text conversions that web pages, forms,
// exports and imports share: HTML attribute escaping, CSV quoting and
// splitting, URL encoding and the decoding of query strings and form bodies.
// (html_escape, for text between tags, is runtime/html_escape.h.)
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <map>

#include "runtime/str.h"

// "&#%d;" with the byte's unsigned value (0xE9 gives "&#233;").
str html_numeric_entity(int byte);
// Double quote, "<", ">", "&" and apostrophe as numeric references; text safe
// inside an attribute value.
str escape_html_entities(const str& text);

// The field in double quotes, its double quotes doubled, when it holds the
// separator, a double quote, CR or LF; otherwise the field as it is.
str csv_quote(const str& field, char sep);
// Letters, digits, "_", "." and "-" stay, a blank becomes "+", every other
// byte "%" and two upper-case hexadecimal digits.
str url_encode(const str& text);

// Stores a request parameter: the name lower-cased, the value trimmed of
// blanks, tabs, CR and LF; replaces an earlier value of the name.
void store_request_parameter(std::map<str, str>& parameters, const str& name, const str& value);
// Adds the pairs of a query or form-encoded body ("&" or "?" between pairs,
// "+" a blank, "%XX" a byte; a pair splits at its first "="; a pair without
// "=" is dropped) with store_request_parameter.
void parse_query_into_map(const str& text, std::map<str, str>& parameters);
// One name or value of a query as the parser reads it: "+" a blank, "%XX" a
// byte, everything else copied.
str decode_query_text(const str& text);
// Whether a parameter or form field of this (decoded) name carries a
// credential, whose value a log line shows as "****": auth, authorization,
// any name with "pass" in it (pass, web_pass, login_password...) and PINs.
bool is_secret_field_name(const str& name);
// The pairs as lines "name:value": "+" a blank, "&" a line feed, "=" a colon,
// "%XX" a byte; everything else copied.
str decode_query_to_lines(const str& text);

// The first line of text (up to the first LF outside double quotes), without
// leading and trailing CR and LF; the text keeps the rest.
str take_csv_line(str& text, char sep);
// The first field of line, cut off with its separator, without its quotes: in
// a quoted field two double quotes stand for one and bytes between the closing
// quote and the separator are dropped.
str take_csv_field(str& line, char sep);
// The separator of a CSV text: ",", TAB or ";" (";" when the first line shows
// none of them).
char detect_csv_separator(const str& text);
