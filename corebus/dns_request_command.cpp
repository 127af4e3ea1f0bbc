// corebus/dns_request_command.cpp -- DNSRequest (see the header).
#include "corebus/dns_request_command.h"

#include "corebus/bus_fields.h"
#include "corebus/core_events.h"
#include "net/dns_resolver.h"
#include "runtime/lock_check.h"

namespace {

const str f_adr = "Adr";
const str f_type = "Type";
const str f_arg = "Arg";

dns_record_type dns_request_type(const str& type_text)
{
    if (type_text == "srv")
        return dns_srv;
    if (type_text == "naptr")
        return dns_naptr;
    return dns_a;
}

// Answers from the cache, or asks the resolver again when a repeat is left.
// queries is the number of queries this lookup has made so far.
void dns_request_step(const str& type_text, const str& name, const str& arg, int queries)
{
    dns_record_type type = dns_request_type(type_text);
    str target = dns_services.follow_cname(name);
    str answer;
    if (dns_services.lookup(target, type, answer) || queries > dns_request_max_repeats) {
        event_dns_response(name, type_text, answer, arg);
        return;
    }
    // The count goes first: the type text is the application's and may hold
    // a blank, the count never does.
    str attempt = str::format("%d ", queries + 1);
    attempt.append(type_text);
    dns_services.request(target, type, callback(&soap_dns_request_answered, attempt, name, arg));
}

}  // namespace

void soap_dns_request(const str& content)
{
    expect_srv_run_mutex();
    bus_fields fields(content);
    str type_text = fields.has(f_type) ? fields.get(f_type) : str("a");
    dns_request_step(type_text, fields.get(f_adr), fields.get(f_arg), 0);
}

void soap_dns_request_answered(const str& attempt, const str& name, const str& arg)
{
    expect_srv_run_mutex();
    int blank = attempt.find(str(" "));
    if (blank < 0)
        return;
    dns_request_step(attempt.substr(blank + 1), name, arg, attempt.substr(0, blank).to_int());
}
