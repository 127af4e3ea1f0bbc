// tests/registrar/button_fixture.h -- the publishing fixture with what the
// key rules read besides the call tables: domain codes, extension cells,
// leg cells, and a key's state printed as "letter=text" pairs in the order
// of a button list entry.
//
// Domain 1 gets the connect code "*77". Accounts as in publishing_fixture.h
// (1 "41", 2 "42", 4 hunt group "sales", 5 park orbit "7", 10 CO line
// "line1", 11 service flag "flag", 12 ACD queue "queue").
#pragma once

#include <string>

#include "builtin/dictionary.h"
#include "corebus/corebus.h"
#include "db/column_names.h"
#include "registrar/button_state.h"
#include "runtime/log.h"
#include "tests/common/starcodes_wiring.h"
#include "tests/registrar/acd_agent_ids.h"
#include "tests/registrar/publishing_fixture.h"

class button_test : public publishing_test {
protected:
    void SetUp() override
    {
        publishing_test::SetUp();
        set_log_category(3, true);
        answer_acd_agent_questions_by_ids();
        wire_instant_messages();
        domain_code(column::code_connect, "*77");
        set(setting_button_speed_on_idle, "false");
        set(setting_button_speed_on_busy, "false");
        set(setting_seize_timeout, "60");
        // The key labels are the dictionary's English texts of the shared group.
        for (const char* label : {"dnd", "redirect", "cell", "login"})
            dict_set_translation("", label, "en", label);
    }

    void TearDown() override
    {
        acd_agent_calls = acd_agent_hooks{};
        instant_message_calls = {};
        publishing_test::TearDown();
    }

    // Back to the scene of SetUp for the next case of a table: no calls,
    // registrations or keys, the cells the cases write emptied, the speed
    // dial settings off. (Cheaper than a new working directory per case.)
    virtual void reset_scene()
    {
        table* emptied[] = {&cobjs, &legs, &registrations, &regidx, &buttons, &messages};
        for (table* t : emptied)
            t->clear();
        const char* line_cells[] = {"leg", "user", "ts"};
        for (const char* column : line_cells)
            colines.set(1, column, "", false, false);
        srvflags.set(1, column::state, "", false, false);
        srvflags.set(1, column::display, "", false, false);
        acds.set(1, column::agents, "", false, false);
        const char* extension_cells[] = {"dnd", "cfa", "cfb", "cfr", "vm_indicator", "first_name", "display_name",
                                         "mwi"};
        for (int account = 1; account <= 3; account++)
            for (const char* column : extension_cells)
                ext(account, column, "");
        domain_code(column::code_connect, "*77");
        set(setting_button_speed_on_idle, "false");
        set(setting_button_speed_on_busy, "false");
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
    }

    static void domain_code(const char* column, const char* value) { domains.set(1, column, value, false, false); }
    static void ext(int account, const char* column, const char* value)
    {
        extensions.set(users.get(account, column::id).to_int(), column, value, false, false);
    }

    // A leg's state, direction and other party (to).
    static void leg_cells(int leg, const char* state, bool inbound, const char* to, const char* trunk = "")
    {
        legs.set(leg, column::state, state, false, false);
        legs.set(leg, column::inbound, inbound ? "true" : "false", false, false);
        legs.set(leg, column::to, to, false, false);
        legs.set(leg, column::trunk, trunk, false, false);
    }

    // An extension's leg of its own call object: call and leg share the id.
    static void ext_leg(int id, int account, const char* state, bool inbound = true, const char* to = "<sip:50@localhost>")
    {
        call(id, state, "<sip:60@localhost>", to, id);
        leg(id, id, account, "c");
        leg_cells(id, state, inbound, to);
    }

    // A call object whose script runs as the account (queue, hunt group, orbit).
    static void script_call(int id, const char* type, int account, const char* script_state, const char* state = "",
                            const char* ss = "")
    {
        call(id, state, str::format("<sip:%d@localhost>", 100 + id).c_str(), "<sip:12@localhost>", 200 + id, type,
             account);
        cobjs.set(id, column::is, script_state, false, false);
        cobjs.set(id, column::ss, ss, false, false);
    }

    // The filled fields, "c=on x=ext ...", in the order a button list prints them.
    static std::string printed(const button_state& s)
    {
        const std::pair<const char*, const str*> fields[] = {{"k", &s.k}, {"c", &s.c}, {"x", &s.x}, {"i", &s.i},
                                                             {"b", &s.b}, {"n", &s.n}, {"a", &s.a}, {"l", &s.l},
                                                             {"m", &s.m}, {"s", &s.s}, {"f", &s.f}, {"d", &s.d},
                                                             {"o", &s.o}};
        std::string out;
        for (auto& f : fields) {
            if (f.second->empty())
                continue;
            out += (out.empty() ? "" : " ") + std::string(f.first) + "=" + text_of(*f.second);
        }
        return out;
    }

    // Makes profile 1 account 1's own and gives 41 a phone that takes button
    // lists, so that every push of a key of profile 1 sends a MESSAGE.
    static void profile_1_on_a_buttons_phone_of_41()
    {
        button_lists.set(1, column::user, "1", false, false);
        int phone = subscription(1, "");
        registrations.set(phone, column::buttons, "true", false, false);
        button_messages();
    }

    // The button-list MESSAGEs queued for the core since the last call.
    static int button_messages()
    {
        int n = 0;
        srv_queue_mutex.lock();
        for (const str& text : srv_queue)
            if (text.find("<Type>application/x-buttons</Type>") >= 0)
                n++;
        srv_queue.clear();
        srv_queue_mutex.unlock();
        return n;
    }

    // How often the line was logged: the log keeps an immediate repeat as a
    // count, written when another line comes, so a marker line is logged
    // first.
    static int logged_times(const std::string& line)
    {
        log_message(0, 1, "button fixture: count", str::null);
        std::vector<std::string> lines = logged();
        int n = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            if (lines[i] != line)
                continue;
            int repeated = 0;
            if (i + 1 < lines.size() && sscanf(lines[i + 1].c_str(), "Last message repeated %d times", &repeated) == 1)
                n += repeated;
            else
                n++;
        }
        return n;
    }

    // The level of the latest stored line with exactly this text; -1 when
    // there is none.
    static int logged_level(const std::string& line)
    {
        int level = -1;
        log_mutex.lock();
        for (const log_entry& e : log_entries)
            if (text_of(e.text) == line)
                level = e.level;
        log_mutex.unlock();
        return level;
    }

    static std::string account_state(int account, bool long_form)
    {
        button_state s;
        account_button_state(account, s, long_form);
        return printed(s);
    }
};
