// corebus/corebus.h -- the core's end of the internal bus: the two queues of
// bus texts between the halves, their drain timers, the core's drain of the
// commands and the start-up that joins the bus to the rest of the process.
// Owns:    srv_queue, srv_queue_mutex, srv_queue_timer (commands to the core);
//          ctrl_queue, ctrl_queue_mutex, ctrl_queue_timer (events to the
//          application); the length counters of both; the application's drain
//          job, each thread's hold on announcing its events, and the two test
//          seams below.
// Lock:    each queue under its own mutex, taken after the half's big lock
//          (srv_run_mutex, ctrl_run_mutex) and never held while a text is
//          handled; posting takes only the queue mutex, then the timer lock, so
//          any thread may post. The counters are atomics, read without a lock.
// Runs on: posting on any thread; anvil_soap on the SIP worker
//          (sip_thread_queue, srv_run_mutex held); the event drain on the HTTP
//          worker (http_thread_queue, ctrl_run_mutex held for the whole run).
//
// The queues and timers are statics, so posting works from the first moment
// of start-up; a text waits in its queue until the receiving worker runs.
#pragma once

#include <atomic>
#include <list>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/timeout.h"

extern std::list<str> srv_queue;
extern mutex srv_queue_mutex;
extern timeout srv_queue_timer;
extern std::list<str> ctrl_queue;
extern mutex ctrl_queue_mutex;
extern timeout ctrl_queue_timer;

// The drain's pause after each StartDialog text, in milliseconds.
const int start_dialog_pause_ms = 5;

// Posts a command text (a whole envelope) to the core: appended to srv_queue,
// and anvil_soap made due now on sip_thread_queue when the queue was empty
// (texts already waiting have their run, which takes this one too); during
// the pause after a StartDialog, made due at the pause's end. The queue keeps
// its own copy.
void queue_srv_message(const str& text);
// Posts an event text (a whole envelope) to the application: appended to
// ctrl_queue, and the application's drain job made due now on http_thread_queue
// when the queue was empty, as above (once corebus_start has named it; texts
// posted before wait for it), unless a drain is running: it takes the text
// before it returns, so nothing is armed and the worker gets no extra turn.
void queue_ctrl_message(const str& text);

// Holds back the announcing of this thread's events while it finishes one
// piece of work (the SIP thread a pass over its sockets, the SIP worker one
// job): a post that finds ctrl_queue empty then leaves the drain's arming to
// the end of the outermost hold, so the application's worker wakes once for
// all events of that work, not once for each as it takes them one by one.
// The texts are queued at once and keep their order; a post from another
// thread meanwhile finds them waiting and is taken in the same run. Holds
// nest; a thread that holds must not wait for the application.
void ctrl_posts_hold();
void ctrl_posts_release();

// A hold for the life of a scope.
struct ctrl_posts_held {
    ctrl_posts_held() { ctrl_posts_hold(); }
    ~ctrl_posts_held() { ctrl_posts_release(); }
    ctrl_posts_held(const ctrl_posts_held&) = delete;
    ctrl_posts_held& operator=(const ctrl_posts_held&) = delete;
};

// The job of srv_queue_timer, srv_run_mutex held once by the caller: takes the
// texts one at a time, in posting order, until it finds the queue empty, and
// runs srv_command_dispatcher on each. srv_run_mutex is handed to a waiting
// thread between two texts once the drain has held it 1 ms, and the texts' UDP
// sends leave before it is. After a text that held a StartDialog the next text
// is dispatched no sooner than 5 ms after its dispatch ended: the drain
// returns and its timer brings it back then (a post meanwhile does not bring
// it earlier), so a burst of originations leaves the SIP, RTP and connection
// threads their turns and the SIP worker its other jobs. Returns with
// srv_run_mutex held.
void anvil_soap();
// Forgets the pause after the last StartDialog text, so the next run takes
// the queue at once (tests that empty the queues).
void srv_drain_pause_clear();

// The application's drain, ctrl_run_mutex held: passes every text of
// ctrl_queue to dispatch, texts posted meanwhile included, in posting order;
// ctrl_queue_mutex is released while a text is handled. One drain runs at a
// time (the HTTP worker's, or a test's in its place).
void ctrl_queue_drain(void (*dispatch)(const str& text));

// Queue lengths for the status dump.
int srv_queue_length();
int ctrl_queue_length();

// At start-up, before the threads start: names the application's drain job
// for ctrl_queue_timer (arming it when events already wait). The tables the
// bus fills below it are in corebus/corebus_hook_entries.h.
void corebus_start(void (*event_drain)());

// What anvil_soap runs on each text: dispatch_sns_command in the program; a
// test may put a recorder here. Its result asks for the pause.
extern bool (*srv_command_dispatcher)(const str& text);
// Test seam: when set, ctrl_queue_drain hands every event here instead of to
// the application (the test bus client). Null in the program.
extern void (*ctrl_event_tap)(const str& text);
