// accounts/validators.cpp -- name checks and the duration parser (see the
// header).
#include "accounts/validators.h"

// Judges names one character at a time against fixed ASCII ranges and turns duration text into
// seconds. The two range tests here serve the name checks; the whole-name checks refuse an empty
// text and stop at the first character no rule admits.
static bool validator_is_digit(int c)
{
    return c >= '0' && c <= '9';
}

static bool validator_is_lower(int c)
{
    return c >= 'a' && c <= 'z';
}

bool is_valid_domain_name(const str& name)
{
    int n = name.length();
    if (n == 0)
        return false;
    for (int i = 0; i < n; i++) {
        int c = name.at(i);
        if (validator_is_lower(c) || validator_is_digit(c))
            continue;
        int before = i > 0 ? name.at(i - 1) : 0;
        if (c == '.' && i > 0 && before != '.')
            continue;
        // The test against n - 1 has to precede the read of at(i + 1), which would otherwise pass
        // the end of the text.
        if (c == '-' && i > 0 && i < n - 1 && before != '.' && name.at(i + 1) != '.')
            continue;
        return false;
    }
    return true;
}

bool is_valid_name_char(char c)
{
    return (c >= 'A' && c <= 'Z') || validator_is_lower(c) || validator_is_digit(c) || c == ' ' ||
           c == '-' || c == '_' || c == '+' || c == '.';
}

bool is_valid_alias_name(const str& name)
{
    int n = name.length();
    if (n == 0)
        return false;
    // A leading "+" commits the text to digits, so "+12a" fails here although the loop below
    // admits each of its characters.
    if (n > 1 && name.at(0) == '+') {
        for (int i = 1; i < n; i++)
            if (!validator_is_digit(name.at(i)))
                return false;
        return true;
    }
    for (int i = 0; i < n; i++) {
        int c = name.at(i);
        if (!(validator_is_lower(c) || validator_is_digit(c) || c == '_' || c == '+' || c == '-' ||
              c == '.'))
            return false;
    }
    return true;
}

static const str duration_blanks(" \t\r\n");

int parse_duration_seconds(const str& text)
{
    str t = text.trim(duration_blanks);
    if (t.empty())
        return 0;
    int unit;
    switch (t.at(t.length() - 1)) {
    case 's': unit = 1; break;
    case 'm': unit = 60; break;
    case 'h': unit = 3600; break;
    case 'd': unit = 86400; break;
    case 'w': unit = 604800; break;
    default: return t.to_int();
    }
    // " 3 d " arrives as "3 d"; cutting the unit leaves "3 ", hence the second trim, and 3 * 86400
    // gives 259200.
    return (int)((unsigned)t.left(t.length() - 1).trim(duration_blanks).to_int() * (unsigned)unit);
}
