// sip/digest_answer_hooks.cpp -- the table where challenge answers are kept.
#include "sip/digest_answer_hooks.h"

digest_answer_hooks digest_answer_calls = {};
