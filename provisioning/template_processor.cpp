// provisioning/template_processor.cpp -- the expansion of provisioning
// templates (see the header).
#include "provisioning/template_processor.h"

#include "provisioning/template_syntax.h"
#include "provisioning/template_values.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

namespace {

// What every level of one expansion shares.
struct expansion {
    // The references bind to the arguments of expand_pnp_template, so an expansion must not
    // outlive that call.
    const str& entry;
    const str& encoding;
    const std::map<str, str>& variables;
    std::vector<str>* secrets;
    // Counted over all levels together, so loops and parameters cannot each start afresh.
    int directives = 0;
    bool nesting_logged = false;
    bool limit_logged = false;
};

// One level: the whole text, a loop body or a parameter value.
struct level {
    // What a loop runs over. The first element is the current account, or the current row inside
    // an address-book loop.
    std::vector<int> ids;
    // What {loop-count} prints; a finished loop overwrites it with its number of passes.
    int loop_count = 0;
    bool in_address_book = false;
    int depth = 0;
    // Each level has its own switch and starts with it on, so a conditional left open in a loop
    // body does not silence the text after the loop.
    bool output = true;
};

str expand_level(expansion& x, const str& text, level& l);

// False (with one log line for the expansion) when one more level would
// nest too deep.
bool may_nest(expansion& x, const level& l)
{
    // The whole text has depth 0, so a level of depth 15 may still open one of depth 16, but that
    // one may open no more.
    if (l.depth < template_nesting_limit)
        return true;
    if (!x.nesting_logged)
        log_at(10, 5, "PnP template %s nested deeper than %d levels", x.entry, template_nesting_limit);
    x.nesting_logged = true;
    return false;
}

bool within_directive_limit(expansion& x)
{
    // Counts first and compares after, so the directive that reaches the limit exactly is still
    // carried out.
    if (++x.directives <= template_directive_limit)
        return true;
    if (!x.limit_logged)
        log_at(10, 5, "PnP template %s has more than %d directives", x.entry, template_directive_limit);
    x.limit_logged = true;
    return false;
}

// The loop body after the opening directive, up to the closing one written
// exactly; rest becomes what follows it. Without a closing directive the body
// ends with the last directive.
str collect_body(expansion& x, str& rest, const char* closing)
{
    str body, before, directive, after;
    // The first matching closing directive ends the body, whatever was opened in between.
    // Directives count here while collected and again each time the body is expanded.
    while (split_braced(rest, before, directive, after) && within_directive_limit(x)) {
        rest = after;
        if (directive == closing) {
            body.append(before);
            return body;
        }
        body.append(before);
        // The braces that split_braced removed are put back, so that the body can be split again
        // on each pass.
        body.append('{');
        body.append(directive);
        body.append('}');
    }
    return body;
}

void run_loop(expansion& x, str& out, str& rest, level& l, const std::vector<str>& words, bool address_book)
{
    int first = words.size() > 1 ? words[1].to_int() : 1;
    int limit = words.size() > 2 ? words[2].to_int() : 9999;
    // Collected even when nothing will be written, because this is what moves rest past the body.
    str body = collect_body(x, rest, address_book ? "adrbook-end" : "loop-end");
    std::vector<int> elements = l.ids;
    // Inside an address-book loop the ids are rows, not accounts, so they cannot be used to look
    // up further rows.
    if (address_book)
        elements = l.in_address_book ? std::vector<int>() : address_book_rows(l.ids);
    // may_nest comes last, so its log line appears only when there is something to expand.
    bool nest = l.output && !elements.empty() && may_nest(x, l);
    int counter = 0;
    // The limit is exclusive and first only shifts the numbering. With first 2, limit 5 and six
    // elements, the passes are numbered 2, 3 and 4 and use the first three elements.
    for (; counter < (int)elements.size() && counter + first < limit; counter++) {
        // Goes on counting without expanding, so that loop_count below ends up the same as if the
        // body had been written.
        if (!nest)
            continue;
        level inner;
        inner.ids = {elements[counter]};
        inner.loop_count = counter + first;
        inner.in_address_book = l.in_address_book || address_book;
        inner.depth = l.depth + 1;
        out.append(expand_level(x, body, inner));
    }
    l.loop_count = counter;
}

// The value is itself expanded as a template, one level deeper; the depth check is what stops a
// parameter that refers to itself.
void run_parameter(expansion& x, str& out, level& l, const str& name)
{
    str value;
    if (!find_pnp_parameter(name, value)) {
        log_at(10, 7, "PnP parameter %s not found", name);
        return;
    }
    if (!may_nest(x, l))
        return;
    level inner;
    inner.ids = l.ids;
    inner.in_address_book = l.in_address_book;
    inner.depth = l.depth + 1;
    out.append(expand_level(x, value, inner));
}

void run_if_gt(level& l, const str& name, const str& number)
{
    // Output stays as it was only when the value is strictly greater: 6 against 5 passes, 5
    // against 5 switches off. A missing parameter also switches off.
    str value;
    if (!find_pnp_parameter(name, value)) {
        log_at(10, 7, "PnP parameter %s not found", name);
        l.output = false;
    } else if (value.to_int() <= number.to_int()) {
        l.output = false;
    }
}

// The switch directives; false when the key is none of them.
bool run_switch(expansion& x, level& l, const str& key, const std::vector<str>& words, int account)
{
    str first = words.size() > 1 ? words[1] : str(), second = words.size() > 2 ? words[2] : str();
    if (key == "if_gt") {
        run_if_gt(l, first, second);
    } else if (key == "if_parm") {
        // A variable that is absent compares as empty, so it equals a missing second word.
        auto it = x.variables.find(first);
        if ((it == x.variables.end() ? str() : it->second) != second)
            l.output = false;
    } else if (key == "if_button" || key == "ifn_button") {
        if (account == 0)
            return true;
        std::vector<str> types = account_button_types(account, first);
        str type = types.empty() ? str() : types.back();
        if (key == "if_button" ? type.empty() || type == second : !type.empty() && type != second)
            l.output = false;
    } else if (key == "fi_gt" || key == "fi_parm") {
        // There is one switch and no stack, so this turns output on whichever conditional had
        // turned it off.
        l.output = true;
    } else if (key == "fi_button" || key == "fin_button") {
        if (!l.ids.empty() && l.ids.front() != 0)
            l.output = true;
    } else {
        return false;
    }
    return true;
}

str expand_level(expansion& x, const str& text, level& l)
{
    template_context c;
    c.variables = &x.variables;
    c.encoding = x.encoding;
    c.secrets = x.secrets;
    c.id = l.ids.empty() ? 0 : l.ids.front();
    c.in_address_book = l.in_address_book;
    // Inside an address-book loop the id is a row, so the account is 0 there and account
    // directives write nothing.
    c.account = l.in_address_book ? 0 : c.id;
    c.has_ids = !l.ids.empty();
    str out, rest = text, before, directive, after;
    while (split_braced(rest, before, directive, after)) {
        // Returning here drops the rest of this level's text, including the part before this
        // directive.
        if (!within_directive_limit(x))
            return out;
        if (l.output)
            out.append(before);
        // Must come before run_loop, which takes the loop body from the front of rest.
        rest = after;
        std::vector<str> words = template_words(directive);
        str key = words.empty() ? str() : words.front().to_lower();
        // Runs even while output is off; otherwise no closing directive could turn it on again.
        if (run_switch(x, l, key, words, c.account))
            continue;
        // Loops are handled while output is off too, so that conditionals in the skipped body do
        // not act on this level's switch.
        if (key == "loop-start" || key == "adrbook-start") {
            run_loop(x, out, rest, l, words, key == "adrbook-start");
            continue;
        }
        if (!l.output)
            continue;
        if (key == "parameter")
            run_parameter(x, out, l, words.size() > 1 ? words[1] : str());
        else if (key == "loop-count" || key == "lc")
            out.append(str(l.loop_count + (words.size() > 1 ? words[1].to_int() : 0), 0));
        else
            append_template_value(out, key, words, directive, c);
    }
    if (l.output)
        out.append(rest);
    return out;
}

}  // namespace

str expand_pnp_template(const str& text, const str& entry, const str& encoding, const std::vector<int>& ids,
                        const std::map<str, str>& variables, int loop_count, std::vector<str>* out_secrets)
{
    expect_ctrl_run_mutex();
    // The counter and log flags start at their defaults, so the limits apply to each call
    // separately.
    expansion x{entry, encoding, variables, out_secrets};
    level l;
    l.ids = ids;
    l.loop_count = loop_count;
    return expand_level(x, text, l);
}
