// ivr/attendant_dialogue.cpp -- the attendant's dialogue with the caller: the
// prompt list of each state, what follows when a list has played, and the
// named dialog timers.
#include "ivr/attendant.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/recording_files.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "ivr/extension_helpers.h"
#include "ivr/prompt_pieces.h"
#include "net/host_network.h"
#include "net/ip_adr.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "settings/process_state.h"
#include "ivr/camp_on.h"

// The host's address toward the internet is the one of the route to this
// address (TEST-NET-2): no datagram is sent to it, it only picks the route.
static const str internet_probe_address = "198.51.100.1";

// Play lists are file names parted by single spaces. The first item gets no leading space, so "a"
// and then "b" give "a b".
static void append_item(str& list, const str& item)
{
    if (!list.empty())
        list.append(' ');
    list.append(item);
}

// The spoken name of an account: its recording when it is an extension whose
// `name_use` says "true" (any case; an empty column means no recording), else
// its name's digits.
static str spoken_account_name(int account_id, const str& digits)
{
    if (is_extension_account(account_id) && get_extension_field(account_id, column::name_use).equals_nocase("true"))
        return recorded_name_file(account_id);
    return say_digits(digits);
}

// The welcome is looked for from the most specific to the most general: the five conditional
// files, the plain one, then the attendant's default file or the stock recording. A play_def of
// "false" rules out that last step.
static str welcome_prompt(int domain_id, int attendant_row)
{
    static const char* const conditional[5][2] = {
        {"wf1", "wc1"}, {"wf2", "wc2"}, {"wf3", "wc3"}, {"wf4", "wc4"}, {"wf5", "wc5"}};
    str file;
    bool found = false;
    // The first pair that yields a file wins. Once found is set the later pairs are not tried, so
    // they cannot overwrite the chosen file.
    for (const auto& pair : conditional)
        if (!found && get_welcome_file(domain_id, attendant_row, pair[0], pair[1], file))
            found = true;
    if (!found)
        found = get_welcome_file(domain_id, attendant_row, "wavfile", str(), file);
    str list;
    if (found) {
        list = file;
    } else if (attendants.get(attendant_row, column::play_def) != "false") {
        str own = attendants.get(attendant_row, column::def_file);
        list = own.empty() ? str("$a/aa_welcome_auto.wav") : str("$a/") + own;
    }
    // With nothing to say, a pause stands in for the welcome, so there is still a list whose end
    // moves the dialogue on to the menu in on_eof.
    if (list.empty())
        return str(" ") + bi_spaceh;
    return list + " " + get_gap_prompt(attendants.get(attendant_row, column::def_gap));
}

static str menu_prompt(int call_object, int attendant_row)
{
    str list;
    if (attendants.get(attendant_row, column::se) != "false")
        list = attendants.get(attendant_row, column::completion) == "pound"
                   ? str("$a/aa_enter_extension_number_pound.wav")
                   : str("$a/aa_enter_extension_number.wav");
    // These pieces are appended without a separator, so a non-empty option prompt has to bring its
    // own leading space.
    for (int i = 0; i <= 9; i++)
        list.append(get_option_prompt(call_object, attendant_row, str::format("prompt_%d", i),
                                      str::format("input_%d", i), str::format("gap_%d", i)));
    str trigger = attendants.get(attendant_row, column::name_trigger);
    if (attendants.get(attendant_row, column::sd) != "false" && !trigger.empty())
        list.append(str(" ") + bi_space + " $a/aa_dial_name_prompt.wav " + say_digits(trigger));
    // Assistance is announced only if a numeric timeout and an operator are both set, because
    // waiting leads nowhere without them. The operator field can hold several words; its first one
    // is the number used.
    if (attendants.get(attendant_row, column::sl) != "false" &&
        attendants.get(attendant_row, column::timeout).is_number() &&
        !attendants.get(attendant_row, column::operator_).field(0, ' ').empty())
        list.append(str(" ") + bi_space + " $a/aa_general_assistance.wav");
    list.append(str(" ") + bi_space2);
    return list;
}

// matches is a list of account ids parted by spaces. Reading past its end gives 0, which ends the
// loop, so an id of 0 would also cut the list short.
static str select_name_prompt(const str& matches)
{
    str list;
    for (int i = 0;; i++) {
        int account_id = matches.field(i, ' ').to_int();
        if (account_id == 0)
            break;
        if (!list.empty())
            append_item(list, bi_space);
        append_item(list, "$a/aa_for.wav");
        append_item(list, spoken_account_name(account_id, get_account_name(account_id)));
        // Keys count from 1 while the list counts from 0: with matches "41 57", account 41 is
        // offered on key 1 and account 57 on key 2. An account whose position has no key prompt is
        // still named.
        str press = get_press_prompt(i + 1);
        if (!press.empty())
            append_item(list, press);
    }
    return list + " " + bi_space5;
}

// The key announced is the option's position in cell_menu_options, not a fixed number. If the list
// holds just callback and mailbox, they are keys 1 and 2, so the digits must be read against the
// same list.
static str cell_menu_prompt(int domain_id, int target)
{
    str list;
    int option = 1;
    for (const str& word : cell_menu_options(domain_id, target)) {
        // A word that is none of the four named options is announced as the way to the attendant,
        // so a new option needs its own case here.
        append_item(list, word == cell_option_outbound   ? str("$a/aa_outbound.wav")
                          : word == cell_option_callback ? str("$a/aa_recv_cb.wav")
                          : word == cell_option_mailbox  ? str("$a/aa_goto_mailbox.wav")
                          : word == cell_option_balance  ? str("$a/aa_check_credit.wav")
                                                         : str("$a/aa_goto_attendant.wav"));
        append_item(list, get_press_prompt(option++));
    }
    append_item(list, bi_space5);
    return list;
}

// The host's IPv4 address spoken byte by byte; only the pause when the host
// has no IPv4 route.
static str say_ip_prompt()
{
    str list = "$a/aa_your_ip_is.wav";
    str address = get_local_ip_for(string_to_ip(internet_probe_address));
    // The address is held as raw bytes, so a length of 4 means IPv4.
    if (address.length() == 4) {
        for (int i = 0; i < 4; i++) {
            if (i > 0)
                append_item(list, "$a/bi_dot.wav");
            // Without the unsigned cast, bytes from 128 up could turn negative where char is
            // signed: 192 would be read as -64.
            append_item(list, say_number((int)(unsigned char)address.at(i)));
        }
    }
    append_item(list, bi_space5);
    return list;
}

// Builds the play list of the current state. It is not a pure query: in att_wait it also starts
// the timer that leads to the welcome.
str attendant::get_prompt()
{
    if (state == att_wait) {
        // An empty, zero or negative answer_wait still goes through the timer, with the shortest
        // value and noise in place of ringback, so both cases reach att_welcome by the same way in
        // on_timeout.
        int wait = attendants.get(account_row, column::answer_wait).to_int();
        if (wait < 1) {
            set_timer(1, att_timer_wait);
            return "$m/noise.wav";
        }
        set_timer(wait, att_timer_wait);
        return ringback_file(target);
    }
    if (state == att_welcome)
        return welcome_prompt(domain, account_row);
    if (state == att_ask_extension)
        return menu_prompt(call, account_row);
    // These states have nothing to play: the attendant is listening or the call is busy elsewhere.
    // The explicit empty result keeps them out of the illegal-state message below.
    if (state == att_wait_digits || state == att_ask2 || state == att_connected || state == att_special)
        return str();
    if (state == att_say_name) {
        str list = "$a/aa_say_extension.wav";
        // Without a target there is no name to speak, and only the introduction plays.
        if (target != 0)
            list.append(str(" ") + spoken_account_name(target, number));
        return list;
    }
    if (state == att_ringing)
        return ringback_file(target);
    if (state == att_redirecting)
        return "$a/pb_hold_redirect.wav";
    if (state == att_noise)
        return "$m/noise.wav";
    if (state == att_busy)
        return str("$a/aa_busy_callback.wav ") + bi_space5;
    if (state == att_blocked)
        return str("$a/aa_no_anonymous.wav $a/aa_try_valid.wav ") + bi_space5;
    if (state == att_no_answer)
        return str("$a/aa_no_answer.wav ") + bi_space5;
    // The two callback states differ only in the opening sentence, busy or no answer. Leaving a
    // message is offered only if the target has a mailbox, the same condition the timers use
    // before sending a caller there.
    if (state == att_ask_cb || state == att_ask_cb2) {
        str list = state == att_ask_cb ? str("$a/aa_busy_callback.wav") : str("$a/aa_no_answer.wav");
        append_item(list, bi_space);
        append_item(list, "$a/aa_receive_callback.wav");
        if (extension_has_mailbox(target))
            append_item(list, "$a/aa_leave_message.wav");
        append_item(list, bi_space5);
        return list;
    }
    if (state == att_callback_active)
        return "$a/bi_active.wav";
    if (state == att_not_existing || state == att_name_not_existing)
        return str("$a/aa_not_existing.wav ") + bi_space2;
    if (state == att_pdenied)
        return str("$a/ex_permission.wav ") + bi_space2;
    if (state == att_search_name)
        return str("$a/aa_enter_first_name.wav ") + bi_space5;
    if (state == att_select_name)
        return select_name_prompt(matches);
    if (state == att_ask1)
        return "$a/aa_say_name.wav $m/mb_beep.wav";
    if (state == att_ask3 || state == att_ask4)
        return str("$a/pb_hold.wav ") + bi_space5;
    if (state == att_cell_calling)
        return cell_menu_prompt(domain, target);
    if (state == att_read_balance)
        return str("$a/ex_your_credit.wav ") + say_decimal(users.get(target, column::credit));
    if (state == att_say_ip)
        return say_ip_prompt();
    if (state == att_say_ver)
        return say_digits(pbx_version);
    if (state == att_restore)
        return "$m/dingdong.wav";
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Attendant: Illegal state %s", state), str::null);
    return str();
}

// Moves the dialogue on when a prompt list has ended. Some states lead to another state, some
// repeat their list, and some end or hand over the call.
void attendant::on_eof()
{
    if (state == att_welcome) {
        // The operator timer starts once the welcome is over. The menu's own repeats go through
        // the next branch and do not start it again.
        arm_operator_timer();
        number = str();
        set_state(att_ask_extension);
    } else if (state == att_ask_extension) {
        // Without a limit the menu alone repeats, and the welcome is not played again.
        str limit = attendants.get(account_row, column::welcome_loop);
        if (limit.empty()) {
            set_state(att_ask_extension);
            return;
        }
        // Counts finished menus. With a limit of 3 and a count starting at 0, the welcome and menu
        // play again after the first and second menu, and the third one sends the caller to the
        // operator.
        loops++;
        if (loops != limit.to_int())
            set_state(att_welcome);
        else
            goto_operator();
    } else if (state == att_ringing || state == att_noise || state == att_search_name ||
               state == att_select_name || state == att_ask3 || state == att_ask4 || state == att_ask_cb ||
               state == att_ask_cb2 || state == att_cell_calling || state == att_wait) {
        // Entering the same state again starts its list over, which keeps ringback, noise and the
        // waiting menus going until a key, a timer or another event changes the state.
        set_state(state);
    } else if (state == att_callback_active) {
        hangup_busy();
    } else if (state == att_redirecting) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Attendant: Redirecting to %s", forward_number), str::null);
        // Second half of an external forward: redirect stored forward_number and chose this state
        // so that the caller hears the hold announcement before the call is handed over.
        stop_fax_detection();
        hand_to_route(target, forward_number, str());
    } else if (state == att_busy || state == att_no_answer || state == att_not_existing || state == att_blocked) {
        number = str();
        // Only a call that came through an attendant has a menu to return to. With account_row 0
        // the announcement was the last thing to say, so the call ends. The number is cleared
        // first so that new digits do not join the old ones.
        if (account_row != 0)
            set_state(att_ask_extension);
        else
            hangup_busy();
    } else if (state == att_name_not_existing) {
        set_state(att_search_name);
    } else if (state == att_say_name) {
        // The number is dialled only now, so the name is heard in full before the call goes out.
        dial_number(number);
    } else if (state == att_ask1) {
        set_state(att_ask2);
    } else if (state == att_say_ip || state == att_say_ver) {
        number = str();
        set_state(att_ask_extension);
    } else if (state == att_restore) {
        // The caller's leg is ended before the restart is requested, while the system can still do
        // so.
        hangup_busy();
        request_reboot_system();
    } else if (state == att_read_balance) {
        set_state(att_cell_calling);
    } else if (log_enabled(3, 0)) {
        log_message(3, 0, str::format("Attendant: Illegal state %s", state), str::null);
    }
}

// The extension's no-answer forward, when it leads elsewhere than back to
// the calling extension; empty otherwise.
static str usable_forward(const attendant& a, const str& forward)
{
    return !forward.empty() && !a.is_own_extension(forward) ? forward : str();
}

// name selects the action; argument matters only for the key press timer, which passes it on as if
// the key had just been typed.
void attendant::on_timeout(const str& name, const str& argument)
{
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("Attendant: Timeout (%s)", name), str::null);
    if (name == att_timer_press) {
        on_dtmf(argument);
    } else if (name == att_timer_timeout || name == att_timer_loopout) {
        hangup_busy();
    } else if (name == att_timer_cell) {
        // The cell phones are read from the table when the timer fires, so a number changed while
        // the phones were ringing is already taken into account.
        for (int row : cells.select_rows(column::user, str(target, 0), 0x7fffffff, 0, false))
            call_cell_phone(cells.get(row, column::number));
    } else if (name == att_timer_extension) {
        if (state == att_ask4)
            return;
        // The forward is checked before anything is hung up: with no usable one, the phones go on
        // ringing and a later timer decides.
        str forward = usable_forward(*this, target_forward(column::cfn));
        if (forward.empty())
            return;
        hangup_other_legs(call, leg);
        redirect(forward);
    } else if (name == att_timer_noanswer) {
        if (state == att_ask4)
            return;
        // Here ringing ends whatever follows. The caller is then offered, in this order, a
        // callback, the no-answer forward, the mailbox, or the end of the attempt with 408.
        hangup_other_legs(call, leg);
        str forward = usable_forward(*this, target_forward(column::cfn));
        if (camp_on_allowed(call, leg, domain, target)) {
            set_call_state(call, c_connected);
            set_state(att_ask_cb2);
        } else if (!forward.empty()) {
            redirect(forward);
        } else if (extension_has_mailbox(target)) {
            // Without this a mailbox time above the no-answer time (as a new
            // domain has them) would let no caller leave a message.
            to_mailbox("no-answer");
        } else {
            end_attempt(att_no_answer, 408, "Request Timeout");
        }
    } else if (name == att_timer_mailbox) {
        if (state == att_ask4)
            return;
        str symbol = legs.get(leg, column::symbol);
        str first = symbol.field(0, ' ');
        // A leg symbol without "mailbox" as its second word postpones the mailbox: the word is
        // added and the phones keep ringing. "x" becomes "x mailbox", and when the timer fires
        // again with that value the code below runs.
        if (!first.empty() && symbol.field(1, ' ') != "mailbox") {
            legs.set(leg, column::symbol, first + " mailbox", true, true);
            return;
        }
        hangup_other_legs(call, leg);
        if (camp_on_allowed(call, leg, domain, target)) {
            set_call_state(call, c_connected);
            set_state(att_ask_cb2);
        } else if (extension_has_mailbox(target)) {
            to_mailbox("no-answer");
        }
    } else if (name == att_timer_operator) {
        hangup_other_legs(call, leg);
        str operator_number = attendants.get(account_row, column::operator_).field(0, ' ');
        stop_fax_detection();
        // Handed over on behalf of the attendant's account, not of target, and with the call's To
        // kept, since the caller may not have chosen an extension yet.
        hand_to_route(account, operator_number, cobjs.get(call, column::to));
    } else if (name == att_timer_wait) {
        set_state(att_welcome);
        set_call_segment(call, "dt");
    }
}
