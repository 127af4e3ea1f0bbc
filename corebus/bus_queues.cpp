// corebus/bus_queues.cpp -- the two queues, posting, and both drains.
#include <errno.h>
#include <time.h>

#include "corebus/command_dispatch.h"
#include "corebus/core_events.h"
#include "corebus/dialog_events.h"
#include "corebus/corebus.h"
#include "corebus/trunk.h"
#include "codecs/audio_io_hooks.h"
#include "media/call_port_hooks.h"
#include "net/black_list_hooks.h"

// Built in this order before main runs; destroyed at exit with what they hold.
std::list<str> srv_queue;
mutex srv_queue_mutex;
timeout srv_queue_timer;
std::list<str> ctrl_queue;
mutex ctrl_queue_mutex;
timeout ctrl_queue_timer;

static std::atomic<int> srv_queue_count{0};
static std::atomic<int> ctrl_queue_count{0};
static std::atomic<void (*)()> event_drain_job{nullptr};

bool (*srv_command_dispatcher)(const str& text) = dispatch_sns_command;
void (*ctrl_event_tap)(const str& text) = nullptr;

static const int start_dialog_pause_ms = 5;

// Appends the text; true when the queue was empty before. A text that finds
// others waiting needs no drain run of its own: the run that takes those
// (pending, or running and not yet at the end of the queue, since a drain
// stops only when it finds the queue empty) takes this one too. So a burst
// costs one timer arming and one wake-up of the worker, not one per text.
static bool append_text(std::list<str>& queue, mutex& queue_mutex, std::atomic<int>& count, const str& text)
{
    queue_mutex.lock();
    bool was_empty = queue.empty();
    queue.push_back(text);
    count++;
    queue_mutex.unlock();
    return was_empty;
}

void queue_srv_message(const str& text)
{
    // A run already pending is moved to now rather than doubled.
    if (append_text(srv_queue, srv_queue_mutex, srv_queue_count, text))
        srv_queue_timer.set(&sip_thread_queue, rtimestamp(), callback(anvil_soap));
}

void queue_ctrl_message(const str& text)
{
    bool was_empty = append_text(ctrl_queue, ctrl_queue_mutex, ctrl_queue_count, text);
    void (*job)() = event_drain_job.load();
    // Texts posted before the job is named are announced by corebus_start.
    if (job && was_empty)
        ctrl_queue_timer.set(&http_thread_queue, rtimestamp(), callback(job));
}

static void sleep_ms(int ms)
{
    timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Takes the head of a queue under its mutex; false when the queue is empty.
static bool take_first(std::list<str>& queue, mutex& queue_mutex, std::atomic<int>& count, str& out_text)
{
    queue_mutex.lock();
    bool any = !queue.empty();
    if (any) {
        out_text = queue.front();
        queue.pop_front();
        count--;
    }
    queue_mutex.unlock();
    return any;
}

void anvil_soap()
{
    str text;
    while (take_first(srv_queue, srv_queue_mutex, srv_queue_count, text)) {
        bool pause = srv_command_dispatcher(text);
        if (pause) {
            srv_run_mutex.unlock();
            sleep_ms(start_dialog_pause_ms);
            srv_run_mutex.lock();
        } else {
            srv_run_mutex.give_turn();
        }
    }
}

void ctrl_queue_drain(void (*dispatch)(const str& text))
{
    str text;
    while (take_first(ctrl_queue, ctrl_queue_mutex, ctrl_queue_count, text)) {
        void (*tap)(const str&) = ctrl_event_tap;
        (tap ? tap : dispatch)(text);
    }
}

int srv_queue_length()
{
    return srv_queue_count.load();
}

int ctrl_queue_length()
{
    return ctrl_queue_count.load();
}

void corebus_start(void (*event_drain)())
{
    event_drain_job = event_drain;
    black_list_adr_hook = bus_black_list_adr;
    trunk_hooks_install();
    call_port_event_hooks& port = call_port_events;
    port.dialog_end = event_dialog_end;
    port.dialog_response = event_dialog_response;
    port.get_dialog_policy = event_get_dialog_policy;
    port.get_dialog_state = event_get_dialog_state;
    port.dialog_hangup = event_dialog_hangup;
    port.dialog_hold = event_dialog_hold;
    port.dialog_refer = event_dialog_refer;
    port.cmc = event_cmc;
    port.dialog_rec = event_dialog_rec;
    port.dialog_dtmf = event_dialog_dtmf;
    port.dialog_eof = event_dialog_eof;
    port.dialog_timeout_report = event_dialog_timeout_report;
    port.admin_email = event_admin_email;
    audio_io_events.file_written = event_file_written;
    if (ctrl_queue_length() > 0 && event_drain)
        ctrl_queue_timer.set(&http_thread_queue, rtimestamp(), callback(event_drain));
}
