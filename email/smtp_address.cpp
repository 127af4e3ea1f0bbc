// email/smtp_address.cpp -- envelope addresses (see the header).
#include "email/smtp_address.h"

#include "email/spool_checks.h"

// Brings From and To values into the bracketed form of the SMTP envelope and checks values for
// control bytes and for a single address. envelope_address finds the address and uses
// angle_address where brackets are lacking; is_single_address judges that result, not the raw
// text.
str angle_address(const str& text)
{
    if (text.empty() || text.at(0) == '<')
        return text;
    return str::format("<%s>", text);
}

str envelope_address(const str& text)
{
    if (text.empty())
        return text;
    int n = text.length();
    if (text.at(0) == '"') {
        // Searching from the end finds the closing quote, so brackets inside the name do not
        // count: "A <x>" a@b gives <a@b>.
        for (int i = n - 1; i > 0; i--)
            if (text.at(i) == '"')
                return angle_address(text.substr(i + 1).trim(str(" \t\r\n")));
    }
    int lt = 0, gt = 0;
    for (int i = 0; i < n; i++) {
        if (text.at(i) == '<')
            lt = i;
        else if (text.at(i) == '>' && gt == 0 && i > lt)
            gt = i;
    }
    if (gt > lt)
        return text.substr(lt, gt - lt + 1);
    return angle_address(text);
}

bool has_control_bytes(const str& value)
{
    for (int i = 0; i < value.length(); i++) {
        int c = value.at(i);
        if (c < 32 || c == 127)
            return true;
    }
    return false;
}

bool is_single_address(const str& address)
{
    str bracketed = envelope_address(address);
    int at_signs = 0;
    for (int i = 1; i + 1 < bracketed.length(); i++) {
        int c = bracketed.at(i);
        if (c == ' ' || c == '\t' || c == '<' || c == '>')
            return false;
        if (c == '@')
            at_signs++;
    }
    // An empty address has no at sign, so the test ends before at(0) is read.
    return at_signs == 1 && bracketed.at(0) == '<' && bracketed.at(bracketed.length() - 1) == '>';
}
