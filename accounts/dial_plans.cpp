// accounts/dial_plans.cpp -- dial-plan evaluation, the simple forms of
// patterns and replacements, and trunk number formats (see the header).
#include "accounts/dial_plans.h"

#include <algorithm>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/destination_uri.h"
#include "accounts/domains.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "sip/sip_uri.h"
#include "accounts/coline_hooks.h"

// Routing reads the chosen plan's rows, turns each into a "!regex!replacement!i" expression and
// sorts them by preference. evaluate_dial_plan walks that list and hands each entry to the helper
// for its action; the helpers share one route object, and the first success ends the walk.
// get_dial_plan_cmc walks the same list but only looks for the first matching pattern. In both, an
// empty result of regex_replace means "no match". format_number_for_trunk works apart from the
// plans, rewriting a "+" number from the trunk's glob and its domain's codes.
static const int dial_plan_log = 3;

static bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// Every byte of text[from, to) is a digit (true for an empty range).
static bool all_digits(const str& text, int from, int to)
{
    for (int i = from; i < to; i++)
        if (!is_digit(text.at(i)))
            return false;
    return true;
}

// A decimal number from the start of the text: leading blanks, an optional
// sign, digits until a non-digit; 0 when there are none. Saturates instead of
// overflowing, since the text comes from the configuration.
static int read_leading_int(const str& text)
{
    int i = 0;
    int n = text.length();
    while (i < n && text.at(i) == ' ')
        i++;
    bool negative = false;
    if (i < n && (text.at(i) == '-' || text.at(i) == '+'))
        negative = text.at(i++) == '-';
    long long value = 0;
    while (i < n && is_digit(text.at(i))) {
        value = value * 10 + (text.at(i++) - '0');
        // Clamping after each digit keeps the next multiplication far inside long long, however
        // many digits follow. The bound is one above the largest int so that -2147483648 can still
        // be reached: "-99999999999" gives -2147483648, "99999999999" gives 2147483647.
        if (value > 2147483648LL)
            value = 2147483648LL;
    }
    if (negative)
        value = -value;
    return (int)std::max(-2147483648LL, std::min(value, 2147483647LL));
}

// One alternative of the alternatives form; false when it holds a character
// the simple form does not know (the pattern is then a regular expression).
static bool convert_alternative(const str& alternative, str& out)
{
    // Output is appended as the text is scanned, so after a false return out holds a partial
    // conversion that the caller must discard. Example: "9[2-5]xx" becomes "9[2-5][0-9]{2}".
    int n = alternative.length();
    int i = 0;
    while (i < n) {
        int c = alternative.at(i);
        if (is_digit(c)) {
            out.append((char)c);
            i++;
        } else if (c == 'x' || c == 'X') {
            // A run of place holders is folded into one counted class: "x" gives "[0-9]", "xxx"
            // gives "[0-9]{3}".
            int run = 0;
            while (i < n && (alternative.at(i) == 'x' || alternative.at(i) == 'X')) {
                run++;
                i++;
            }
            out.append("[0-9]");
            if (run > 1)
                out.append(str::format("{%d}", format_arg(run)));
        } else if (c == '[') {
            // A bracket set is copied as written, brackets included; its content is not checked.
            int close = i + 1;
            while (close < n && alternative.at(close) != ']')
                close++;
            if (close >= n)
                return true;
            out.append(alternative.substr(i, close - i + 1));
            i = close + 1;
        } else {
            return false;
        }
    }
    return true;
}

// The forms are tested from the most special to the most general, and whatever fits none is
// returned unchanged as a regular expression. Each expansion has exactly one group, which a
// replacement uses as \1: the digits after the prefix for a "*" form, the whole user part for the
// others.
str expand_dial_plan_pattern(const str& pattern)
{
    int n = pattern.length();
    bool plus = n > 0 && pattern.at(0) == '+';
    bool star = n > 0 && pattern.at(n - 1) == '*';
    if (pattern == "*")
        return "^(\\+?[0-9]*)@.*";
    // The backslash makes the leading plus a literal character instead of a repeat sign: "+49*"
    // becomes "^\+49([0-9]*)@.*", and for +4930 the group holds "30".
    if (plus && star && n >= 2 && all_digits(pattern, 1, n - 1))
        return str::format("^\\%s([0-9]*)@.*", format_arg(pattern.left(n - 1)));
    if (plus && all_digits(pattern, 1, n))
        return str::format("^(\\%s)@.*", format_arg(pattern));
    // The prefix stays outside the group and is thereby stripped: with "9*", the dialled 9123
    // leaves "123" in \1.
    if (star && n >= 2 && all_digits(pattern, 0, n - 1))
        return str::format("^%s([0-9]*)@.*", format_arg(pattern.left(n - 1)));
    // An empty pattern also ends here, since an empty range counts as all digits; it becomes
    // "^()@.*", which matches only an empty user part.
    if (all_digits(pattern, 0, n))
        return str::format("^(%s)@.*", format_arg(pattern));
    // The alternatives are joined inside a single group so that \1 is the full number whichever
    // one matched: "0|9xx" becomes "^(0|9[0-9]{2})@.*".
    str joined;
    bool any = false;
    int i = 0;
    while (i < n) {
        while (i < n && pattern.at(i) == '|')
            i++;
        int start = i;
        while (i < n && pattern.at(i) != '|')
            i++;
        // Doubled and leading bars were skipped above, so an empty piece can only come from a
        // trailing bar; it must not add an alternative that matches nothing.
        if (i == start)
            continue;
        str converted;
        // One unknown character turns the entire pattern into a regular expression, and the pieces
        // converted so far are dropped. "12*|13*" is such a case: the star is known only at the
        // end of a plain digit prefix, not inside alternatives.
        if (!convert_alternative(pattern.substr(start, i - start), converted))
            return pattern;
        if (any)
            joined.append('|');
        joined.append(converted);
        any = true;
    }
    // Reached only by a pattern made of nothing but bars; the empty pattern was already handled
    // above.
    if (!any)
        return pattern;
    return str::format("^(%s)@.*", format_arg(joined));
}

str expand_dial_plan_replacement(const str& replacement)
{
    int n = replacement.length();
    bool plus = n > 0 && replacement.at(0) == '+';
    bool star = n > 0 && replacement.at(n - 1) == '*';
    // Must come before the digit tests: an empty text passes all_digits and would otherwise give a
    // URI without a user part.
    if (n == 0)
        return "sip:\\1@\\r;user=phone";
    // "+49*" becomes "sip:\+49\1@\r;user=phone": the prefix is put in front of the pattern's
    // group, and \r is filled with the host by dial_plan_variables.
    if (plus && star && n >= 2 && all_digits(replacement, 1, n - 1))
        return str::format("sip:\\%s\\1@\\r;user=phone", format_arg(replacement.left(n - 1)));
    if (plus && all_digits(replacement, 1, n))
        return str::format("sip:\\%s@\\r;user=phone", format_arg(replacement));
    // A lone "*" is accepted here as well, with an empty prefix, and gives the same result as an
    // empty replacement.
    if (star && all_digits(replacement, 0, n - 1))
        return str::format("sip:%s\\1@\\r;user=phone", format_arg(replacement.left(n - 1)));
    // No \1 appears, so every number that matches the pattern is sent to this one fixed number.
    if (all_digits(replacement, 0, n))
        return str::format("sip:%s@\\r;user=phone", format_arg(replacement));
    return replacement;
}

// The trunk's registrar, else its outbound proxy.
static str trunk_registrar(int trunk_id)
{
    str registrar = trunks.get(trunk_id, column::reg_registrar);
    return registrar.empty() ? trunks.get(trunk_id, column::outbound_proxy) : registrar;
}

static regex_variables dial_plan_variables(int account_id, const str& registrar, const str& caller,
                                           const str& coline_name)
{
    // The keys are the letters a replacement refers to after a backslash. The expanded
    // replacements always name \r as the host, so 'r' has to be supplied for them to give a usable
    // URI.
    regex_variables v;
    v['r'] = registrar;
    v['a'] = caller;
    v['c'] = coline_name;
    v['x'] = users.get(account_id, column::param1);
    v['y'] = users.get(account_id, column::param2);
    v['z'] = users.get(account_id, column::param3);
    return v;
}

regex_variables build_dial_plan_variables(int trunk_id, int account_id)
{
    return dial_plan_variables(account_id, trunk_registrar(trunk_id),
                               get_trunk_caller_id(account_id, trunk_id, false, str()), str());
}

// What an entry's trunk field asks for.
enum class entry_action { trunk, block, extension, loopback };

// The row number is kept because the block test and the cmc lookup go back to the table for cells
// not copied here.
struct plan_entry {
    int row;
    int preference;
    entry_action action;
    int trunk_id;      // the field read as a number; 0 for the three signs
    str expression;    // "!regex!replacement!i"
};

static plan_entry read_plan_entry(int row)
{
    plan_entry e;
    e.row = row;
    e.preference = read_leading_int(dial_plan_entry.get(row, column::preference));
    // Blanks are trimmed first so that " - " is still read as a block and not as a trunk.
    str field = dial_plan_entry.get(row, column::trunk).trim(' ');
    e.action = field == "-"   ? entry_action::block
               : field == "+" ? entry_action::extension
               : field == "*" ? entry_action::loopback
                              : entry_action::trunk;
    // A field that is neither a sign nor a number gives 0, which try_trunk_entry refuses.
    e.trunk_id = e.action == entry_action::trunk ? read_leading_int(field) : 0;
    str replacement = dial_plan_entry.get(row, column::replacement);
    // Only these two actions need a SIP URI as the result. An extension entry's replacement must
    // stay as written, because its result is looked up as an account name.
    if (e.action == entry_action::trunk || e.action == entry_action::loopback)
        replacement = expand_dial_plan_replacement(replacement);
    // Pattern "9*" with an empty replacement on a trunk entry gives
    // "!^9([0-9]*)@.*!sip:\1@\r;user=phone!i".
    e.expression =
        str::format("!%s!%s!i", format_arg(expand_dial_plan_pattern(dial_plan_entry.get(row, column::pattern))),
                    format_arg(replacement));
    return e;
}

// The plan's entries by ascending preference; equal ones in table order.
static std::vector<plan_entry> read_plan_entries(int plan_id)
{
    std::vector<plan_entry> entries;
    for (int row : dial_plan_entry.select_rows(column::id, str(plan_id, 0), 0x7fffffff, 0, false))
        entries.push_back(read_plan_entry(row));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const plan_entry& a, const plan_entry& b) { return a.preference < b.preference; });
    return entries;
}

// Whether a blocking entry matches. Its replacement plays no part: with an
// empty one the expression would become a pattern that never matches, and a
// number meant to be barred would pass to a later entry.
static bool block_entry_matches(const plan_entry& e, const str& subject)
{
    str pattern = expand_dial_plan_pattern(dial_plan_entry.get(e.row, column::pattern));
    // The fixed "-" ensures that a match yields a non-empty text, which is how a match is
    // recognised.
    return !regex_replace(subject, str::format("!%s!-!i", format_arg(pattern))).empty();
}

static str destination_subject(const sip_uri& destination)
{
    // The "@" marks the end of the number for the expanded patterns: "^(911)@.*" matches 911 but
    // not 9112.
    return destination.user() + "@" + destination.host();
}

static void log_plan(int level, const str& text)
{
    log_message(dial_plan_log, level, text, str::null);
}

// The name of the account of a CO line.
static str coline_account_name(int coline_id)
{
    // The name is found through the `users` row whose type is "colines" and whose id cell holds
    // the line's row id.
    return get_account_name(users.find_row_2(column::type, "colines", column::id, str(coline_id, 0)));
}

// The plan for the call, 0 when there is none (logged where the trunk refuses).
static int choose_dial_plan(int account_id, int domain_id, int leg_id)
{
    // The account's own plan counts only while its row exists; a leftover id falls through to the
    // domain.
    int plan = users.get(account_id, column::dial_plan).to_int();
    if (plan != 0 && dial_plan.has_row(plan))
        return plan;
    // An account with a domain never reaches the trunk rule below, even when the domain has no
    // default plan. The returned id is not checked against the table, so the caller has to do
    // that.
    if (domain_id != 0)
        return domains.get(domain_id, column::default_dialplan).to_int();
    int trunk_id = legs.get(leg_id, column::trunk).to_int();
    if (trunk_id == 0)
        return 0;
    // For a caller without a domain, the trunk must have its dialplan cell at "true" before its
    // domain's default plan is used.
    if (trunks.get(trunk_id, column::dialplan) == "true")
        return domains.get(trunks.get(trunk_id, column::domain).to_int(), column::default_dialplan).to_int();
    if (log_enabled(dial_plan_log, 5))
        log_plan(5, str::format("Trunk %s may not be set to use domain dial plan for interoffice call",
                                format_arg(trunks.get(trunk_id, column::name))));
    return 0;
}

// A trunk entry: true when it routed the call.
static bool try_trunk_entry(const plan_entry& e, int account_id, int coline_id, const str& plan_name,
                            const str& subject, dial_plan_route& route)
{
    if (e.trunk_id == 0)
        return false;
    str trunk_name = trunks.get(e.trunk_id, column::name);
    // A call bound to a CO line may use this entry only if that line is free on the entry's trunk;
    // otherwise the walk goes on to the next entry.
    if (coline_id != 0 && !coline_is_free(e.trunk_id, coline_id)) {
        if (log_enabled(dial_plan_log, 7))
            log_plan(7, str::format("Skipping pattern match because CO-line is not available for trunk %s",
                                    format_arg(trunk_name)));
        return false;
    }
    int line = coline_id;
    // The line has to be settled before the variables are built, because its account name becomes
    // \c in the replacement.
    if (line == 0)
        coline_allocate(e.trunk_id, "i", line, account_id, str());
    route.coline_name = line != 0 ? coline_account_name(line) : str();
    regex_variables v = dial_plan_variables(account_id, trunk_registrar(e.trunk_id),
                                            get_trunk_caller_id(account_id, e.trunk_id, false, str()),
                                            route.coline_name);
    str result = regex_replace(subject, e.expression, v);
    if (result.empty())
        return false;
    // Example: 9123 dialled against pattern "9*" with an empty replacement gives "<sip:123@", the
    // registrar, then ";user=phone>".
    route.destination = "<" + result + ">";
    route.preference = e.preference;
    if (log_enabled(dial_plan_log, 5))
        log_plan(5, str::format("Dialplan \"%s\": Match %s to %s on trunk %s", format_arg(plan_name),
                                format_arg(subject), format_arg(route.destination), format_arg(trunk_name)));
    return true;
}

// A "*" entry: true when a local account of any domain has the number.
static bool try_loopback_entry(const plan_entry& e, int account_id, int domain_id, const str& plan_name,
                               const str& subject, dial_plan_route& route)
{
    // "localhost" merely fills the host position of the expanded replacement; only the user part
    // of the result is used below.
    regex_variables v = dial_plan_variables(account_id, "localhost", str(), str());
    str result = regex_replace(subject, e.expression, v);
    if (result.empty())
        return false;
    str number = to_global_number_for_domain(domain_id, sip_uri(result).user());
    int found = find_account(domain_id, number, true);
    if (found == 0) {
        if (log_enabled(dial_plan_log, 8))
            log_plan(8, str::format("Dialplan \"%s\": %s not found in the local system for the Try Loopback",
                                    format_arg(plan_name), format_arg(subject)));
        return false;
    }
    // The host is the domain of the account that was found, which may differ from the caller's
    // domain.
    route.destination = str::format("<sip:%s@%s;user=phone>", format_arg(number),
                                    format_arg(get_domain_name(get_account_domain(found))));
    route.preference = e.preference;
    // trunk_id is 0 for a "*" entry, so this flag is what tells the route apart from one to an
    // extension.
    route.loopback = true;
    if (log_enabled(dial_plan_log, 5))
        log_plan(5, str::format("Dialplan \"%s\": Match %s to %s on Try Loopback trunk", format_arg(plan_name),
                                format_arg(subject), format_arg(route.destination)));
    return true;
}

// A "+" entry: true when the result names an account of the caller's domain.
static bool try_extension_entry(const plan_entry& e, int account_id, int domain_id, const str& plan_name,
                                const str& subject, dial_plan_route& route)
{
    // No trunk is involved, hence trunk id 0 for the variables.
    str result = regex_replace(subject, e.expression, build_dial_plan_variables(0, account_id));
    if (result.empty())
        return false;
    if (log_enabled(dial_plan_log, 5))
        log_plan(5, str::format("Dialplan \"%s\": %s goes to extension", format_arg(plan_name), format_arg(result)));
    if (find_account(domain_id, result, false) != 0) {
        route.destination = result;
        return true;
    }
    if (log_enabled(dial_plan_log, 5))
        log_plan(5, str::format("Dialplan \"%s\": %s is not a known user in domain %s", format_arg(plan_name),
                                format_arg(result), format_arg(get_domain_name(domain_id))));
    // An unknown name is no final refusal: the entries with a higher preference still get their
    // turn.
    return false;
}

dial_plan_route evaluate_dial_plan(int account_id, const sip_uri& destination, int coline_id,
                                   int start_preference, int leg_id)
{
    dial_plan_route route;
    // Set up front so that a walk without a match returns the preference it started from.
    route.preference = start_preference;
    int domain_id = get_account_domain(account_id);
    int plan = choose_dial_plan(account_id, domain_id, leg_id);
    // The row is checked again because choose_dial_plan returns a domain's default plan unchecked.
    if (plan == 0 || !dial_plan.has_row(plan)) {
        if (log_enabled(dial_plan_log, 5)) {
            if (account_id == 0)
                log_plan(5, "No dial plan available");
            else
                log_plan(5, str::format("No dial plan for user %s available", format_arg(get_account_name(account_id))));
        }
        return route;
    }
    str plan_name = dial_plan.get(plan, column::name);
    str subject = destination_subject(destination);
    for (const plan_entry& e : read_plan_entries(plan)) {
        // Failover passes the failed route's preference, so other entries with that same
        // preference are skipped too: after a failure at 10, the walk resumes with the first entry
        // above 10.
        if (e.preference <= start_preference)
            continue;
        if (log_enabled(dial_plan_log, 9))
            log_plan(9, str::format("Dialplan: Evaluating %s against %s", format_arg(e.expression),
                                    format_arg(subject)));
        // Written before the entry is tried, so after a walk without a match it still holds the
        // last tried entry's trunk. A caller must test destination as well.
        route.trunk_id = e.trunk_id;
        // The breaks below leave only the switch, so an entry that did not match leads on to the
        // next one.
        switch (e.action) {
        case entry_action::block:
            if (!block_entry_matches(e, subject))
                break;
            if (log_enabled(dial_plan_log, 5))
                log_plan(5, str::format("Dialplan %s: %s is not allowed", format_arg(plan_name), format_arg(subject)));
            // A block ends the walk with neither trunk nor destination, so an allowing entry with
            // a higher preference is never reached.
            route.trunk_id = 0;
            return route;
        case entry_action::extension:
            if (try_extension_entry(e, account_id, domain_id, plan_name, subject, route))
                return route;
            break;
        case entry_action::loopback:
            if (try_loopback_entry(e, account_id, domain_id, plan_name, subject, route))
                return route;
            break;
        case entry_action::trunk:
            if (try_trunk_entry(e, account_id, coline_id, plan_name, subject, route))
                return route;
            break;
        }
    }
    return route;
}

str get_dial_plan_cmc(int account_id, const str& number, int coline_id)
{
    int domain_id = get_account_domain(account_id);
    sip_uri uri(number);
    str scheme = uri.scheme();
    // A SIP URI keeps its host and has only its user part rewritten; any other text is made
    // dialable first and then placed at the account's domain.
    if (scheme.equals_nocase("sip") || scheme.equals_nocase("sips"))
        uri.set_user(to_dialable_number(domain_id, uri.user()));
    else
        uri.set(make_destination_uri(to_dialable_number(domain_id, number), domain_id));
    // There is no caller leg here, so the trunk rule of choose_dial_plan has no counterpart:
    // without an own plan or a domain the result is empty.
    int plan = users.get(account_id, column::dial_plan).to_int();
    if (!dial_plan.has_row(plan) && domain_id != 0)
        plan = domains.get(domain_id, column::default_dialplan).to_int();
    if (!dial_plan.has_row(plan))
        return str();
    int line_trunk = coline_id != 0 ? colines.get(coline_id, column::trunk).to_int() : 0;
    str subject = destination_subject(uri);
    for (const plan_entry& e : read_plan_entries(plan)) {
        // Entries with a sign have trunk_id 0 and are therefore considered whatever line the call
        // is bound to.
        if (e.trunk_id != 0 && line_trunk != 0 && e.trunk_id != line_trunk)
            continue;
        // Only the pattern decides, so no variables are passed. Unlike in evaluate_dial_plan, a
        // "+" or "*" entry counts even when no account has the number.
        bool matches = e.action == entry_action::block ? block_entry_matches(e, subject)
                                                       : !regex_replace(subject, e.expression).empty();
        // The first match is final even if its cmc cell is empty.
        if (matches)
            return dial_plan_entry.get(e.row, column::cmc);
    }
    return str();
}

// The number after a prefix when the text starts with it.
static bool cut_prefix(const str& text, const str& prefix, str& out_rest)
{
    // An empty prefix counts as no match; otherwise a domain without a country code would have
    // every number treated as national. out_rest is left untouched on failure.
    if (prefix.empty() || text.length() < prefix.length() || text.left(prefix.length()) != prefix)
        return false;
    out_rest = text.substr(prefix.length());
    return true;
}

// The number must start with "+", since the second return drops the first byte unseen.
// "+12125550123" gives "12125550123" with keep_one and "2125550123" without; "+4930123" gives
// "0114930123".
static str format_nanpa(const str& number, bool keep_one)
{
    if (number.left(2) == "+1")
        return number.substr(keep_one ? 1 : 2);
    return "011" + number.substr(1);
}

str format_number_for_trunk(int trunk_id, const str& number)
{
    if (number.empty() || number.at(0) != '+')
        return number;
    str glob = trunks.get(trunk_id, column::glob);
    int domain_id = trunks.get(trunk_id, column::domain).to_int();
    str country = domains.get(domain_id, column::country_code);
    // The area code is kept with or without its trunk prefix; the number
    // after the country code has none.
    str area = domains.get(domain_id, column::area_code);
    // One leading zero is removed so that the code can be compared with a national number: "030"
    // becomes "30".
    if (area.left(1) == "0")
        area = area.substr(1);
    str rest = number.substr(1);
    str national;
    if (glob == "nanpa" || glob == "nanpa2")
        return format_nanpa(number, glob == "nanpa2");
    // With country "49" and area "30": "+4930123456" loses both codes and gives "123456",
    // "+4989123" gives "089123", and the foreign "+33123" gives "0033123".
    if (glob == "row") {
        if (!cut_prefix(rest, country, national))
            return "00" + rest;
        str local;
        if (cut_prefix(national, area, local))
            return local;
        return "0" + national;
    }
    if (glob == "row2")
        return "00" + rest;
    if (glob == "plus")
        return number;
    if (glob == "noplus")
        return rest;
    // From here on glob is empty or none of the names above, and the domain's country decides.
    // Outside country "1" this works like "row" but keeps the area code: "+4930123" gives "030123"
    // for country "49".
    if (country == "1")
        return format_nanpa(number, false);
    if (cut_prefix(rest, country, national))
        return "0" + national;
    return "00" + rest;
}
