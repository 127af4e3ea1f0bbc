// standins/corebus_dialogs.cpp -- SetDialogPolicy and SetDialogState until
// they land; they will act on the call ports' dialogs.
#include "standins/corebus_dialogs.h"

#include "standins/standin_log.h"

void soap_set_dialog_policy(const str&)
{
    standin_called("SetDialogPolicy");
}

void soap_set_dialog_state(const str&)
{
    standin_called("SetDialogState");
}
