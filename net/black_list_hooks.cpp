// net/black_list_hooks.cpp -- forwards BlackListAdr to the registered owner.
#include "net/black_list_hooks.h"

black_list_adr_fn black_list_adr_hook = nullptr;

void event_black_list_adr(const str& address, bool listed, const str& reason)
{
    if (black_list_adr_hook)
        black_list_adr_hook(address, listed, reason);
}
