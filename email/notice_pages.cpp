// email/notice_pages.cpp -- the shared steps of the templated notices (see the
// header).
#include "email/notice_pages.h"

#include "builtin/web_pages.h"
#include "runtime/encoding.h"
#include "runtime/text_tools.h"

// The template of the domain (or the built-in one) expanded with vars.
str expand_notice_page(const str& template_name, int domain_id, email_template_vars& vars)
{
    str time_stamp;
    str text = web_pages::get_text(template_name, time_stamp, domain_id, 0);
    return expand_email_template(text, vars, template_name);
}

// The subject: the page's title as text. The title holds party texts
// escaped for HTML (htmvar); a mail header wants them as they were.
str notice_subject(const str& page)
{
    str title = extract_html_title(page);
    str out;
    int n = title.length();
    for (int i = 0; i < n; i++) {
        str rest = title.substr(i, 6);
        if (rest.left(5) == "&#60;") {
            out += "<";
            i += 4;
        } else if (rest.left(5) == "&#62;") {
            out += ">";
            i += 4;
        } else if (rest.left(5) == "&#38;") {
            out += "&";
            i += 4;
        } else if (rest == "&nbsp;") {
            out += " ";
            i += 5;
        } else if (rest.left(4) == "<br>") {
            out += " ";
            i += 3;
        } else if (title.at(i) == '\r' || title.at(i) == '\n') {
            continue;
        } else {
            out += (char)title.at(i);
        }
    }
    return out;
}

str encoded_notice_page(const str& page)
{
    return base64_encode(html_encode_utf8(page), 18);
}

