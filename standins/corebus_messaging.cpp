// standins/corebus_messaging.cpp -- the messaging and other commands until
// they land; they will send requests outside dialogs and reset the core.
#include "standins/corebus_messaging.h"

#include "standins/standin_log.h"

void soap_send_notify(const str&)
{
    standin_called("SendNotify");
}

void soap_send_notify_talk(const str&)
{
    standin_called("SendNotifyTalk");
}

void soap_reset(const str&)
{
    standin_called("Reset");
}

void soap_send_message(const str&)
{
    standin_called("SendMessage");
}

void soap_dns_request(const str&)
{
    standin_called("DNSRequest");
}

void soap_send_aoc(const str&)
{
    standin_called("SendAOC");
}
