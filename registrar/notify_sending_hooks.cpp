// registrar/notify_sending_hooks.cpp -- the SendNotify hook table (see the header).
#include "registrar/notify_sending_hooks.h"

notify_sending_hooks notify_sending_calls = {nullptr};
