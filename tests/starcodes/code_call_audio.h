// tests/starcodes/code_call_audio.h -- what a baresip phone hears of a star
// code that ends by itself: the phone dials the code, the daemon answers,
// plays and hangs up; tshark on lo captures the daemon's RTP to the phone's
// media ports and the audio decoded from it is returned (mu-law bytes).
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/ivr/prompt_audio.h"

class code_call_audio_test : public prompt_audio_daemon_test {
protected:
    // Empty (with a test failure) when the call did not run through.
    std::string hear_code_call(baresip_peer& phone, int media_port, const std::string& code, const std::string& name)
    {
        int closed = phone.count("\"type\":\"CALL_CLOSED\"");
        tshark_capture capture;
        capture.port = media_port;
        for (int port = media_port; port < media_port + 4; port++)
            capture.more_ports.push_back(port);
        if (!capture.start_filtered(folder(), name,
                                    "udp dst portrange " + std::to_string(media_port) + "-" +
                                        std::to_string(media_port + 3))) {
            ADD_FAILURE() << "tshark did not start";
            return "";
        }
        if (!phone.dial("sip:" + code + "@localhost") || !phone.wait_for("CALL_ESTABLISHED", 20)) {
            ADD_FAILURE() << code << " not answered\n" << phone.control_text() << log_text();
            return "";
        }
        for (int i = 0; i < 1000 && phone.count("\"type\":\"CALL_CLOSED\"") == closed; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        capture.stop();
        if (phone.count("\"type\":\"CALL_CLOSED\"") == closed) {
            ADD_FAILURE() << code << " did not end\n" << phone.control_text() << log_text();
            return "";
        }
        return heard_ulaw(capture, folder() + "/" + name + ".ul");
    }
};
