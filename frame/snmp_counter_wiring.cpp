// frame/snmp_counter_wiring.cpp -- the SNMP agent's counters from email/ (see
// the header). Each reads an atomic that its owner writes on its own thread.
#include "frame/snmp_counter_wiring.h"

#include "email/load_sampler.h"
#include "email/smtp_client.h"

namespace {

int snmp_current_load()
{
    return current_load.load(std::memory_order_relaxed);
}

int snmp_emails_sent()
{
    return email_sent_count.load(std::memory_order_relaxed);
}

int snmp_emails_failed()
{
    return email_failed_count.load(std::memory_order_relaxed);
}

int snmp_last_email_failed()
{
    return email_last_failed.load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

snmp_counter_hooks snmp_counter_entries()
{
    return snmp_counter_hooks{snmp_current_load, snmp_emails_sent, snmp_emails_failed, snmp_last_email_failed};
}
