// calls/script_entries.h -- the pieces every call-script table is made of:
// the call model's side runs an entry through run_entry, which logs a
// missing one; the script's side makes each entry from a method with
// script_entry, and fill_script_events fills every event entry of a table
// from the methods of the same names.
// Owns:    nothing.
// Lock:    none of its own: the entries run under ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include <utility>

// The log line of an event whose table entry is empty: our own wiring fault
// (category 3, level 0: "<script>: no script for <entry>").
void log_missing_script(const char* script, const char* entry_name);

// Runs the entry with the arguments. While it is null the event is dropped
// and logged, and the answer is the result type's empty value (false, 0, an
// empty text).
template <class result, class... parameters, class... arguments>
result run_entry(result (*entry)(parameters...), const char* script, const char* entry_name,
                        arguments&&... args)
{
    if (!entry) {
        log_missing_script(script, entry_name);
        return result();
    }
    return entry(std::forward<arguments>(args)...);
}

// Runs the entry when there is one: true when it ran. For a table whose
// empty entry is no fault (the event then takes the call model's own way).
template <class... parameters, class... arguments>
bool run_present_entry(void (*entry)(parameters...), arguments&&... args)
{
    if (!entry)
        return false;
    entry(std::forward<arguments>(args)...);
    return true;
}

// An entry made from a method: it builds the script object from the call
// object, runs the method and lets the object write its columns back.
// script_entry<&acd::on_ringing> is a void (*)(int, const
// dialog_response_event&). A method the script inherits names the script:
// script_entry<&attendant::on_hold, attendant>.
template <class member>
struct script_method;

template <class owner, class result, class... parameters>
struct script_method<result (owner::*)(parameters...)> {
    using object = owner;
    template <class script, auto method>
    static result run(int call_object, parameters... args)
    {
        script object(call_object);
        return (object.*method)(std::forward<parameters>(args)...);
    }
};

// A const method runs the same way.
template <class owner, class result, class... parameters>
struct script_method<result (owner::*)(parameters...) const> : script_method<result (owner::*)(parameters...)> {};

template <auto method, class script = typename script_method<decltype(method)>::object>
inline constexpr auto script_entry = &script_method<decltype(method)>::template run<script, method>;

// Each event entry the table has runs the script's method of that name (a
// table with an entry the script has no method for does not compile). The
// one list of what runs for a call event; the provider fills the table's
// other entries itself.
template <class script, class table_t>
void fill_script_events(table_t& table)
{
    if constexpr (requires(table_t t) { t.on_route; })
        table.on_route = script_entry<&script::on_route, script>;
    if constexpr (requires(table_t t) { t.on_route_intercom; })
        table.on_route_intercom = script_entry<&script::on_route_intercom, script>;
    if constexpr (requires(table_t t) { t.on_route_cell; })
        table.on_route_cell = script_entry<&script::on_route_cell, script>;
    if constexpr (requires(table_t t) { t.on_ringing; })
        table.on_ringing = script_entry<&script::on_ringing, script>;
    if constexpr (requires(table_t t) { t.on_connected; })
        table.on_connected = script_entry<&script::on_connected, script>;
    if constexpr (requires(table_t t) { t.on_failed; })
        table.on_failed = script_entry<&script::on_failed, script>;
    if constexpr (requires(table_t t) { t.on_hangup; })
        table.on_hangup = script_entry<&script::on_hangup, script>;
    if constexpr (requires(table_t t) { t.on_dtmf; })
        table.on_dtmf = script_entry<&script::on_dtmf, script>;
    if constexpr (requires(table_t t) { t.on_leg_dtmf; })
        table.on_leg_dtmf = script_entry<&script::on_leg_dtmf, script>;
    if constexpr (requires(table_t t) { t.on_timeout; })
        table.on_timeout = script_entry<&script::on_timeout, script>;
    if constexpr (requires(table_t t) { t.on_hold; })
        table.on_hold = script_entry<&script::on_hold, script>;
    if constexpr (requires(table_t t) { t.music_on_hold; })
        table.music_on_hold = script_entry<&script::music_on_hold, script>;
    if constexpr (requires(table_t t) { t.on_eof; })
        table.on_eof = script_entry<&script::on_eof, script>;
    if constexpr (requires(table_t t) { t.on_leg_eof; })
        table.on_leg_eof = script_entry<&script::on_leg_eof, script>;
}
