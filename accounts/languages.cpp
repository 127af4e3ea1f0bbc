// accounts/languages.cpp -- language resolution (see the header).
#include "accounts/languages.h"

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"

// Both arguments are evaluated before the call, so the fallback is looked up even when the first
// text is set.
static str first_set(const str& a, const str& b)
{
    return a.empty() ? b : a;
}

// Ends each of the three language chains, so their result is never empty.
static str setting_or_english(int id)
{
    return first_set(get_setting(id), "en");
}

// Asks the extension cell, then the domain cell, then the system setting, then "en".
str get_account_audio_language(int account_id, int domain_id)
{
    return first_set(get_extension_field(account_id, column::lang_audio), get_domain_audio_language(domain_id));
}

str get_domain_audio_language(int domain_id)
{
    return first_set(domains.get(domain_id, column::lang_audio), setting_or_english(setting_language_audio));
}

str get_domain_audio_language_of_account(int account_id)
{
    return get_domain_audio_language(get_account_domain(account_id));
}

str get_domain_tone_language(int domain_id)
{
    return first_set(domains.get(domain_id, column::lang_tones), setting_or_english(setting_language_tones));
}

str get_account_web_language(int account_id)
{
    // The domain is looked up here from the account, whereas the audio variant relies on the one
    // its caller passes.
    return first_set(get_extension_field(account_id, column::lang_web),
                     get_domain_web_language(get_account_domain(account_id)));
}

str get_domain_web_language(int domain_id)
{
    return first_set(domains.get(domain_id, column::lang_web), get_system_web_language());
}

str get_system_web_language()
{
    return setting_or_english(setting_language_web);
}
