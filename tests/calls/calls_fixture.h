// tests/calls/calls_fixture.h -- the schema's tables in a fresh working
// directory, and the command bodies the builders queued for the core, taken
// off srv_queue with their envelope checked.
#pragma once

#include <string>
#include <vector>

#include "../common/text.h"
#include "../db/schema_test_support.h"
#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

class calls_test : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        srv_queue.clear();
        default_settings();
    }

    // The settings the builders read, as a fresh working directory has them.
    static void default_settings()
    {
        set_setting_raw(setting_language_audio, str("en"));
        set_setting_raw(setting_language_tones, str("en"));
        set_setting_raw(setting_max_rec_duration, str("3600"));
        set_setting_raw(setting_max_call_duration, str("7200"));
    }

    void TearDown() override
    {
        srv_queue.clear();
        schema_test::TearDown();
    }

    // Every text queued for the core since the last call, whole envelopes.
    static std::vector<std::string> take_queued()
    {
        std::vector<std::string> out;
        srv_queue_mutex.lock();
        for (const str& text : srv_queue)
            out.push_back(text_of(text));
        srv_queue.clear();
        srv_queue_mutex.unlock();
        return out;
    }

    // The body of the one text queued since the last call; a failure when the
    // count or the envelope differ.
    static std::string take_body()
    {
        std::vector<std::string> texts = take_queued();
        EXPECT_EQ(texts.size(), 1u);
        if (texts.size() != 1)
            return std::string();
        return body_of(texts[0]);
    }

    static std::string body_of(const std::string& text)
    {
        std::string open = text_of(bus_command_envelope(str()));
        std::string head = open.substr(0, open.find("</env:Body>"));
        std::string tail = open.substr(open.find("</env:Body>"));
        EXPECT_EQ(text.compare(0, head.size(), head), 0) << text;
        EXPECT_GE(text.size(), head.size() + tail.size()) << text;
        if (text.size() < head.size() + tail.size())
            return std::string();
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
        return text.substr(head.size(), text.size() - head.size() - tail.size());
    }
};
