// webcontent/web_template.cpp -- the template processor (see the header).
#include "webcontent/web_template.h"

#include <cstring>

#include "webcontent/template_loops.h"
#include "webcontent/page_variables.h"
#include "webcontent/web_texts.h"
#include "web/http_request.h"

namespace {

const str variable_start = "{ssi";
const str translation_start = "{lng";
const str loop_start = "{loop start";
const str loop_end = "{loop end";
const str open_brace = "{";
const str close_brace = "}";
const str comment_open = "<!--";
const str comment_close = "-->";

// The page is read in place, not cut into substrings: each substring joins
// its block's ring, which takes the ring's lock (an atomic operation) twice,
// and a page of 50 markers made several hundred of them.

// The index of needle in text at or after from; -1 when absent.
int find_from(const str& text, const str& needle, int from)
{
    if (from < 0 || from > text.length() || needle.empty())
        return from >= 0 && from <= text.length() ? from : -1;
    const char* bytes = text.data();
    const void* hit = memmem(bytes + from, (size_t)(text.length() - from), needle.data(), (size_t)needle.length());
    return hit ? (int)((const char*)hit - bytes) : -1;
}

// Whether text holds prefix at index at.
bool holds_at(const str& text, int at, const str& prefix)
{
    return at >= 0 && text.length() - at >= prefix.length() &&
           memcmp(text.data() + at, prefix.data(), (size_t)prefix.length()) == 0;
}

// The bytes of text from index from up to index to, when output is on.
void append_range_if_on(http_request& request, const str& text, int from, int to)
{
    if (request.skip_count == 0 && to > from)
        request.page_buffer.append(text.data() + from, to - from);
}

bool is_lws_byte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The marker contents: from the sixth character of the marker up to end,
// without blanks around.
str marker_contents(const str& text, int brace, int end)
{
    int from = brace + 5;
    if (from >= end)
        return str();
    const char* bytes = text.data();
    while (from < end && is_lws_byte(bytes[from]))
        from++;
    while (end > from && is_lws_byte(bytes[end - 1]))
        end--;
    // A copy of its own, not a substring: the page's block is shared by every
    // connection serving it, and joining its ring would take the lock they all
    // contend for.
    return from < end ? str(bytes + from, end - from) : str();
}

// A variable marker at brace, the text before it from index pos; the index
// to resume at, -1 when unclosed.
int expand_variable_marker(http_request& request, const str& text, int pos, int brace, const str& group)
{
    int end = find_from(text, close_brace, brace);
    if (end < 0)
        return -1;
    int before = brace;
    while (before > pos && text.at(before - 1) == ' ')
        before--;
    if (before - pos >= 4 && holds_at(text, before - 4, comment_open))
        append_range_if_on(request, text, pos, before - 4);
    else
        append_range_if_on(request, text, pos, brace);
    int result = expand_web_variable(request, marker_contents(text, brace, end), group);
    int next = end + 1;
    if (result == 1) {
        if (next < text.length() && text.at(next) == '"')
            next++;
        str& buffer = request.page_buffer;
        int space = buffer.length() - 1;
        while (space >= 0 && buffer.at(space) != ' ')
            space--;
        buffer = space > 0 ? buffer.left(space) : str();
    }
    int after = next;
    while (after < text.length() && text.at(after) == ' ')
        after++;
    if (holds_at(text, after, comment_close))
        next = after + 3;
    return next;
}

int expand_translation_marker(http_request& request, const str& text, int pos, int brace, const str& group)
{
    int end = find_from(text, close_brace, brace);
    if (end < 0)
        return -1;
    if (request.skip_count == 0) {
        append_range_if_on(request, text, pos, brace);
        dict_append_for_session(request, request.page_buffer, group, marker_contents(text, brace, end));
    }
    return end + 1;
}

int expand_loop_block(http_request& request, const str& text, int pos, int brace, const str& group)
{
    int arguments_end = find_from(text, close_brace, brace);
    int body_end = arguments_end < 0 ? -1 : find_from(text, loop_end, arguments_end);
    int end = body_end < 0 ? -1 : find_from(text, close_brace, body_end);
    if (end < 0)
        return -1;
    append_range_if_on(request, text, pos, brace);
    int arguments_from = brace + loop_start.length();
    str arguments = text.substr(arguments_from, arguments_end - arguments_from).trim(str::lws);
    str body = text.substr(arguments_end + 1, body_end - arguments_end - 1);
    expand_web_loop(request, arguments, body, group);
    return end + 1;
}

}

// The text is walked by index: pos is where the part not yet expanded starts.
void expand_web_template(http_request& request, str text, const str& group)
{
    int pos = 0;
    while (request.status == 200) {
        int brace = find_from(text, open_brace, pos);
        if (brace < 0) {
            append_range_if_on(request, text, pos, text.length());
            return;
        }
        int next;
        if (holds_at(text, brace, variable_start))
            next = expand_variable_marker(request, text, pos, brace, group);
        else if (holds_at(text, brace, translation_start))
            next = expand_translation_marker(request, text, pos, brace, group);
        else if (holds_at(text, brace, loop_start))
            next = expand_loop_block(request, text, pos, brace, group);
        else {
            append_range_if_on(request, text, pos, brace + 1);
            next = brace + 1;
        }
        if (next < 0) {
            append_range_if_on(request, text, pos, text.length());
            return;
        }
        pos = next;
    }
}
