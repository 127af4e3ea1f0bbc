// net/dns_blocking.cpp -- name resolution for threads that may block.
#include <unistd.h>

#include "net/dns_resolver.h"
#include "net/ip_families.h"

namespace {

constexpr int blocking_polls = 120;
constexpr int blocking_poll_us = 500000;

// The cached answer for the host (through CNAMEs), asking and polling until
// the cache has one; empty when it never comes.
str wait_for_answer(const str& host, dns_record_type type)
{
    str answer;
    for (int i = 0; i < blocking_polls; i++) {
        str name = dns_services.follow_cname(host);
        if (dns_services.lookup(name, type, answer))
            break;
        dns_services.request(name, type, callback(&dns_ignore_answer));
        usleep(blocking_poll_us);
    }
    return answer;
}

} // namespace

void dns_ignore_answer() {}

str resolve_host_blocking(const str& host)
{
    if (!is_host_name(host))
        return host;
    str answer;
    if (system_ipv6) {
        answer = wait_for_answer(host, dns_aaaa);
        if (!answer.empty())
            return answer;
    }
    if (system_ipv4)
        answer = wait_for_answer(host, dns_a);
    return answer;
}
