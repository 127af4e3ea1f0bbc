// calls/other_command_builders.cpp -- deleting files, name lookups and the
// reset of the core.
#include "calls/command_body.h"
#include "calls/command_builders.h"

// Builds the commands for deleting a file, looking up a name and resetting the core. Each body
// function only returns the text, and its sns_ partner sends it.
str delete_file_body(const str& name)
{
    return command_body("DeleteFile").text("Name", name).finish();
}

void sns_delete_file(const str& name)
{
    send_sns_command(delete_file_body(name));
}

str dns_request_body(const str& adr, const str& arg, const str& type)
{
    // Type is left out when empty; Adr and Arg are always written.
    return command_body("DNSRequest").text("Adr", adr).text_if_set("Type", type).text("Arg", arg).finish();
}

void sns_dns_request(const str& adr, const str& arg, const str& type)
{
    send_sns_command(dns_request_body(adr, arg, type));
}

str reset_body()
{
    return command_body("Reset").finish();
}

void sns_reset()
{
    send_sns_command(reset_body());
}
