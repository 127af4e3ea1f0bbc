// accounts/number_forms.cpp -- conversions between global, dialable and display
// forms of telephone numbers (see the header).
#include "accounts/number_forms.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"

// Digits of the country code by the two digits after the "+" (ITU-T E.164
// assignments): row = first digit, column = second digit.
static const unsigned char country_code_lengths[100] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 3, 3, 3, 3, 3, 3, 2, 2, 3,
    2, 2, 2, 2, 2, 3, 2, 3, 3, 2,
    2, 2, 3, 2, 2, 2, 2, 2, 2, 2,
    3, 2, 2, 2, 2, 2, 2, 2, 2, 3,
    2, 2, 2, 2, 2, 2, 2, 3, 3, 3,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    3, 2, 2, 2, 2, 3, 2, 3, 3, 2,
    2, 2, 2, 2, 2, 2, 3, 3, 2, 3,
};

// An empty text counts as digits; to_global_number tests the length first.
static bool number_is_digits(const str& n)
{
    for (int i = 0; i < n.length(); i++)
        if (n.at(i) < '0' || n.at(i) > '9')
            return false;
    return true;
}

static bool number_starts_with(const str& n, const char* prefix)
{
    int len = 0;
    while (prefix[len])
        len++;
    // The length test comes first so that a text shorter than the prefix never matches.
    return n.length() >= len && n.left(len) == prefix;
}

static str without_leading_zero(const str& text)
{
    // Drops one zero only: "030" becomes "30".
    return text.at(0) == '0' ? text.substr(1) : text;
}

// Hands the number back so that callers can log and return it in one statement.
static str log_unconvertible(const str& n)
{
    if (log_enabled(0, 7))
        log_message(0, 7, str::format("Cannot convert number %s into global format", format_arg(n)),
                    str::null);
    return n;
}

static str nanpa_to_global(const str& ac, const str& n)
{
    int len = n.length();
    // Needs at least four digits after the prefix: "01149301234567" becomes "+49301234567".
    if (number_starts_with(n, "011") && len > 6)
        return "+" + n.substr(3);
    if (len == 11 && number_starts_with(n, "1"))
        return "+" + n;
    if (len == 10)
        return "+1" + n;
    // Must precede the area code rule, or "5550199" with area code 212 would become "+12125550199"
    // instead of "+15550199".
    if (len == 7 && number_starts_with(n, "555"))
        return "+1" + n;
    if (len == 8 && number_starts_with(n, "1555"))
        return "+" + n;
    if (len == 7 && ac.length() == 3)
        return "+1" + ac + n;
    return log_unconvertible(n);
}

str to_global_number(const str& cc, const str& ac, const str& n)
{
    // A number that already starts with "+" fails the digit test and so passes through unchanged.
    if (n.length() < 6 || !number_is_digits(n))
        return n;
    if (cc == "1")
        return nanpa_to_global(ac, n);
    if (!cc.is_number())
        return n;
    // Tested before the single "0", which would otherwise take an international number for a
    // national one.
    if (number_starts_with(n, "00"))
        return "+" + n.substr(2);
    if (number_starts_with(n, "0"))
        return "+" + cc + n.substr(1);
    // Without this case the dash itself would be written into the number.
    if (ac == "-")
        return "+" + cc + n;
    // With country code 49 and area code "030", "567890" becomes "+4930567890".
    if (!ac.empty())
        return "+" + cc + without_leading_zero(ac) + n;
    return log_unconvertible(n);
}

str to_global_number_for_domain(int domain_id, const str& n)
{
    if (n.length() < 6)
        return n;
    str cc = domains.get(domain_id, column::country_code);
    str ac = without_leading_zero(domains.get(domain_id, column::area_code));
    return to_global_number(cc, ac, n);
}

// The kinds of global number that the North American rules tell apart.
enum nanpa_kind { nanpa_ten_digits, nanpa_555, nanpa_abroad };

static nanpa_kind nanpa_kind_of(const str& n)
{
    // The length counts "+1" and ten digits. This test comes first, so "+15551234567" is an
    // ordinary ten-digit number; "+15550199" falls to the 555 rule.
    if (number_starts_with(n, "+1") && n.length() == 12)
        return nanpa_ten_digits;
    return number_starts_with(n, "+1555") ? nanpa_555 : nanpa_abroad;
}

// A global number long enough to convert; out_cc the domain's country code.
static bool global_number_in_domain(int domain_id, const str& n, str& out_cc)
{
    if (n.length() < 6 || n.at(0) != '+')
        return false;
    out_cc = domains.get(domain_id, column::country_code);
    return true;
}

str to_dialable_number(int domain_id, const str& n)
{
    str cc;
    if (!global_number_in_domain(domain_id, n, cc))
        return n;
    // Dropping "+1" gives "2125550199" or "5550199"; for numbers abroad only the "+" is replaced,
    // as in "01149301234567".
    if (cc == "1")
        return nanpa_kind_of(n) == nanpa_abroad ? "011" + n.substr(1) : n.substr(2);
    if (!cc.is_number())
        return n;
    // For country code 49, "+4930567890" leaves "30567890". Area code "030" then gives the local
    // "567890", while area code "089" gives "030567890".
    if (n.substr(1, cc.length()) == cc) {
        str m = without_leading_zero(n.substr(1 + cc.length()));
        str a = without_leading_zero(domains.get(domain_id, column::area_code));
        // An empty area code would match every number and lose the trunk "0", so it is excluded
        // first.
        if (!a.empty() && m.left(a.length()) == a)
            return m.substr(a.length());
        return "0" + m;
    }
    return "00" + n.substr(1);
}

str format_number_for_display(int domain_id, const str& n)
{
    str cc;
    if (!global_number_in_domain(domain_id, n, cc))
        return n;
    if (cc == "1") {
        nanpa_kind kind = nanpa_kind_of(n);
        if (kind == nanpa_ten_digits)
            return str::format("%s-%s-%s", format_arg(n.substr(2, 3)), format_arg(n.substr(5, 3)),
                               format_arg(n.substr(8, 4)));
        if (kind == nanpa_555)
            return str::format("555-%s", format_arg(n.substr(5, 4)));
        // The country code length places the second dash: "+4930567890" shows as
        // "011-49-30567890".
        int k = country_code_length(n);
        return str::format("011-%s-%s", format_arg(n.substr(1, k)), format_arg(n.substr(1 + k)));
    }
    if (!cc.is_number())
        return n;
    if (n.substr(1, cc.length()) == cc)
        return "0" + n.substr(1 + cc.length());
    // The domain is outside country code 1 here, so the "+1" stays visible: "+1-212-555-0199".
    if (nanpa_kind_of(n) == nanpa_ten_digits)
        return str::format("%s-%s-%s-%s", format_arg(str("+1")), format_arg(n.substr(2, 3)),
                           format_arg(n.substr(5, 3)), format_arg(n.substr(8)));
    // The extra one keeps the "+" in the first group.
    int k = country_code_length(n);
    return str::format("%s-%s", format_arg(n.left(k + 1)), format_arg(n.substr(k + 1)));
}

int country_code_length(const str& n)
{
    if (n.length() < 3 || n.at(0) != '+')
        return 0;
    int d1 = n.at(1) - '0';
    int d2 = n.at(2) - '0';
    if (d1 < 0 || d1 > 9 || d2 < 0 || d2 > 9)
        return 0;
    // The two digits form the index: "+35" reads entry 35, which is 3.
    return country_code_lengths[d1 * 10 + d2];
}

// The digits of a number text (with its leading "+"); false when the text
// holds anything but digits and the separators.
static bool phone_number_digits(const str& text, str& digits)
{
    for (int i = 0; i < text.length(); i++) {
        char c = (char)text.at(i);
        // A "+" further on matches neither branch and fails the text, so "(+49)" is refused. On
        // failure digits holds only the part read so far.
        if ((c >= '0' && c <= '9') || (c == '+' && i == 0))
            digits.append(c);
        else if (c != '-' && c != '(' && c != ')' && c != ' ' && c != '/' && c != '.')
            return false;
    }
    return true;
}

bool is_phone_number_text(const str& text)
{
    str digits;
    if (!phone_number_digits(text, digits))
        return false;
    // A lone "+" or bare separators pass the reader above, so a real digit is still required.
    for (int i = 0; i < digits.length(); i++)
        if (digits.at(i) != '+')
            return true;
    return false;
}

str normalize_phone_number(int domain_id, const str& text)
{
    str digits;
    if (!phone_number_digits(text, digits))
        return text;
    if (text.empty())
        return text;
    // Separators are gone even when nothing is converted: "12-34" comes back as "1234".
    return to_global_number_for_domain(domain_id, digits);
}
