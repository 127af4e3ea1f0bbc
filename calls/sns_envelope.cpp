// calls/sns_envelope.cpp -- the envelope the application writes and the
// boolean words of its fields.
#include "calls/sns_bus.h"

#include "corebus/bus_envelope.h"

static const str word_true = "true";
static const str word_false = "false";

str soap_envelope(const str& body)
{
    return bus_command_envelope(body);
}

str bool_text(bool value)
{
    return value ? word_true : word_false;
}
