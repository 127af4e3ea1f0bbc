// standins/registrar.cpp -- registration removal until the registration store
// lands (see the header).
#include "standins/registrar.h"

registration_hooks registration_calls = {};

void remove_registration(const str& key)
{
    if (registration_calls.remove_registration)
        registration_calls.remove_registration(key);
}

int reg_in_count()
{
    return 0;
}

int ipadr2regs_count()
{
    return 0;
}
