// tests/corebus/bus_test_util.h -- what the bus tests share: a recording
// command dispatcher in place of the real one, emptying the queues, and the
// events posted so far.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "corebus/corebus.h"
#include "tests/common/text.h"

// Texts the recording dispatcher saw, in order; written under srv_run_mutex.
inline std::vector<std::string>& recorded_commands()
{
    static std::vector<std::string> texts;
    return texts;
}

// Runs on every recorded text before the dispatcher returns (null: nothing).
inline void (*&recorder_action())(const std::string& text)
{
    static void (*action)(const std::string&) = nullptr;
    return action;
}

// A text beginning with "pause" asks for the pause, as a StartDialog does.
inline bool recording_dispatcher(const str& text)
{
    std::string t = text_of(text);
    recorded_commands().push_back(t);
    if (recorder_action())
        recorder_action()(t);
    return t.rfind("pause", 0) == 0;
}

// Switches the mutexes on, ends a pause left by a StartDialog text, empties
// both queues through their own drains and disarms both timers.
inline void bus_reset_queues()
{
    mutexes_disabled = false;
    bool (*saved)(const str&) = srv_command_dispatcher;
    srv_command_dispatcher = +[](const str&) { return false; };
    srv_drain_pause_clear();
    bool held = srv_run_mutex.held_by_caller();
    if (!held)
        srv_run_mutex.lock();
    anvil_soap();
    if (!held)
        srv_run_mutex.unlock();
    srv_command_dispatcher = saved;
    ctrl_queue_drain(+[](const str&) {});
    srv_queue_timer.cancel();
    ctrl_queue_timer.cancel();
}

// The tests of the command handlers run them on their own thread as the SIP
// worker's dispatcher does: holding srv_run_mutex, which the handlers' headers
// ask for (the lock checks see it). A fixture takes it after
// bus_reset_queues switched the mutexes on and lets it go first in TearDown.
inline void hold_srv_run_mutex_as_dispatcher()
{
    srv_run_mutex.lock();
}

inline void release_srv_run_mutex_of_dispatcher()
{
    if (srv_run_mutex.held_by_caller())
        srv_run_mutex.unlock();
}

// The event texts posted since the last call, in order.
inline std::vector<std::string> take_events()
{
    static std::vector<std::string>* sink;
    std::vector<std::string> out;
    sink = &out;
    ctrl_queue_drain(+[](const str& text) { sink->push_back(text_of(text)); });
    ctrl_queue_timer.cancel();
    return out;
}

// The elements of that event name ("sns:DNSResponse") in the event texts
// posted since the last call, in order.
inline std::vector<std::string> take_event_elements(const std::string& name)
{
    const std::string open = "<" + name + ">", close = "</" + name + ">";
    std::vector<std::string> out;
    for (const std::string& e : take_events()) {
        size_t from = e.find(open), to = e.find(close);
        if (from != std::string::npos && to != std::string::npos)
            out.push_back(e.substr(from, to + close.size() - from));
    }
    return out;
}

// Texts "<poster> <index>" from several posting threads (texts not starting
// with a digit are skipped): each poster's indexes 0 .. per_poster - 1 all
// there, once each, in the order posted.
inline void expect_each_posters_order(const std::vector<std::string>& texts, int posters, int per_poster)
{
    std::vector<int> next((size_t)posters, 0);
    for (const std::string& text : texts) {
        if (text.empty() || !isdigit((unsigned char)text[0]))
            continue;
        int p = std::stoi(text);
        int i = std::stoi(text.substr(text.find(' ') + 1));
        ASSERT_EQ(i, next[(size_t)p]) << "poster " << p;
        next[(size_t)p]++;
    }
    for (int p = 0; p < posters; p++)
        EXPECT_EQ(next[(size_t)p], per_poster) << "poster " << p;
}
