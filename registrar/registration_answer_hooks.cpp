// registrar/registration_answer_hooks.cpp -- the answers' hook table (see the header).
#include "registrar/registration_answer_hooks.h"

registration_answer_hooks registration_answer_calls = {nullptr, nullptr, nullptr};
