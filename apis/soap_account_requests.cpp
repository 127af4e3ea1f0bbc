// apis/soap_account_requests.cpp -- CountRegistrations, GetRegistrations,
// AgentLogin, AgentLogout, AddCredit, SetExtensionParameterRequest,
// ResetExtensionParameterRequest and ReferCallRequest (see the header).
#include "apis/soap_account_requests.h"

#include <climits>
#include <map>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/decimals.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "apis/soap_request_scope.h"
#include "calls/event_records.h"
#include "calls/transfers.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_agents.h"
#include "registrar/message_waiting.h"
#include "registrar/subscriber_notification.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"

namespace {

// These two tags are the whole frame of the CountRegistrations answer. It does not go through
// soap_reply like the other answers here, so the prefix is written out in both, and the two must
// stay a matching pair.
const char* const count_start = "<sns:CountRegistrationsResponse>";
const char* const count_end = "</sns:CountRegistrationsResponse>";

str count_reply(int count)
{
    str out(count_start);
    // A negative count means that there is no result, while zero is a real count. count_reply(0)
    // carries a Result of 0, and count_reply(-1) leaves the element empty.
    if (count >= 0)
        out.append(str::format("<Result>%d</Result>", count));
    out.append(count_end);
    return out;
}

// The domain and the account a request names by Domain and an alias in it;
// false (logged) when either is missing or out of the caller's reach.
bool find_domain_account(const soap_caller& caller, const str& domain, const str& name, soap_domain_use use,
                         int& out_domain_id, int& out_account_id)
{
    // soap_domain answers in three ways: a positive row id, 0 for a name that is logged below as
    // wrong, and a negative value that ends the request without a line from here.
    out_domain_id = soap_domain(caller, domain, use);
    out_account_id = 0;
    if (out_domain_id <= 0) {
        if (out_domain_id == 0)
            log_at(9, 5, "Worng domain name (%s)", domain);
        return false;
    }
    // The name is looked up inside this domain only, so an equal alias in another domain is not
    // taken. When this fails, out_domain_id stays set although the function returns false.
    out_account_id = find_account(out_domain_id, name, false);
    if (out_account_id == 0) {
        log_at(9, 5, "User (%s) not found", name);
        return false;
    }
    return true;
}

// The common body of login and logout. The act function runs only after the agent and the queue
// were both found in the named domain, and its bool becomes the Ok item. Earlier exits answer Ok
// false under the same reply_name. Both arguments of act are plain ints, agent first and queue
// second, so a swap would compile unnoticed.
str agent_request(const soap_caller& caller, const str& content, bool (*act)(int, int), const char* reply_name)
{
    std::map<str, str> p = soap_parameter_map(content);
    str agent = soap_parameter(p, "agent"), domain = soap_parameter(p, "domain"), acd = soap_parameter(p, "acd");
    if (agent.empty() || domain.empty() || acd.empty()) {
        soap_log_invalid(content);
        return soap_reply(reply_name, soap_ok_item(false));
    }
    int domain_id = 0, agent_id = 0;
    if (!find_domain_account(caller, domain, agent, soap_domain_use::write, domain_id, agent_id))
        return soap_reply(reply_name, soap_ok_item(false));
    int queue_id = find_account(domain_id, acd, false);
    // find_account does not ask for a type, so the type is tested here; without this an
    // extension's number could be passed on as a queue. The test for 0 comes first, so that row 0
    // is not read.
    if (queue_id == 0 || users.get(queue_id, column::type) != "acds") {
        log_at(9, 5, "ACD (%s) not found", acd);
        return soap_reply(reply_name, soap_ok_item(false));
    }
    return soap_reply(reply_name, soap_ok_item(act(agent_id, queue_id)));
}

// The extension account of an address, 0 for none or another type.
int extension_by_address(const soap_caller& caller, const str& address)
{
    // The address lookup may give 0 or a negative value. Both become 0 here, so callers need to
    // test for 0 only.
    int account_id = soap_account_by_address(caller, address);
    return account_id > 0 && is_extension_account(account_id) ? account_id : 0;
}

// SetExtensionParameterRequest's "dial_plan": the plan of that name in the
// account's domain; the reply carries no Ok item either way.
void set_dial_plan_by_name(int account_id, const str& plan_name)
{
    // The domain is taken from the account and not from the request, so a plan of the same name in
    // another domain is not picked.
    int domain_id = get_account_domain(account_id);
    int plan_id = dial_plan.find_row_2(column::name, plan_name, column::domain, str(domain_id, 0));
    if (plan_id != 0) {
        // The account's cell holds the row id of the plan as text, not its name: the plan
        // "Standard" in row 12 is stored as "12".
        users.set(account_id, column::dial_plan, str(plan_id, 0), true, true);
        return;
    }
    log_at(9, 4, "SetExtensionParameterRequest: Dial plan %s not found in domain %s", plan_name,
           get_domain_name(domain_id));
}

}  // namespace

// The scope follows from what is given: no domain counts the whole system, a domain alone counts
// that domain, and a domain with a user counts that account. A user without a domain is not looked
// at. Each case counts only rows whose event is empty, since subscriptions carry an event.
str api_count_registrations(const soap_caller& caller, const str& content)
{
    // The callers hold this lock. It is expected before the shared tables are touched, here and at
    // the start of each request below.
    expect_ctrl_run_mutex();
    std::map<str, str> p = soap_parameter_map(content);
    str user = soap_parameter(p, "user"), domain = soap_parameter(p, "domain");
    if (domain.empty()) {
        // The whole system's count is for those who reach every domain.
        if (!soap_caller_reaches(caller, 0, "The registrations of every domain"))
            return count_reply(-1);
        return count_reply(registrations.count_rows(column::event, str()));
    }
    int domain_id = soap_domain(caller, domain, soap_domain_use::read);
    if (domain_id <= 0)
        return count_reply(-1);
    if (user.empty())
        return count_reply(registrations.count_rows_2(column::domain, str(domain_id, 0), column::event, str()));
    int account_id = find_account(domain_id, user, false);
    if (account_id == 0)
        return count_reply(-1);
    // The domain needs no place in this filter, because the account was already looked up within
    // it.
    return count_reply(registrations.count_rows_2(column::fuser, str(account_id, 0), column::event, str()));
}

// An account that was found but has no rows gets a GetRegResponse without items. This differs from
// a refusal, which carries an Ok item of false.
str api_get_registrations(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> p = soap_parameter_map(content);
    str extension = soap_parameter(p, "extension"), domain = soap_parameter(p, "domain");
    if (extension.empty() || domain.empty()) {
        soap_log_invalid(content);
        return api_get_registrations_refused();
    }
    int domain_id = 0, account_id = 0;
    if (!find_domain_account(caller, domain, extension, soap_domain_use::read, domain_id, account_id))
        return api_get_registrations_refused();
    // The stored texts come from phones (contact, User-Agent): escaped, so
    // that the reply stays well-formed whatever they hold.
    str items;
    for (int row : registrations.select_rows(column::fuser, str(account_id, 0), INT_MAX, 0, false)) {
        // Type is the event of a subscription. A plain registration has an empty event and is
        // listed as REGISTER, so the client does not see an empty Type.
        str event = registrations.get(row, column::event);
        items.append("<Registration><Type>");
        items.append(xml_escape(event.empty() ? str("REGISTER") : event));
        items.append("</Type>");
        // The target is an account id stored as text. With 0 the whole Target element is left out
        // instead of being sent empty.
        int target = registrations.get(row, column::tuser).to_int();
        if (target != 0) {
            items.append("<Target>");
            items.append(xml_escape(get_account_name(target)));
            items.append("</Target>");
        }
        items.append("<Contact>");
        items.append(xml_escape(registrations.get(row, column::contact)));
        items.append("</Contact><Device>");
        items.append(xml_escape(registrations.get(row, column::user_agent)));
        items.append("</Device></Registration>");
    }
    return soap_reply("GetRegResponse", items);
}

str api_agent_login(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    // Login and logout differ only in the ACD function passed and in the name of the reply.
    return agent_request(caller, content, acd_agent_login, "AgentLoginResponse");
}

str api_agent_logout(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    return agent_request(caller, content, acd_agent_logout, "AgentLogoutResponse");
}

str api_add_credit(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> p = soap_parameter_map(content);
    str extension = soap_parameter(p, "extension"), domain = soap_parameter(p, "domain");
    str amount = soap_parameter(p, "amount");
    // An empty extension is no error: it selects the domain's own credit below. Only the domain
    // and the amount are required.
    if (domain.empty() || amount.empty()) {
        soap_log_invalid(content);
        return api_add_credit_refused();
    }
    // Both branches fill this, because the reply reports the new balance whether it belongs to an
    // account or to the domain.
    str balance;
    if (extension.empty()) {
        int domain_id = soap_domain(caller, domain, soap_domain_use::write);
        if (domain_id <= 0) {
            if (domain_id == 0)
                log_at(9, 5, "Worng domain name (%s)", domain);
            return api_add_credit_refused();
        }
        balance = decimal_add(domains.get(domain_id, column::credit), amount);
        domains.set(domain_id, column::credit, balance, true, true);
    } else {
        int domain_id = 0, account_id = 0;
        if (!find_domain_account(caller, domain, extension, soap_domain_use::write, domain_id, account_id))
            return api_add_credit_refused();
        // This reads, adds and writes back in separate steps. The lock held by the caller keeps
        // two requests from starting at the same old balance and losing one of the amounts. A
        // credit of 10 and an amount of -3 leave 7.
        balance = decimal_add(users.get(account_id, column::credit), amount);
        users.set(account_id, column::credit, balance, true, true);
    }
    return soap_reply("AddCreditResponse",
                      soap_ok_item(true) + "<CreditBalance>" + xml_escape(balance) + "</CreditBalance>");
}

// The order of the tests decides what a parameter means. "dial_plan" comes first because it is
// also a column of users, where the general branch would store the plan's name instead of its id.
// A column present in both tables is written to extensions, since that table is asked before
// users.
str api_set_extension_parameter(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> p = soap_parameter_map(content);
    str parameter = soap_parameter(p, "parameter"), value = soap_parameter(p, "value");
    // The account is resolved before the parameter is looked at, so an unknown address is refused
    // whatever the parameter is.
    int account_id = extension_by_address(caller, soap_parameter(p, "extension"));
    if (account_id == 0)
        return api_set_extension_parameter_refused();
    // Parameter names are compared exactly: "Dial_Plan" is no column.
    if (parameter == column::dial_plan) {
        set_dial_plan_by_name(account_id, value);
        return soap_reply("SetExtensionParameterResponse", str());
    }
    // This branch stores nothing and ignores the value; it only sends the event to the account's
    // subscribers.
    if (parameter == c_check_sync) {
        notify_account_subscribers(account_id, 0, c_check_sync, str(), str());
    } else if (parameter == "add-credit" && soap_may_write_user_column(caller, column::credit)) {
        // This adds to the stored credit, while the plain column write further down replaces a
        // cell: with 20 stored, "add-credit" of 5 gives 25. A caller who may not write the credit
        // column falls through to the later tests.
        users.set(account_id, column::credit, decimal_add(users.get(account_id, column::credit), value), true, true);
    } else if (extensions.has_column(parameter)) {
        set_extension_field(account_id, parameter, value);
    } else if (users.has_column(parameter) && soap_may_write_user_column(caller, parameter)) {
        // A users column that the caller may not write ends in the branch below, so it gets the
        // same answer and log line as a name that does not exist.
        users.set(account_id, parameter, value, true, true);
    } else {
        log_at(9, 5, "Unknown parameter %s", parameter);
        return api_set_extension_parameter_refused();
    }
    return soap_reply("SetExtensionParameterResponse", soap_ok_item(true));
}

str api_reset_extension_parameter(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    std::map<str, str> p = soap_parameter_map(content);
    // The iterator is used to tell a missing element from an empty one. Missing keeps the
    // passwords, "TRUE" keeps them too, and an empty or other text does not.
    auto keep_text = p.find("keeppassword");
    bool keep = keep_text == p.end() || keep_text->second.equals_nocase("true");
    int account_id = extension_by_address(caller, soap_parameter(p, "extension"));
    if (account_id == 0)
        return api_reset_extension_parameter_refused();
    // The message counts are set to zero before send_mwi is called, so the notice does not go out
    // ahead of the cleared value.
    set_extension_field(account_id, column::vm_indicator, "0/0 (0/0)");
    send_mwi(account_id, 0);
    notify_account_subscribers(account_id, 0, c_check_sync, str(), str());
    reset_extension(account_id, keep);
    return soap_reply("ResetExtensionParameterResponse", soap_ok_item(true));
}

str api_refer_call(const soap_caller& caller, const str& content)
{
    expect_ctrl_run_mutex();
    str user, destination;
    str rest = content;
    soap_element e;
    // The names are compared with their exact case here, so "user" is passed over. When an element
    // is repeated, the last one counts.
    while (soap_next_element(rest, e)) {
        if (e.name == "User")
            user = soap_text(e.content);
        else if (e.name == "Destination")
            destination = soap_text(e.content);
    }
    int account_id = soap_account_by_address(caller, user);
    // find_row gives one leg, so for a user with several calls only that one is transferred.
    // Without an account or a leg nothing is dispatched.
    int leg = account_id > 0 ? legs.find_row(column::ext, str(account_id, 0)) : 0;
    if (leg != 0) {
        dialog_refer_event refer;
        refer.call_id = legs.get(leg, column::id);
        // A bare number or address ("203", "203@a.test") is read as a SIP
        // URI, as a phone would have sent it.
        refer.refer_to = destination.find(":") < 0 ? str("sip:") + destination : destination;
        // The caller's access was checked here: the transfer needs no
        // phone brand to be let through.
        refer.accepted = true;
        dispatch_call_refer(refer);
    }
    // The successful path ends here as well. The reply is the same empty one in every case, so a
    // client cannot read from it whether a transfer was started.
    return api_refer_call_refused();
}

str api_count_registrations_refused()
{
    // The same -1 that marks an unknown domain or account, so the answer is the element without a
    // Result.
    return count_reply(-1);
}

str api_get_registrations_refused()
{
    return soap_reply("GetRegResponse", soap_ok_item(false));
}

str api_agent_login_refused()
{
    return soap_reply("AgentLoginResponse", soap_ok_item(false));
}

str api_agent_logout_refused()
{
    return soap_reply("AgentLogoutResponse", soap_ok_item(false));
}

str api_add_credit_refused()
{
    return soap_reply("AddCreditResponse", soap_ok_item(false));
}

str api_set_extension_parameter_refused()
{
    return soap_reply("SetExtensionParameterResponse", soap_ok_item(false));
}

str api_reset_extension_parameter_refused()
{
    return soap_reply("ResetExtensionParameterResponse", soap_ok_item(false));
}

str api_refer_call_refused()
{
    // There is no Ok item here, unlike in the other refusals, because api_refer_call uses this
    // reply for its normal end too.
    return soap_reply("ReferCallResponse", str());
}
