// standins/registrar.cpp -- what later work owns of the registration code
// (see the header).
#include "standins/registrar.h"

#include "db/schema.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "standins/standin_log.h"
#include "runtime/time.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"
#include "standins/calls_events.h"

void refresh_profile_buttons(int)
{
    standin_called("refresh_profile_buttons");
}

void push_button_state(int, bool)
{
    standin_called("push_button_state");
}

void send_registration_buttons(int)
{
    standin_called("send_registration_buttons");
}
