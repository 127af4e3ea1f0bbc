// standins/corebus_dialogs.cpp -- StartDialog and the dialog control
// commands until they land; they will act on the call ports' dialogs.
#include "standins/corebus_dialogs.h"

#include "standins/standin_log.h"

void soap_start_dialog(const str&)
{
    standin_called("StartDialog");
}

void soap_set_dialog_timeout(const str&)
{
    standin_called("SetDialogTimeout");
}

void soap_clear_dialog_timeout(const str&)
{
    standin_called("ClearDialogTimeout");
}

void soap_set_codecs(const str&)
{
    standin_called("SetCodecs");
}

void soap_send_refer(const str&)
{
    standin_called("SendRefer");
}

void soap_send_reinvite(const str&)
{
    standin_called("SendReinvite");
}

void soap_set_dialog_cid(const str&)
{
    standin_called("SetDialogCID");
}

void soap_set_listener(const str&)
{
    standin_called("SetListener");
}

void soap_set_dialog_credentials(const str&)
{
    standin_called("SetDialogCredentials");
}

void soap_fax_detection(const str&)
{
    standin_called("FaxDetection");
}
