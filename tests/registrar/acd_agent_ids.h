// tests/registrar/acd_agent_ids.h -- the registration code asks distribution/
// through a hook table whether a queue lists an agent; its tests fill the
// table's two questions with a reading of `agents` as account ids.
#pragma once

#include "accounts/acd_agent_hooks.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/text_tools.h"

inline bool acd_agent_ids_list(int account, int queue)
{
    str agents = acds.get(users.get(queue, column::id).to_int(), column::agents);
    return users.get(queue, column::type) == "acds" && !agents.empty() && list_contains_word(str(account, 0), agents);
}

inline bool acd_agent_ids_any_queue(int account)
{
    for (int queue : users.select_rows(column::type, "acds", 1000, 0, false))
        if (acd_agent_ids_list(account, queue))
            return true;
    return false;
}

inline void answer_acd_agent_questions_by_ids()
{
    acd_agent_calls.lists_agent = acd_agent_ids_list;
    acd_agent_calls.is_agent = acd_agent_ids_any_queue;
}
