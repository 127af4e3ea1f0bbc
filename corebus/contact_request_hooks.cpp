// corebus/contact_request_hooks.cpp -- the table (see the header).
#include "corebus/contact_request_hooks.h"

contact_request_hooks contact_request_calls = {};
