// tests/registrar/publishing_fixture.h -- the registration fixture with call
// tables filled in process, for the dialog snapshots, the publishing of an
// account's state and the resource lists.
//
// Besides the accounts of registration_fixture.h (1 "41", 2 "42", 3 "43",
// 4 hunt group "sales", ...): 10 "line1" (CO line, `colines` row 1),
// 11 "flag" (service flag, `srvflags` row 1), 12 "queue" (ACD queue, `acds`
// row 1), all of domain 1.
#pragma once

#include <fstream>
#include <string>

#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/notify_sending_hooks.h"
#include "tests/common/command_output.h"
#include "tests/common/text.h"
#include "tests/registrar/registration_fixture.h"

namespace publishing_fixture {

// A SendNotify that the publishing code handed to the core.
struct sent_notify {
    std::string call_id, event, content_type, body;
};
inline std::vector<sent_notify> sent;

inline void record_notify(const str& call_id, const str& event, const str& content_type, const str& body)
{
    sent.push_back({text_of(call_id), text_of(event), text_of(content_type), text_of(body)});
}

}  // namespace publishing_fixture

class publishing_test : public registration_test {
protected:
    void SetUp() override
    {
        registration_test::SetUp();
        publishing_fixture::sent.clear();
        notify_sending_calls.send_notify = publishing_fixture::record_notify;
        memory_account(10, "colines", 1, "line1");
        memory_account(11, "srvflags", 1, "flag");
        memory_account(12, "acds", 1, "queue");
        colines.set(1, column::trunk, "1", false, false);
        rebuild_all_domain_indexes();
    }

    void TearDown() override
    {
        notify_sending_calls.send_notify = nullptr;
        registration_test::TearDown();
    }

    // The NOTIFYs sent since the last call.
    static std::vector<publishing_fixture::sent_notify> take_sent()
    {
        std::vector<publishing_fixture::sent_notify> out;
        out.swap(publishing_fixture::sent);
        return out;
    }

    static void memory_account(int id, const char* type, int detail_row, const char* name)
    {
        str account(id, 0);
        users.set(id, column::alias, account, false, false);
        users.set(id, column::domain, "1", false, false);
        users.set(id, column::type, type, false, false);
        users.set(id, column::id, str(detail_row, 0), false, false);
        user_alias.set(id, column::user, account, false, false);
        user_alias.set(id, column::domain, "1", false, false);
        user_alias.set(id, column::name, name, false, false);
    }

    // The row of that id, made with new_row when it is missing: the call
    // tables create no row on a write.
    static void ensure_row(table& t, int id)
    {
        if (t.has_row(id))
            return;
        int saved = t.next_id;
        t.next_id = id;
        t.new_row(false);
        t.next_id = saved > id + 1 ? saved : id + 1;
    }

    // A call object with its parties, state and primary leg.
    static int call(int id, const char* state, const char* from, const char* to, int primary_leg,
                    const char* type = "", int script_account = 0)
    {
        ensure_row(cobjs, id);
        cobjs.set(id, column::state, state, false, false);
        cobjs.set(id, column::from, from, false, false);
        cobjs.set(id, column::to, to, false, false);
        cobjs.set(id, column::leg, str(primary_leg, 0), false, false);
        cobjs.set(id, column::type, type, false, false);
        if (script_account != 0)
            cobjs.set(id, column::iu, str(script_account, 0), false, false);
        return id;
    }

    // A leg of the call object, of the extension (0: none).
    static int leg(int id, int call_object, int extension, const char* sip_call_id, bool connected = false)
    {
        ensure_row(legs, id);
        legs.set(id, column::ref, str(call_object, 0), false, false);
        legs.set(id, column::ext, extension ? str(extension, 0) : str(), false, false);
        legs.set(id, column::cid, sip_call_id, false, false);
        legs.set(id, column::connect, connected ? "1797204600.5" : "", false, false);
        return id;
    }

    // A current subscription of the watcher (fuser) to the account (tuser).
    static int subscription(int account, const char* event, int watcher = 1)
    {
        int row = registrations.new_row(false);
        registrations.set(row, column::tuser, str(account, 0), false, false);
        registrations.set(row, column::fuser, str(watcher, 0), false, false);
        registrations.set(row, column::event, event, false, false);
        registrations.set(row, column::callid, str::format("sub-%d", row), false, false);
        registrations.set(row, column::contact, "sip:41@127.0.0.1:5070", false, false);
        return row;
    }

    // What xmllint says of the document: empty when it is well-formed.
    std::string xml_errors(const std::string& document)
    {
        std::string path = dir + "/check.xml";
        std::ofstream(path) << document;
        std::string out = command_output("xmllint --noout '" + path + "' 2>&1");
        return out;
    }

    static std::string dv(int row) { return text_of(registrations.get(row, column::dv)); }
};
