// registrar/registration_event_types.h -- the decoded fields of the core's two
// registration events that the registration processing answers. The call
// model's bus end decodes them (calls/event_records.h) and hands them here.
// Owns:    nothing: a record lives on its handler's stack for one call.
// Lock:    none of its own.
// Runs on: the caller's thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// RegisterRequest: a new or changed registration binding.
struct register_request_event {
    str call_id;     // the REGISTER's SIP Call-ID
    uint32_t cseq = 0;
    str from;
    str to;
    str transport;
    str expires;
    str contact;
    str event;
    str instance;
    str www;         // the credentials the phone sent: never logged in the clear
    str user_agent;
    str supported;
    str proxy_require;
    str body;
};

// GetRegisterPolicy: the core holds a registration or subscription it does not
// know and asks how to authenticate it.
struct register_policy_event {
    str call_id;
    str from;
    str to;
    str transport;
};
