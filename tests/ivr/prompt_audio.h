// tests/ivr/prompt_audio.h -- what a caller hears of a prompt, from
// outside: a baresip phone sending a quiet file, tshark's capture of the
// daemon's RTP to it decoded to one mu-law stream, and the share of a prompt
// file's 10-ms blocks found in it.
#pragma once

#include <string>
#include <vector>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/tshark_capture.h"
#include "tests/media/ulaw_match.h"

class prompt_audio_daemon_test : public startup_daemon_test {
protected:
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }

    // The phone of the user, its RTP in four ports from out_media on. It
    // sends a quiet file (ALSA's null device would have it send as fast as
    // it can); false when sox or baresip fails.
    bool start_phone(baresip_peer& phone, const std::string& user, int& out_media)
    {
        std::string wav = folder() + "/quiet-" + user + ".wav";
        std::string made = command_output("sox -n -r 8000 -c 1 -b 16 '" + wav + "' synth 60 sine 1000 vol 0.01 "
                                          "2>&1 && echo made");
        if (made.find("made") == std::string::npos)
            return false;
        out_media = free_media_port();
        return phone.start(user + "@localhost", "pw" + user, sip_port,
                           {"rtp_ports " + std::to_string(out_media) + "-" + std::to_string(out_media + 3),
                            "audio_source aufile," + wav});
    }

    // The file as mu-law bytes, as sox encodes it.
    std::string file_ulaw(const std::string& relative) const
    {
        return command_output("sox '" + dir + "/" + relative + "' -t ul - 2>/dev/null");
    }

    // The share of the file's 10-ms blocks that are not silence and stand
    // in the heard stream.
    double share_heard(const std::string& heard, const std::string& relative) const
    {
        std::string expected = file_ulaw(relative);
        int blocks = 0, found = 0;
        for (size_t at = 0; at + 80 <= expected.size(); at += 80) {
            std::string block = expected.substr(at, 80);
            if (ulaw_quiet(block))
                continue;
            blocks++;
            if (ulaw_find(heard, block) >= 0)
                found++;
        }
        return blocks ? (double)found / blocks : 0;
    }
};

// The G.711 audio of the capture as one mu-law stream (A-law converted by
// sox), written to path too.
inline std::string heard_ulaw(const tshark_capture& capture, const std::string& path)
{
    std::string bytes;
    int type = -1;
    for (const std::string& line : capture.rtp_fields({"rtp.p_type", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2 || f[1].empty())
            continue;
        int t = atoi(f[0].c_str());
        if (t != 0 && t != 8)
            continue;
        type = t;
        bytes += tshark_bytes(f[1]);
    }
    if (type == 8) {
        write_text_file(path + ".al", bytes);
        command_output("sox -t al -r 8000 -c 1 '" + path + ".al' -t ul '" + path + "' 2>&1");
        return slurp_file(path);
    }
    write_text_file(path, bytes);
    return bytes;
}
