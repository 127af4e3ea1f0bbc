// ivr/attendant_digits.cpp -- what the digits typed at an auto attendant's
// menu mean: the dial-by-name trigger, one of the ten menu options (a fixed
// destination, a pattern with its rewrite, the language switch), a mailbox,
// a complete number, or not yet anything.
#include "ivr/attendant.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/dial_plans.h"
#include "accounts/number_forms.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/regex.h"
#include "sip/sip_uri.h"

// The characters that make an option's input a pattern; "*" only while it is
// not an ordinary key.
static bool has_pattern_character(const str& input, bool star_is_key)
{
    for (int i = 0; i < input.length(); i++) {
        int c = input.at(i);
        if (c == 'x' || c == 'X' || c == '|' || c == '[' || c == ']' || (c == '*' && !star_is_key))
            return true;
    }
    return false;
}

// The text's first characters, as many as digits has, are digits.
static bool begins_with(const str& text, const str& digits)
{
    // Equal texts count as a beginning too, and empty digits match everything: "20" begins "201",
    // but "2011" does not.
    return text.length() >= digits.length() && text.left(digits.length()) == digits;
}

// True means that this option settles the digits: result is "r" when number now holds the
// destination, or "l" when the language was switched. Otherwise prefix may be raised to say that
// more digits could still match; it is never lowered, so one candidate among the ten options is
// enough.
bool attendant::match_option(int option, const str& key, bool& prefix, str& result)
{
    str input = attendants.get(account_row, str::format("input_%d", option));
    if (input.empty())
        return false;
    str code = attendants.get(account_row, str::format("code_%d", option));
    if (input == number) {
        if (!code.empty()) {
            number = normalize_phone_number(domain, code);
            result = "r";
            return true;
        }
        if (attendants.get(account_row, str::format("prompt_%d", option)) == c_lang) {
            str second = attendants.get(account_row, column::second_lang);
            // The key toggles: a call in any language but the second goes to the second, and a
            // call already in the second goes back to the first. Clearing number lets the caller
            // start afresh.
            bool to_second = cobjs.get(call, column::lang) != second;
            cobjs.set(call, column::lang, to_second ? second : attendants.get(account_row, column::first_lang), true, true);
            number = str();
            result = "l";
            return true;
        }
    }
    bool star_is_key = attendants.get(account_row, column::special_key) == "false";
    if (!code.empty() && has_pattern_character(input, star_is_key)) {
        // The option is applied as a "!pattern!replacement!" rule to the number written as an
        // address. An empty outcome means no match; otherwise only the user part is kept as the
        // new number.
        str expression = str::format("!%s!%s!i", expand_dial_plan_pattern(input), expand_dial_plan_replacement(code));
        str outcome = regex_replace(str::format("%s@localhost", number), expression);
        if (!outcome.empty()) {
            number = normalize_phone_number(domain, sip_uri(outcome).user());
            result = "r";
            return true;
        }
    }
    // Covers an input that ends in the pound key, which number does not contain: input "12#"
    // matches when number is "12" and the key just typed is "#".
    if (key == "#" && input == number + "#" && !code.empty()) {
        number = code;
        result = "r";
        return true;
    }
    if (begins_with(input, number))
        prefix = true;
    return false;
}

// Returns "n" for dial by name, "r" or "l" from an option, "m" for a mailbox, "c" for a complete
// number, and an empty text while more digits are needed. With "c", target is 0 if no account was
// found or the number is excluded.
str attendant::classify_digits(const str& key)
{
    target = 0;
    if (number.empty())
        return str();
    str trigger = attendants.get(account_row, column::name_trigger);
    if (trigger == number)
        return "n";
    bool prefix = begins_with(trigger, number);
    str result;
    for (int option = 0; option <= 9; option++)
        if (match_option(option, key, prefix, result))
            return result;
    bool allowed = number_not_excluded(number);
    str mb_prefix = domains.get(domain, column::mb_prefix);
    bool mailbox_prefixed = !mb_prefix.empty() && begins_with(number, mb_prefix);
    if (allowed && mailbox_prefixed) {
        if (!domains.get(domain, column::voicemail).empty()) {
            if (log_enabled(3, 7))
                log_message(3, 7, "Mailbox prefix ignored because external voicemail in use", str::null);
        } else {
            // The prefix is cut off before the lookup: with prefix "8", the digits 8201 mean the
            // mailbox of 201.
            target = find_account(domain, number.substr(mb_prefix.length()), false);
            if (is_extension_account(target))
                return "m";
        }
    }
    str completion = attendants.get(account_row, column::completion);
    if (completion.is_number()) {
        // A mailbox prefix lengthens the expected number: with completion 3 and prefix "8", 201 is
        // complete at three digits but 8201 needs four.
        int expected = completion.to_int() + (mailbox_prefixed ? mb_prefix.length() : 0);
        if (number.length() != expected)
            return str();
        if (allowed)
            target = find_account(domain, number, false);
        // Even at full length the decision waits while a menu option or the name trigger could
        // still be meant.
        return prefix ? str() : str("c");
    }
    if (completion == "pound") {
        if (key != "#")
            return str();
        if (allowed)
            target = find_account(domain, number, false);
        return "c";
    }
    if (allowed)
        target = find_account(domain, number, false);
    if (target != 0)
        return "c";
    str domain_text(domain, 0);
    // With no fixed length, typing goes on as long as some alias of the domain begins with the
    // digits, here those after the mailbox prefix: 82 stays open while an alias 201 exists.
    if (mailbox_prefixed &&
        user_alias.has_prefix_match(column::domain, domain_text, column::name, number.substr(mb_prefix.length())))
        return str();
    if (!prefix && !user_alias.has_prefix_match(column::domain, domain_text, column::name, number))
        return "c";
    return str();
}
