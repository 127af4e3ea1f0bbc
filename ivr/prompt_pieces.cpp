// ivr/prompt_pieces.cpp -- menu option, pause and welcome pieces of an auto
// attendant's prompts.
#include "ivr/prompt_pieces.h"

#include "accounts/account_lookup.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "ivr/service_flags.h"

// Turns columns of an attendant's row into strings that name the audio to play. An option is made
// of a pause, its recording and its keys, except the language option, which is announced in the
// language the call is not using. The welcome check yields one stored file name instead, and may
// first ask the service flags for the state of an account. An option that cannot be announced
// gives an empty string.
static const str word_lang = "lang";

str get_gap_prompt(const str& gap)
{
    // An empty column counts as 2, which has no case of its own and reaches the default, as 6 or
    // -1 do.
    int n = gap.empty() ? 2 : gap.to_int();
    switch (n) {
    case 0:
        return bi_spaceh;
    case 1:
        return bi_space;
    case 3:
        return bi_space2 + " " + bi_space;
    case 4:
        return bi_space2 + " " + bi_space2;
    case 5:
        return bi_space2 + " " + bi_space2 + " " + bi_space;
    default:
        return bi_space2;
    }
}

// The call's other language for the language option: the first language
// when the call is in the second, else the second.
static str other_language(int call_object, int attendant_row)
{
    str first = attendants.get(attendant_row, column::first_lang);
    str second = attendants.get(attendant_row, column::second_lang);
    // The caller has already made sure that the second language is set, so falling back to it when
    // the first is empty keeps the result from being empty.
    if (cobjs.get(call_object, column::lang) == second)
        return first.empty() ? second : first;
    return second;
}

str get_option_prompt(int call_object, int attendant_row, const str& prompt_column, const str& input_column,
                      const str& gap_column)
{
    str word = attendants.get(attendant_row, prompt_column);
    str keys = attendants.get(attendant_row, input_column);
    // The "#" goes before the tests below: "1#" is announced as 1, and a lone "#" counts as no
    // key.
    if (keys.right(1) == "#")
        keys = keys.left(keys.length() - 1);
    if (keys.empty() || word.empty())
        return str();
    if (word == word_lang) {
        // Tested after the "#" is cut, so "9#" passes while "12" and "*" give no announcement.
        bool one_digit = keys.length() == 1 && keys.at(0) >= '0' && keys.at(0) <= '9';
        if (!one_digit || attendants.get(attendant_row, column::second_lang).empty())
            return str();
        str language = other_language(call_object, attendant_row);
        return str::format(" audio_%s/bi_for_language.wav %s", language, say_press_keys(keys, language));
    }
    return str::format(" %s $a/%s.wav %s", get_gap_prompt(attendants.get(attendant_row, gap_column)), word,
                       say_digits(keys));
}

bool get_welcome_file(int domain_id, int attendant_row, const str& file_column, const str& condition_column,
                      str& out_file)
{
    str file = attendants.get(attendant_row, file_column);
    if (file.empty())
        return false;
    if (condition_column.empty()) {
        out_file = file;
        return true;
    }
    str condition = attendants.get(attendant_row, condition_column);
    if (condition.empty())
        return false;
    // An account of another type passes the lookup, but its state reads "false", so the file does
    // not apply.
    int flag = find_account(domain_id, condition, false);
    if (flag == 0 || get_service_flag_state(flag) != "true")
        return false;
    out_file = file;
    return true;
}
