// webcontent/variable_command.cpp -- a command's fields (see the header).
#include "webcontent/variable_command.h"

#include "runtime/text_tools.h"

// Cuts a command into fields at runs of spaces, giving one field or the remainder from a field on.
str command_field(const str& command, int index)
{
    return field_of_runs(command, index, ' ');
}

str command_rest(const str& command, int index)
{
    int at = 0;
    int length = command.length();
    // Index 2 of "a  b c  d" passes "a" and "b" and returns "c  d".
    for (int field = 0; field < index; field++) {
        while (at < length && command.at(at) == ' ')
            at++;
        while (at < length && command.at(at) != ' ')
            at++;
    }
    while (at < length && command.at(at) == ' ')
        at++;
    return command.substr(at);
}
