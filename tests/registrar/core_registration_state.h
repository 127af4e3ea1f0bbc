// tests/registrar/core_registration_state.h -- for in-process tests of the
// core's registration store: the records, their index and the sent packets
// forgotten, and the event hooks, the wire and the empty-password setting put
// back as the program has them.
#pragma once

#include "registrar/register_handling.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"

inline void restore_core_registration_state()
{
    reg_ins.clear();
    ipadr2regs.clear();
    source_user_regs.clear();
    pending_packets_clear();
    pending_packet_callids.clear();
    register_event_test_seam = {event_get_register_policy, event_register_request, event_rru, event_register_expires};
    sip_wire_test_seam.send = nullptr;
    set_setting_raw(setting_allow_empty_passwords, "false");
}
