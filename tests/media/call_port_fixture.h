// Test fixture of the call port tests: every slot free, the cursor at 0 and
// every slot's name its number again, the RTP range read again, and the calls
// the ports make to their neighbours (DialogEND, hang-ups) recorded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/codec_table.h"
#include "media/call_port.h"
#include "media/call_port_hooks.h"
#include "media/call_port_names.h"
#include "settings/settings.h"
#include "sip/dialog_cseqs.h"
#include "tests/common/log_capture.h"

namespace call_port_fixture_calls {
inline std::vector<std::string> seen;
inline std::string text(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}
inline void on_dialog_end(int slot)
{
    seen.push_back("end " + std::to_string(slot));
}
}

class call_port_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace call_port_fixture_calls;
        build_codec_table(str("0 8 9 18 2 3"));
        // Every setting at its built-in value (the codec list is computed).
        for (int id = 0; id < setting_count; id++)
            if (id != setting_codec_preference)
                set_setting_raw(id, str(setting_catalogue_entry(id).default_value));
        free_every_slot();
        call_port_fixture_calls::seen.clear();
        call_port_events.dialog_end = on_dialog_end;
        dialog_cseqs.clear();
        log_capture_start();
        set_log_category(2, true);
    }
    void TearDown() override
    {
        free_every_slot();
        call_port_events.dialog_end = nullptr;
        call_port_fixture_calls::seen.clear();
    }
    static void free_every_slot()
    {
        for (int i = 0; i < call_port_slots; i++)
            if (!call_port::is_free(call_ports[i]) || call_ports[i].rtp4.is_open())
                call_port::release(i);
        call_port_map.clear();
        call_port_cursor = 0;
        reset_call_port_names();
        rtp_port_begin = rtp_port_end = 0;
    }
    // Allocates a port for the dialog and gives it its tags and settings.
    static int open_dialog(const char* call_id, const char* local_tag, const char* remote_tag)
    {
        int slot = allocate_call_port(str(call_id), str(local_tag));
        if (slot < 0)
            return slot;
        call_port& cp = call_ports[slot];
        call_port::apply_dialog_settings(cp, str(call_id));
        cp.local_party.set_tag(str(local_tag));
        cp.remote_party.set_tag(str(remote_tag));
        return slot;
    }
    static std::vector<std::string>& seen() { return call_port_fixture_calls::seen; }
    // The port the kernel bound the descriptor to; -1 when it has none.
    static int bound_port(const UDP& u)
    {
        sockaddr_storage a = {};
        socklen_t n = sizeof a;
        if (getsockname(u.fd(), (sockaddr*)&a, &n) != 0)
            return -1;
        return a.ss_family == AF_INET6 ? ntohs(((sockaddr_in6*)&a)->sin6_port)
                                       : ntohs(((sockaddr_in*)&a)->sin_port);
    }
    static std::string text(const str& s) { return call_port_fixture_calls::text(s); }
};
