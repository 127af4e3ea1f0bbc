// standins/distribution.cpp -- call distribution until it lands (see the header).
#include "standins/distribution.h"

#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/text_tools.h"
#include "standins/standin_log.h"

void page_recorded_message(int)
{
    standin_called("page_recorded_message");
}

std::vector<str> acd_agent_standin_calls;

void acd_agent_login_all(int account_id)
{
    standin_called("acd_agent_login_all");
    acd_agent_standin_calls.push_back(str::format("login %d 0", account_id));
}

void acd_agent_logout_all(int account_id)
{
    standin_called("acd_agent_logout_all");
    acd_agent_standin_calls.push_back(str::format("logout %d 0", account_id));
}

void acd_agent_login(int account_id, int queue_account_id)
{
    standin_called("acd_agent_login");
    acd_agent_standin_calls.push_back(str::format("login %d %d", account_id, queue_account_id));
}

void acd_agent_logout(int account_id, int queue_account_id)
{
    standin_called("acd_agent_logout");
    acd_agent_standin_calls.push_back(str::format("logout %d %d", account_id, queue_account_id));
}

void record_agent_login_all(int, const str&, const str&)
{
    standin_called("record_agent_login_all");
}


void acd::on_route()
{
    standin_called("acd::on_route");
}

void acd::on_ringing(const dialog_response_event&)
{
    standin_called("acd::on_ringing");
}

// The queue takes an answer unless its call is connected already.
bool acd::on_connected(const dialog_response_event&)
{
    standin_called("acd::on_connected");
    if (cobjs.get(call_object, column::state) != "connected")
        return true;
    if (log_enabled(3, 5))
        log_message(3, 5, "ACD: Call already connected", str::null);
    return false;
}

void acd::on_failed(int, const dialog_response_event&)
{
    standin_called("acd::on_failed");
}

void acd::on_hangup(bool)
{
    standin_called("acd::on_hangup");
}

void acd::on_dtmf(const str&)
{
    standin_called("acd::on_dtmf");
}

void acd::on_timeout(const str&, const str&)
{
    standin_called("acd::on_timeout");
}

bool acd::on_hold(bool)
{
    standin_called("acd::on_hold");
    return true;
}

str acd::music_on_hold()
{
    standin_called("acd::music_on_hold");
    return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
}

void acd::on_eof()
{
    standin_called("acd::on_eof");
}

void acd::serve_next_call()
{
    standin_called("acd::serve_next_call");
}

str build_acd_call_directory_xml(int, int acd_account_id)
{
    return str::format("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OrvaDirectory><Title>Queue %d</Title>"
                       "</OrvaDirectory>\r\n",
                       acd_account_id);
}

int park_call_standin_answer = 0;

int park_call(int account_id, int leg, const str& orbit)
{
    standin_called("park_call");
    if (log_enabled(0, 8))
        log_message(0, 8, str::format("park_call account %d leg %d orbit %s", account_id, leg, orbit), str::null);
    return park_call_standin_answer;
}

void hoot::on_route()
{
    standin_called("hoot::on_route");
}

void hoot::on_ringing(const dialog_response_event&)
{
    standin_called("hoot::on_ringing");
}

void hoot::on_connected(const dialog_response_event&)
{
    standin_called("hoot::on_connected");
}

void hoot::on_failed(int, const dialog_response_event&)
{
    standin_called("hoot::on_failed");
}

void hoot::on_hangup(bool)
{
    standin_called("hoot::on_hangup");
}

void hoot::on_timeout(const str&, const str&)
{
    standin_called("hoot::on_timeout");
}

bool hoot::on_hold(bool)
{
    standin_called("hoot::on_hold");
    return false;
}

void hoot::on_eof()
{
    standin_called("hoot::on_eof");
}

void hoot::on_leg_eof(int)
{
    standin_called("hoot::on_leg_eof");
}

void orbit::on_route()
{
    standin_called("orbit::on_route");
}

void orbit::on_hangup()
{
    standin_called("orbit::on_hangup");
}

void orbit::on_dtmf(const str&)
{
    standin_called("orbit::on_dtmf");
}

void orbit::on_timeout(const str&, const str&)
{
    standin_called("orbit::on_timeout");
}

void orbit::on_eof()
{
    standin_called("orbit::on_eof");
}

int pickup_directed(int, int, const str&, int)
{
    standin_called("pickup_directed");
    return 0;
}

int pickup_undirected(int, int)
{
    standin_called("pickup_undirected");
    return 0;
}

int find_parked_call(int, int, const str&)
{
    standin_called("find_parked_call");
    return 0;
}

bool acd_lists_agent(int account_id, int queue_account_id)
{
    standin_called("acd_lists_agent");
    if (account_id == 0 || users.get(queue_account_id, column::type) != "acds")
        return false;
    str agents = acds.get(users.get(queue_account_id, column::id).to_int(), column::agents);
    // An empty list would contain every word: it names no agent.
    return !agents.empty() && list_contains_word(str(account_id, 0), agents);
}

bool is_acd_agent(int account_id)
{
    standin_called("is_acd_agent");
    str domain = users.get(account_id, column::domain);
    if (account_id == 0 || domain.empty())
        return false;
    for (int queue : users.select_rows(column::type, "acds", 0x7fffffff, 0, false))
        if (users.get(queue, column::domain) == domain && acd_lists_agent(account_id, queue))
            return true;
    return false;
}
