// calls/call_recording.cpp -- automatic recordings and their names (see the
// header).
#include "accounts/display_forms.h"
#include "calls/call_recording.h"

#include "accounts/account_fields.h"
#include "accounts/date_texts.h"
#include "accounts/domains.h"
#include "accounts/timezones.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "runtime/lock_check.h"

static const str recordings_dir = "recordings";
static const str recording_tape = "tape";
// Keeps the place of the cost-center code in a name that is built while the call has none.
static const str cmc_placeholder = "%cmc%";

// A value from a call or an account as one path component: no separator, no
// NUL, no leading dot, so that no value can lead out of its directory.
static str recording_component(const str& value)
{
    str out;
    for (int i = 0; i < value.length(); i++) {
        char c = (char)value.at(i);
        // Unsafe characters are replaced, not dropped, so the length stays the same: "../x"
        // becomes "_._x". A dot after the first character is harmless once no separator is left,
        // and so "a.example" passes unchanged.
        bool unsafe = c == '/' || c == '\\' || c == 0 || (i == 0 && c == '.');
        out += unsafe ? '_' : c;
    }
    return out;
}

// The template is the administrator's, but a name is only ever written below
// recordings/.
static bool recording_name_inside(const str& name)
{
    // The slash is part of the comparison, so "recordings2/a" is refused. The other tests are
    // needed although the values were cleaned, because literal text of the template reaches the
    // name unaltered: "recordings/../a" passes the first test and fails the second.
    return name.left(recordings_dir.length() + 1) == recordings_dir + "/" && !has_dot_dot_component(name) &&
           !name.contains('\\') && !name.contains(0);
}

void cached_local_date_time(str& date_time, const str& timezone)
{
    // The clock is read at the first date or time placeholder and reused after that, so a name
    // with both $d and $t cannot mix two days around midnight.
    if (date_time.empty())
        date_time = format_local_date_time((uint32_t)(walltime_now().ms / 1000), timezone);
}

// Copies the template and replaces each $ plus letter, in either case. With domain "a.example",
// caller "101" and callee "102", "$r/$o/$n-$u" gives "recordings/a.example/101-102". Values pass
// through recording_component, so slashes in the result come from the template alone. An unknown
// letter adds nothing.
str expand_recording_name(const str& name_template, int domain_id, int account_id, const str& direction,
                          const str& caller, const str& callee, const str& timezone, const str& cmc,
                          const str& leg_name, const str& extra)
{
    str out;
    str date_time;
    int literal_from = 0;   // where the literal text since the last placeholder starts in out
    for (int i = 0; i < name_template.length(); i++) {
        char c = (char)name_template.at(i);
        // A $ at the very end has no letter after it and is kept as text.
        if (c != '$' || i + 1 >= name_template.length()) {
            out += c;
            continue;
        }
        char p = (char)name_template.at(++i);
        switch (p) {
        case '$': out += '$'; break;
        case 'a': case 'A': out += recording_component(get_account_name(account_id)); break;
        case 'o': case 'O': case 'm': case 'M': out += recording_component(get_domain_name(domain_id)); break;
        case 'r': case 'R': out += recordings_dir; break;
        case 'i': case 'I': out += recording_component(direction); break;
        case 'n': case 'N': out += recording_component(caller); break;
        case 'u': case 'U': out += recording_component(callee); break;
        case 'x': case 'X':
            // An empty extra also takes away the literal text before it, so no separator is left
            // dangling: for "$n-$u_$x" the text so far is "101-102_", literal_from is 7, and
            // "101-102" remains.
            if (extra.empty())
                out = out.left(literal_from);
            else
                out += recording_component(extra);
            break;
        case 'd': case 'D':
            cached_local_date_time(date_time, timezone);
            out += date_time.field(0, ' ') + date_time.field(1, ' ') + date_time.field(2, ' ');
            break;
        case 't': case 'T': {
            cached_local_date_time(date_time, timezone);
            // The colons are left out of the file name: "14:03:09" becomes "140309".
            str time = date_time.field(3, ' ');
            for (int k = 0; k < time.length(); k++)
                if (time.at(k) != ':')
                    out += (char)time.at(k);
            break;
        }
        case 'c': case 'C': out += cmc.empty() ? cmc_placeholder : recording_component(cmc); break;
        case 'l': case 'L': out += recording_component(leg_name); break;
        default: break;
        }
        // This runs after every placeholder, $$ and unknown letters included, so $x can never cut
        // into what an earlier one produced.
        literal_from = out.length();
    }
    return out;
}

// The leg's `rec` lists the name among its blank-separated pieces.
static bool leg_records_to(const str& rec, const str& name)
{
    for (int i = 0;; i++) {
        str piece = rec.field(i, ' ');
        if (piece.empty())
            return false;
        if (piece == name)
            return true;
    }
}

// Builds the file name for one account's recording of this leg, checks it, notes it in the leg's
// `rec` and only then orders the core to record. A leg may carry several recordings, one for each
// different name.
void start_call_recording(int call_object, int leg, int account_id, const str& direction, const str& extra)
{
    expect_ctrl_run_mutex();
    str name_template = get_setting(setting_record_location);
    // Without a configured location there is no automatic recording at all.
    if (name_template.empty())
        return;
    // Only the exact word "false" turns compression off; an unset value leaves it on.
    bool compress = get_setting(setting_record_compress) != "false";
    int domain_id = get_account_domain(account_id);
    str caller = format_party_address(cobjs.get(call_object, column::from), domain_id);
    str callee = format_party_address(legs.get(leg, column::to), domain_id);
    // An extension's recordings are named in its own local time, those of any other account in the
    // domain's.
    str timezone = is_extension_account(account_id) ? get_account_timezone(account_id) : get_domain_timezone(domain_id);
    str leg_name = legs.get(leg, column::id);
    str name = expand_recording_name(name_template, domain_id, account_id, direction, caller, callee, timezone,
                                     cobjs.get(call_object, column::cmc), leg_name, extra);
    // The test has to come after the expansion, since the finished name is what the core gets. A
    // refused name leaves `rec` unchanged and the call goes on unrecorded.
    if (!recording_name_inside(name)) {
        if (log_enabled(3, 4))
            log_message(3, 4, str::format("The recording name %s of call %d is outside the recordings directory, "
                                          "not recording", name, call_object), str::null);
        return;
    }
    str rec = legs.get(leg, column::rec);
    // A second request that expands to the same name is dropped, so the core is not told twice to
    // record into one file.
    if (leg_records_to(rec, name))
        return;
    // Names are appended with a blank between them, the form leg_records_to reads: "recordings/a"
    // followed by "recordings/b" is stored as "recordings/a recordings/b".
    legs.set(leg, column::rec, rec.empty() ? name : rec + " " + name, false, false);
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("The call %d is being recorded at %s", call_object, name), str::null);
    sns_set_recording(leg_name, recording_tape, name, compress, false);
}
