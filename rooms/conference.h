// rooms/conference.h -- the call script of conference rooms: the caller is
// answered and welcomed, types the room's PIN (or a scheduled room's), may
// record his name, enters the core's mixer keyed by the instance key, hears
// arrivals and departures, and uses the room keys; a scheduled room mutes
// or clears itself as its moderators come and go.
// Owns:    nothing beyond one script object's columns (calls/call_script.h)
//          and the counter of recorded names (process-wide, from 1); a
//          running conference is the set of call objects with the same `iu`
//          and `i4`, found through the index of `cobjs`.
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events, the
//          star-code call that joins a room).
//
// Columns: `is` state word (welcome, enterpin, pinhold, wrongpin, ask, rec,
// rightpin, conference; pinhold plays silence until a PIN that other calls
// guessed at may be checked), `if` prompts still to play, `i1` PIN digits,
// `i2` room key sequence, `i3` role ("chair", "participant" or empty) and the schedule's
// row id after a blank, `i4` instance key ("-<account>" or a schedule's
// row id: both unique in the whole system, never 0), `i5` entry time (walltime text), `i6` recorded name file, `i7`
// wrong PINs typed in this call.
#pragma once

#include <vector>

#include "calls/call_script.h"
#include "calls/conference_script_hooks.h"
#include "runtime/str.h"

class conference : public call_script {
public:
    // leg_id 0: the call object's `leg`.
    explicit conference(int call_object_id, int leg_id = 0);
    // Rebuilds `i3` from the role and the schedule, then the columns go back.
    ~conference();

    // Answers with the welcome (a room without PIN and with `intro` "none":
    // straight into the mixer, no prompt).
    void on_route();
    // The current prompt ended: the next queued one, or the state's next step.
    void on_eof();
    // PIN digits outside the room, the room keys inside.
    void on_dtmf(const str& key);
    // Departure tone, the exit action of the last moderator, the recorded
    // names of the instance when the last member leaves.
    void on_hangup();
    // Puts the call into the room keyed "-<account_id>", without role.
    void join_room(int account_id);

    void set_state(const str& new_state);
    str state_prompts();
    bool play_next();
    void after_pin();
    int member_count() const;
    bool is_last_moderator() const;
    bool moderator_present() const;
    bool needs_pin() const;
    str intro_mode() const;
    str enter_action() const;
    str exit_action() const;
    bool schedule_records() const;
    // The participants mail to the extension's addresses.
    void email_participants(int extension);

    // The instance key (`i4`), the role and the schedule's row id as held.
    const str& key() const { return values[3]; }
    const str& role() const { return role_word; }
    const str& schedule() const { return schedule_id; }

private:
    void set_key(const str& new_key);
    void enter_room();
    void enter_pin_digits(const str& key);
    // The digits typed are as long as a PIN of the room.
    bool pin_complete() const;
    // The digits against the room's PINs (a scheduled room's bookings): the
    // room, or a wrong PIN; counted across calls (rooms/pin_guard.h).
    void check_pin();
    void wrong_pin();
    void room_key(const str& key);
    std::vector<int> members() const;
    // Every other member: segment closed, ended with 486 "Busy Here".
    std::vector<int> hang_up_others();
    void send_play(const str& file);
    void stop_play();
    // The key for log lines: a scheduled room's row id instead of its PIN.
    str key_for_log() const;
    str room_cell(const str& column) const;
    str schedule_cell(const str& column) const;

    int leg_row;
    str leg_name;
    int room;   // the `conferences` row: the `id` of the room account
    str role_word;
    str schedule_id;
};

// "recordings/conference<key>.wav".
str conference_recording_file(const str& key);
// The recording of one booking: "recordings/schedule<row id>-<start>.wav"
// (without "-<start>" when the row has none), so that a later booking that
// reuses the row id gets a file of its own.
str schedule_recording_file(int schedule_id);
// The entries of calls/conference_script_hooks.h.
conference_script_hooks conference_script_entries();
