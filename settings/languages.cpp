// settings/languages.cpp -- the scan of the audio language directories and the
// set of optional prompts found on disk.
#include "settings/languages.h"

#include <set>

#include "settings/settings.h"
#include "runtime/files.h"
#include "runtime/mutex.h"

// Finds the audio languages installed under the working directory and remembers which optional
// prompts they have, so that later lookups need no disk access. scan_audio_languages walks the
// directory listing, stores two word lists as settings 181 and 182, and has the optional prompts
// of a language with spoken audio probed one by one. The scan and audio_prompt_exists share one
// set under a lock; a prompt is reported as missing until its path has been noted there.
static mutex prompt_files_mutex;
// Holds whole paths as prompt_path builds them, such as audio_en/aa_sales.wav; the insert and the
// lookup both go through that function, so their texts match.
static std::set<str> available_prompt_files;

// Checked in this order; a prompt not listed here is never available.
static const char* const optional_prompts[] = {
    "aa_sales", "aa_support", "aa_accounting", "aa_investor", "aa_public", "aa_complain", "aa_marketing",
    "aa_procurement", "aa_repair", "aa_legal", "aa_reservations", "aa_laundry", "aa_housekeep", "aa_reception",
    "aa_roomservice", "aa_frontdesk", "aa_operator", "aa_customer", "aa_valet", "aa_fitness", "aa_healthclub",
    "aa_bar", "aa_medical", "aa_restaurant", "aa_airline", "aa_bus", "aa_shuttle", "aa_golf", "aa_tour",
    "aa_businesscenter", "aa_store", "aa_massage", "aa_luggage", "aa_concierge", "aa_bell_captain",
    "aa_voicemail", "aa_checkout", "aa_intcall", "aa_emergency", "aa_wakeup", "aa_toroom", "aa_other_inquiries",
    "aa_accounts_payable", "aa_accounts_receivables", "aa_bistro_division", "aa_branch_manager", "aa_equipment",
    "aa_food_service_manager", "aa_not_existing_customer", "aa_office_closed", "aa_place_order",
    "aa_please_note_options", "aa_receiving", "aa_receptionist", "aa_service_call", "aa_shipping",
    "aa_tech_support", "aa_warehouse", "aa_shipping_receiving", "aa_business_operation", "aa_business_dev",
    "aa_procurement2", "aa_std_practices", "aa_hr", "aa_president_office", "aa_national_account",
    "aa_ap_national_account", "aa_for_english", "aa_continue_english", "aa_for_french", "aa_setup_new_account",
    "aa_sales_division", "aa_retail_division", "aa_holiday", "aa_office_hours", "aa_welcome_1", "aa_welcome_2",
    "aa_welcome_3", "aa_welcome_4", "aa_welcome_5", "aa_coffee_operation", "aa_business_dev_national_account",
    "aa_talent_dev", "aa_hr_inquiries", "aa_national_account_billing", "aa_for_previous_menu",
    "aa_welcome_voicemail", "aa_national_procurement", "aa_more_info", "aa_other_sales_inquiries",
    "aa_payroll_benefit", "mb_to_move2", "mb_enter_choice2", "mb_saved2", "mb_to_mark_urgent",
    "mb_to_mark_private",
};
// A comma lost between two names would make the compiler join them into one string; the count
// would drop to 95 and the build stop here. Change the number whenever a prompt is added or
// removed.
static_assert(sizeof(optional_prompts) / sizeof(optional_prompts[0]) == 96, "the list has 96 prompts");

// Six characters long: the scan relies on this in left(6) and substr(6).
static const str audio_prefix = "audio_";
static const str wavein = "wavein";

static str prompt_path(const str& language, const str& name)
{
    return str::format("audio_%s/%s.wav", language, name);
}

void note_prompt_file(const str& name, const str& language)
{
    str path = prompt_path(language, name);
    // The file is read before the lock is taken, so lookups on other threads wait only for the
    // insert.
    if (read_file(path, true).empty())
        return;
    prompt_files_mutex.lock();
    available_prompt_files.insert(path);
    prompt_files_mutex.unlock();
}

void scan_optional_prompts(const str& language)
{
    for (const char* name : optional_prompts)
        note_prompt_file(name, language);
}

static void add_word(str& list, const str& word)
{
    if (!list.empty())
        list.append(' ');
    list.append(word);
}

void scan_audio_languages()
{
    str rest = list_directory(".", true);
    str tones, audio;
    while (!rest.empty()) {
        str line = rest.get_line();
        str name = line.field(0, ' ');
        if (name.left(6) != audio_prefix || line.field(1, ' ') != str::c_dir)
            continue;
        str language = name.substr(6);
        if (language == "moh")
            continue;
        if (!read_file(name + "/ringback.wav", false).empty())
            add_word(tones, language);
        // Tones and spoken audio are tested apart, so a language may enter one list and not the
        // other; optional prompts are noted only along with bi_1.wav.
        if (!read_file(name + "/bi_1.wav", false).empty()) {
            add_word(audio, language);
            scan_optional_prompts(language);
        }
    }
    if (!tones.empty())
        set_setting_raw(181, tones);
    if (!audio.empty())
        set_setting_raw(182, audio);
}

bool audio_prompt_exists(const str& prompt, const str& language)
{
    // $a/aa_sales.wav gives aa_sales.wav and then aa_sales; a bare name has no second field and is
    // used whole.
    str field = prompt.field(1, '/');
    str name = field.empty() ? prompt : field.field(0, '.');
    str path = prompt_path(language, name);
    prompt_files_mutex.lock();
    bool found = available_prompt_files.count(path) > 0;
    prompt_files_mutex.unlock();
    return found;
}

str make_moh_string(const str& kind, const str& parameter)
{
    if (kind == wavein || parameter.empty())
        return kind;
    return kind + ":" + parameter.trim(str::lws);
}
