// calls/ring_registrations.cpp -- the ringing legs towards registered phones
// (see the header).
#include "calls/ring_registrations.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/number_forms.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"

// Rings a list of registered phones for one call. What is the same for every phone (domain,
// addresses, identity, codecs, the other leg) is read once; the loop then makes a leg per
// registration, starts its dialog and fills the leg's columns. The ids of the legs made are
// collected for the caller.
static const str word_true = "true";

// The name-addr printed again with its user part as a phone of the domain
// dials it; an empty text stays empty.
static str dialable_name_addr(int domain_id, const str& text)
{
    if (text.empty())
        return text;
    name_addr party(text);
    party.uri().set_user(to_dialable_number(domain_id, party.uri().user()));
    return party.print();
}

std::vector<int> ring_registrations(const std::vector<int>& registration_rows, int call_object, int other_leg,
                                    const str& from, const str& to, int identity_account, int callee_account,
                                    bool secure, const str& alert_info, const str& picture, bool analyse_dtmf)
{
    std::vector<int> out;
    if (registration_rows.empty())
        return out;
    int domain_id = cobjs.get(call_object, column::domain).to_int();
    str call_type = cobjs.get(call_object, column::type);
    str from_text = dialable_name_addr(domain_id, from);
    str to_text = dialable_name_addr(domain_id, to);
    str identity = identity_account != 0 ? get_account_name_addr(identity_account, str()) : str();
    bool codec_lock = get_setting(setting_codec_lock) == word_true;
    str codecs = get_extension_field(callee_account, column::codecs);
    str other_side = legs.get(other_leg, column::id);
    str callee_text(callee_account, 0);

    for (int row : registration_rows) {
        // Two Call-IDs are in play: this new one names the leg and its dialog alike, which ties
        // the two together, while registration_call_id is the one stored with the phone's
        // registration.
        str call_id = make_call_id();
        str contact = registrations.get(row, column::contact);
        str registration_call_id = registrations.get(row, column::callid);
        int registering_account = registrations.get(row, column::fuser).to_int();
        // Credentials belong to the account that registered the phone, which need not be the
        // callee. With callee_account 12 and a row whose fuser is 15, name and password come from
        // 15, but codecs and the leg's ext from 12.
        str username = get_account_name(registering_account);
        str password = get_extension_field(registering_account, column::password);
        // The leg is made before the StartDialog goes out, so its row already exists when the core
        // answers, and a row that gets no leg sends nothing.
        int leg = new_leg(false, str(), call_id, from_text, to_text, call_object, secure);
        if (leg == 0)
            continue;   // a full table: a dialog no leg names could never be ended
        sns_start_dialog(call_id, contact, from_text, to_text, str(), alert_info, identity, false, str(), str(),
                         str(), registration_call_id, other_side, secure, username, password, picture, false,
                         codecs, codec_lock, analyse_dtmf);
        legs.set(leg, column::ext, callee_text, false, false);
        legs.set(leg, column::pic, picture, false, false);
        legs.set(leg, column::type, call_type, false, false);
        // Skipped rows leave no gap: if the second of three registrations gets no leg, the result
        // holds two ids, so its positions need not match those of registration_rows.
        out.push_back(leg);
    }
    // Runs once after the loop, when the new legs are in place, and also when no leg could be
    // made.
    update_account_blf(callee_account, 0);
    return out;
}
