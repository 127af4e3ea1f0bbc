// ivr/announcements.cpp -- values spoken as prompt lists.
#include "ivr/announcements.h"

#include "accounts/date_texts.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// Builds prompt lists out of small pieces: one helper names the recording of a single value, the
// number speaker recurses through thousands and hundreds down to it, and the time, date, decimal
// and telephone functions join such results with fixed prompts. Word order inside a number follows
// the language_audio setting, while the clock style follows the language argument, so a caller has
// to keep the two in step. Nothing here checks that a named recording exists.
static const str bi_prefix = "$a/bi_";
static const str wav_suffix = ".wav";
static const str th_suffix = "th.wav";
static const str bi_1n = "$a/bi_1n.wav";
static const str bi_100 = "$a/bi_100.wav";
static const str bi_1000 = "$a/bi_1000.wav";
static const str bi_2000 = "$a/bi_2000.wav";
static const str bi_oclock = "$a/bi_oclock.wav";
static const str bi_am = "$a/bi_am.wav";
static const str bi_pm = "$a/bi_pm.wav";
static const str bi_today = "$a/bi_today.wav";
static const str bi_yesterday = "$a/bi_yesterday.wav";
static const str bi_dot = "$a/bi_dot.wav";
static const str mb_and = "$a/mb_and.wav";
static const str audio_dir = "$a";
static const str key_star = "/bi_star.wav";
static const str key_pound = "/bi_pound.wav";
static const str key_plus = "/bi_plus.wav";
static const str month_prompts[12] = {
    "$a/bi_jan.wav", "$a/bi_feb.wav", "$a/bi_mar.wav", "$a/bi_apr.wav", "$a/bi_may.wav", "$a/bi_jun.wav",
    "$a/bi_jul.wav", "$a/bi_aug.wav", "$a/bi_sep.wav", "$a/bi_oct.wav", "$a/bi_nov.wav", "$a/bi_dec.wav",
};
// Addresses, not copies: a word's address is valid before its constructor has run, so the table
// does not depend on initialisation order between source files.
static const str* const press_prompts[10] = {&c_press0, &c_press1, &c_press2, &c_press3, &c_press4,
                                             &c_press5, &c_press6, &c_press7, &c_press8, &c_press9};

// Appends item, with a blank before it when list is not empty.
static void add_item(str& list, const str& item)
{
    // No blank at the front, so a caller can start from an empty list and add items in a loop.
    if (!list.empty())
        list.append(' ');
    list.append(item);
}

static str joined(const str& a, const str& b)
{
    // The blank goes in even when a side is empty, unlike add_item, so callers test for a missing
    // part first.
    return a + " " + b;
}

// The file of a value that has one of its own (0..23, the tens).
static str number_file(int64_t v)
{
    return bi_prefix + str((int)v, 0) + wav_suffix;
}

// 64 bits so that the magnitude of the lowest int32 exists: it is above
// 999999 and so speaks as nothing, like every other out-of-range magnitude.
static str say_number64(int64_t n)
{
    if (n < 0)
        return bi_minus + " " + say_number64(-n);
    if (n <= 23)
        return number_file(n);
    if (n <= 99) {
        int64_t u = n % 10, t = n - u;
        if (get_setting(setting_language_audio) == lang_de) {
            if (u == 0)
                return number_file(t);
            // Unit, "and", tens: 21 gives bi_1n, mb_and, bi_20, and 35 gives bi_5, mb_and, bi_30.
            // Only a unit of one has a separate recording here.
            return joined(joined(u == 1 ? bi_1n : number_file(u), mb_and), number_file(t));
        }
        return u > 0 ? joined(number_file(t), number_file(u)) : number_file(t);
    }
    if (n <= 999) {
        int64_t h = n / 100, r = n % 100;
        // A single hundred is spoken without a leading one: 100 is bi_100 alone, 250 is bi_2,
        // bi_100, bi_50.
        str out = h == 1 ? bi_100 : joined(number_file(h), bi_100);
        return r > 0 ? joined(out, say_number64(r)) : out;
    }
    // This range has one recording for the thousands, so 2005 is bi_2000, bi_5. The test must come
    // before the general thousands branch, which would also accept these values.
    if (n >= 2000 && n <= 2098)
        return n > 2000 ? joined(bi_2000, say_number64(n - 2000)) : bi_2000;
    if (n <= 999999) {
        int64_t r = n % 1000;
        // The thousands are themselves a number up to 999, so 12300 gives bi_12, bi_1000, bi_3,
        // bi_100. Here a one is spoken: 1000 is bi_1, bi_1000.
        str out = joined(say_number64(n / 1000), bi_1000);
        return r > 0 ? joined(out, say_number64(r)) : out;
    }
    return str();
}

str say_number(int n)
{
    return say_number64(n);
}

str say_time(const str& time, const str& language)
{
    int h = time.field(0, ':').to_int();
    int m = time.field(1, ':').to_int();
    if (language == lang_de) {
        str out = joined(say_number(h), bi_oclock);
        return m > 0 ? joined(out, say_number(m)) : out;
    }
    // Hour 0 and hour 12 both read as 12, and 13 reads as 1; am or pm is chosen below from the
    // original hour, so noon is pm. 9:05 becomes bi_9, bi_0, bi_5, bi_am.
    str hour = say_number(h == 0 ? 12 : h <= 12 ? h : h - 12);
    str minutes;
    if (m == 0)
        minutes = bi_oclock;
    else if (m >= 1 && m <= 9)
        minutes = joined(number_file(0), say_number(m));
    else
        minutes = say_number(m);
    return joined(joined(hour, minutes), h <= 11 ? bi_am : bi_pm);
}

str say_timestamp(uint64_t time_ms, uint64_t now_ms, const str& language, const str& zone)
{
    uint32_t now_s = (uint32_t)(now_ms / 1000);
    str a = format_local_date_time((uint32_t)(time_ms / 1000), zone);
    str b = format_local_date_time(now_s, zone);
    int month = a.field(1, ' ').to_int() - 1;
    // Keeps the index inside the twelve month prompts if the text yields no usable month.
    if (month < 0 || month > 11)
        month = 0;
    str month_prompt = month_prompts[month];
    str day_prompt = bi_prefix + str(a.field(2, ' ').to_int(), 0) + th_suffix;
    str time_list = say_time(a.field(3, ' '), language);
    // A different year is settled first, so on 1 January the day before is spoken as a full date
    // with its year, not as yesterday.
    if (a.field(0, ' ') != b.field(0, ' ')) {
        str out = joined(joined(month_prompt, day_prompt), say_number(a.field(0, ' ').to_int()));
        return joined(joined(out, bi_space), time_list);
    }
    if (a.field(1, ' ') == b.field(1, ' ') && a.field(2, ' ') == b.field(2, ' '))
        return joined(bi_today, time_list);
    // Formatting the moment 86400 seconds ago lets the date conversion handle month ends: on 1
    // March it yields the last day of February.
    str y = format_local_date_time(now_s - 86400, zone);
    if (y.field(0, ' ') == a.field(0, ' ') && y.field(1, ' ') == a.field(1, ' ') &&
        y.field(2, ' ') == a.field(2, ' '))
        return joined(bi_yesterday, time_list);
    return joined(joined(joined(month_prompt, day_prompt), bi_space), time_list);
}

str say_digits(const str& text)
{
    // A character without a branch adds neither prompt nor blank, so "5 #" still gives two names
    // with one blank between them.
    str out;
    for (int i = 0; i < text.length(); i++) {
        char c = (char)text.at(i);
        if (c >= '0' && c <= '9')
            add_item(out, number_file(c - '0'));
        else if (c == '*')
            add_item(out, audio_dir + key_star);
        else if (c == '#')
            add_item(out, audio_dir + key_pound);
        else if (c == '+')
            add_item(out, audio_dir + key_plus);
        else if (c == '-')
            add_item(out, bi_minus);
        else if (c == '.')
            add_item(out, bi_dot);
    }
    return out;
}

str say_press_keys(const str& key, const str& language)
{
    // Only these two keys are renamed; any other key goes into the file name as given.
    str name = key == "#" ? str("pound") : key == "*" ? str("star") : key;
    if (language.empty())
        return str::format("$a/bi_press_%s.wav", name);
    return str::format("audio_%s/bi_press_%s.wav", language, name);
}

str get_press_prompt(int digit)
{
    // The cast turns a negative digit into a large value, so one comparison guards both ends of
    // the table.
    if ((unsigned)digit > 9u)
        return str();
    return *press_prompts[digit];
}

str say_decimal(const str& text)
{
    str amount = text.trim_left(str(" \t"));
    str out;
    if (amount.left(1) == "-") {
        out = bi_minus;
        amount = amount.substr(1);
    }
    str whole = amount.field(0, '.');
    str fraction = amount.field(1, '.');
    // The magnitude is spoken without its own sign: "-" was taken above.
    add_item(out, say_number(whole.trim_left('-').to_int()));
    // "3" and "3." both stop here, without the dot being spoken.
    if (fraction.empty())
        return out;
    add_item(out, bi_dot);
    int zeros = 0;
    // Stops before the last digit so that something is left to speak as a number: "05" counts one
    // zero and leaves 5, "00" counts one zero and leaves 0.
    while (zeros < fraction.length() - 1 && fraction.at(zeros) == '0')
        zeros++;
    for (int i = 0; i < zeros; i++)
        add_item(out, number_file(0));
    add_item(out, say_number(fraction.substr(zeros).to_int()));
    return out;
}

str say_phone_number(const str& number)
{
    // The length counts characters, so an 11-digit number with a "+" in front has twelve and is
    // grouped by threes below.
    if (number.length() == 11 && number.at(0) == '1') {
        // Characters 1 to 4, 5 to 7 and 8 to 11, counted from 1.
        str out = joined(say_digits(number.substr(0, 4)), bi_space);
        out = joined(joined(out, say_digits(number.substr(4, 3))), bi_space);
        return joined(out, say_digits(number.substr(7, 4)));
    }
    str out;
    str rest = number;
    while (!rest.empty()) {
        // Taking three only while more than four remain leaves a last group of two to four: 7
        // characters split 3-4, 8 split 3-3-2 and 10 split 3-3-4.
        if (rest.length() > 4) {
            add_item(out, joined(say_digits(rest.left(3)), bi_space));
            rest = rest.substr(3);
        } else {
            add_item(out, say_digits(rest));
            break;
        }
    }
    return out;
}
