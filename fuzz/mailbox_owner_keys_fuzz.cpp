// libFuzzer target: the owner's keys of the mailbox dialogue. The first byte
// picks the state the owner's call starts in (every owner state of the
// dialogue), each later byte a key (digits, "#", "*", "F", and texts of zero
// or two characters) and whether the prompt ends after it. The fixture
// mailbox is account 13 ("200") with a new and a saved message; account 14
// ("300", another domain) holds a message of its own, account 11 ("123") is
// a target in the same domain and 12 ("500") a hunt group. Nothing may crash,
// and the row and the file of account 14's message stay as they were.
// Logging stays off, and the commands queued for the core are dropped after
// each input, so nothing grows from one input to the next.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

#include "accounts/alias_index.h"
#include "accounts/mailbox_message_hooks.h"
#include "calls/calls.h"
#include "calls/ivr_hooks.h"
#include "calls/mailbox_script_hooks.h"
#include "corebus/corebus.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "fuzz/fuzz_scratch.h"
#include "ivr/ivr_services.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

const char* const owner_states[] = {
    "name_greet",      "menu",      "read_messages", "read_short",   "read_env",      "next_message",
    "message_deleted", "call_back", "starcode",      "name_prerec",  "name_rec",      "name_postrec",
    "name_play",       "greet_prerec", "greet_rec",  "greet_postrec", "greet_play",   "greet_list",
    "pin_greet",       "pin_enter", "pin_verify",    "rec1",         "rec2",          "move_mailbox",
    "move_confirm",    "move_rec1", "move_rec2",     "move_mb2",     "mm1",           "mm2",
    "mm3",             "cc1"};
const int owner_state_count = (int)(sizeof(owner_states) / sizeof(owner_states[0]));

const char* const key_texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                 "#", "*", "F", "12", "",  "A"};

const int owner = 13;
const int other = 14;
int other_message = 0;
const char* const other_file = "recordings/theirs.wav";
const char* const other_bytes = "their message";

void fixture_account(int account, const char* domain, const char* name, const char* type, const char* detail)
{
    str id(account, 0);
    fuzz_set_cells(users, account, {{"domain", domain}, {"type", type}, {"id", detail}});
    users.set(account, "alias", id, false, false);
    fuzz_set_cells(user_alias, account, {{"domain", domain}, {"name", name}});
    user_alias.set(account, "user", id, false, false);
}

void set_up()
{
    if (!fuzz_enter_scratch_directory("pbx-mailbox-owner-keys-fuzz"))
        return;
    load_table_schema();
    set_setting_raw(setting_language_audio, str("en"));
    set_setting_raw(setting_language_tones, str("en"));
    set_setting_raw(setting_max_rec_duration, str("3600"));
    fuzz_set_cells(domains, 1, {{"name", "example.org"}, {"mb_prefix", "8"}});
    fuzz_set_cells(domains, 2, {{"name", "other.net"}});
    fuzz_set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "example.org"}});
    fuzz_set_cells(domain_alias, 2, {{"domain", "2"}, {"name", "other.net"}});
    fixture_account(11, "1", "123", "extensions", "1");
    fixture_account(12, "1", "500", "hunts", "1");
    fixture_account(owner, "1", "200", "extensions", "2");
    fixture_account(other, "2", "300", "extensions", "3");
    fuzz_set_cells(extensions, 2, {{"mb_pin", ""}, {"name_use", "true"}, {"personal_greetings", "1 3"}});
    rebuild_all_domain_indexes();
    mkdir("recordings", 0700);
    // The optional prompt that opens the forwarding menu (move_mb2); the
    // state list reaches the other branch (move_mailbox) directly.
    mkdir("audio_en", 0700);
    write_file(str("x"), str("audio_en/mb_to_move2.wav"));
    ivr_calls = ivr_call_entries();
    mailbox_message_calls = mailbox_message_entries();
    mailbox_script = mailbox_script_entries();
    other_message = messages.new_row(false);
    fuzz_set_cells(messages, other_message,
                   {{"user", "14"}, {"type", "vmail"}, {"new", "true"}, {"filename", other_file}, {"callid", "theirs"}});
    write_file(str(other_bytes), str(other_file));
}

void owner_message(const char* is_new, const char* call_id)
{
    int row = messages.new_row(false);
    str file = str::format("recordings/msg%d.wav", row);
    fuzz_set_cells(messages, row, {{"user", "13"}, {"type", "vmail"}, {"new", is_new}, {"callid", call_id},
                                   {"from", "<sip:123@example.org>"}, {"start", "1700000000.0"}});
    messages.set(row, "filename", file, false, false);
    write_file(str("x"), file);
}

// The rows of the account go, with their files.
void clear_messages_of(int account)
{
    str user(account, 0);
    for (int row; (row = messages.find_row("user", user)) != 0;) {
        remove_file(messages.get(row, "filename"), true);
        messages.delete_row(row);
    }
}

void drop_queued_commands()
{
    srv_queue_mutex.lock();
    srv_queue.clear();
    srv_queue_mutex.unlock();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    set_up();
    if (size == 0)
        return 0;
    cobjs.clear();
    legs.clear();
    clear_messages_of(owner);
    clear_messages_of(11);
    owner_message("true", "deposit-1");
    owner_message("false", "");

    int call = cobjs.new_row(false);
    cobjs.set(call, "type", "mailbox", false, false);
    cobjs.set(call, "iu", str(owner, 0), false, false);
    cobjs.set(call, "domain", "1", false, false);
    cobjs.set(call, "from", "<sip:200@example.org>", false, false);
    cobjs.set(call, "to", "<sip:8200@example.org>", false, false);
    int leg = new_leg(true, "41", "cid-41", "<sip:200@example.org>", "<sip:8200@example.org>", call, false);
    legs.set(leg, "ext", str(owner, 0), false, false);
    cobjs.set(call, "leg", str(leg, 0), false, false);
    mailbox_route(call, false);
    if (cobjs.has_row(call)) {
        mailbox box(call);
        box.load_message_list();
        box.message = box.head_id();
        box.set_state(owner_states[data[0] % owner_state_count]);
    }
    // At most 32 keys an input: the runs stay short.
    for (size_t i = 1; i < size && i <= 32 && cobjs.has_row(call); i++) {
        mailbox_dtmf(call, key_texts[data[i] & 15]);
        if ((data[i] & 0x30) == 0x30 && cobjs.has_row(call))
            mailbox_eof(call);
    }
    if (cobjs.has_row(call))
        mailbox_hangup(call);
    drop_queued_commands();

    fuzz_check(messages.has_row(other_message));
    fuzz_check(messages.get(other_message, "user") == "14");
    fuzz_check(messages.get(other_message, "new") == "true");
    fuzz_check(messages.get(other_message, "filename") == other_file);
    fuzz_check(read_file(other_file, true) == other_bytes);
    // Nothing was moved or copied into the other domain's mailbox.
    fuzz_check(messages.count_rows("user", str(other, 0)) == 1);
    return 0;
}
