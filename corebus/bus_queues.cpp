// corebus/bus_queues.cpp -- the two queues, posting, and both drains.
#include "corebus/command_dispatch.h"
#include "corebus/core_events.h"
#include "corebus/dialog_events.h"
#include "corebus/corebus.h"
#include "corebus/corebus_hook_entries.h"
#include "corebus/trunk.h"
#include "codecs/audio_io_hooks.h"
#include "media/call_port_hooks.h"
#include "net/udp_ring.h"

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

// Appends the text; true when the queue was empty before. A text that finds
// others waiting needs no drain run of its own: the run that takes those
// (pending, or running and not yet at the end of the queue, since a drain
// stops only when it finds the queue empty) takes this one too. So a burst
// costs one timer arming and one wake-up of the worker, not one per text.
// draining (under queue_mutex, null when the queue keeps none): a run that
// has not yet found the queue empty, which takes the text as well.
static bool append_text(std::list<str>& queue, mutex& queue_mutex, std::atomic<int>& count, const str& text,
                        const bool* draining = nullptr)
{
    queue_mutex.lock();
    bool unannounced = queue.empty() && !(draining && *draining);
    queue.push_back(text);
    count++;
    queue_mutex.unlock();
    return unannounced;
}

// When the pause after the last StartDialog text ends, in nanoseconds of
// rtimestamp::now(); 0 when no pause was ever taken. Written by the drain
// (SIP worker), read by posters on any thread.
static std::atomic<int64_t> srv_pause_end_ns{0};

// Arms the drain for now, or for the pause's end when that is still ahead.
static void arm_srv_drain(int64_t not_before_ns)
{
    if (rtimestamp::now().ns >= not_before_ns) {
        srv_queue_timer.set(&sip_thread_queue, rtimestamp(), callback(anvil_soap));
        return;
    }
    srv_queue_timer.set_at(&sip_thread_queue, rtimestamp(not_before_ns), callback(anvil_soap));
}

void queue_srv_message(const str& text)
{
    // A run already pending is moved to now rather than doubled; during a
    // pause to the pause's end, never earlier.
    if (append_text(srv_queue, srv_queue_mutex, srv_queue_count, text))
        arm_srv_drain(srv_pause_end_ns.load());
}

// Open holds of this thread, and whether one of its posts found the queue
// empty and left the drain's arming to the last hold's end.
static thread_local int ctrl_holds = 0;
static thread_local bool ctrl_arming_owed = false;

static void arm_ctrl_drain()
{
    void (*job)() = event_drain_job.load();
    // Texts posted before the job is named are announced by corebus_start.
    if (job)
        ctrl_queue_timer.set(&http_thread_queue, rtimestamp(), callback(job));
}

// True while ctrl_queue_drain runs and has not yet found the queue empty;
// under ctrl_queue_mutex. A text posted then is taken by that run.
static bool ctrl_draining = false;

void queue_ctrl_message(const str& text)
{
    if (!append_text(ctrl_queue, ctrl_queue_mutex, ctrl_queue_count, text, &ctrl_draining))
        return;
    if (ctrl_holds > 0) {
        ctrl_arming_owed = true;
        return;
    }
    arm_ctrl_drain();
}

void ctrl_posts_hold()
{
    ctrl_holds++;
}

void ctrl_posts_release()
{
    if (--ctrl_holds > 0 || !ctrl_arming_owed)
        return;
    ctrl_arming_owed = false;
    arm_ctrl_drain();
}

// Takes the head of a queue under its mutex; false when the queue is empty.
// draining (null when the queue keeps none) is set in the same hold: finding
// the queue empty ends the run, so a post from then on arms a run of its own.
static bool take_first(std::list<str>& queue, mutex& queue_mutex, std::atomic<int>& count, str& out_text,
                       bool* draining = nullptr)
{
    queue_mutex.lock();
    bool any = !queue.empty();
    if (any) {
        out_text = queue.front();
        queue.pop_front();
        count--;
    }
    if (draining)
        *draining = any;
    queue_mutex.unlock();
    return any;
}

static bool srv_queue_empty()
{
    srv_queue_mutex.lock();
    bool empty = srv_queue.empty();
    srv_queue_mutex.unlock();
    return empty;
}

// How long the drain keeps the core's lock across texts while another thread
// waits for it; then that thread gets its turn before the next text.
static const int64_t drain_hold_ns = 1000000;

// The UDP datagrams the texts send (SIP requests and answers, RTCP) are
// queued on this ring while the drain holds the lock and leave together, with
// one system call, before it lets the lock go: after a StartDialog text that
// is inside the pause, so the sends of the texts before it no longer lengthen
// the drain's cycle. Opened on a thread's first run, one ring for each thread
// that drains (the SIP worker; tests drain on threads of their own), since a
// ring takes submissions from the thread that opened it only; without
// io_uring every send goes out at once as before. It never takes the table
// of registered files, which is the RTP loop's: a socket closing then
// flushes it only when one of its queued sends is from that socket.
static thread_local udp_ring drain_ring;
static thread_local bool drain_ring_tried = false;

// Attaches the drain's ring to the calling thread unless that thread sends
// through a ring of its own already; true when attached.
static bool attach_drain_ring()
{
    if (udp_ring_attached())
        return false;
    if (!drain_ring_tried) {
        drain_ring_tried = true;
        drain_ring.open(32, false);
    }
    if (!drain_ring.is_open())
        return false;
    udp_ring_attach(&drain_ring);
    return true;
}

// Sends what is queued and detaches the ring (nothing when not attached).
static void detach_drain_ring(bool attached)
{
    if (attached)
        udp_ring_attach(nullptr);
}

// Between two texts. A thread that waits for the lock gets it once the drain
// has held it for drain_hold_ns (its queued datagrams sent first: a socket may
// be closed once the lock is gone); before that, or with nobody waiting, the
// drain goes on with the next text: a plain release would let nobody in (a
// blocked thread wakes only to find the lock taken again). So the texts that
// waited out a pause follow each other without a hand-over each, and a
// waiting thread waits drain_hold_ns and one text at most.
static void release_between_texts(int64_t& held_since)
{
    if (srv_run_mutex.waiting.load() == 0 || rtimestamp::now().ns - held_since < drain_hold_ns)
        return;
    udp_ring_flush_attached();
    srv_run_mutex.give_turn();
    held_since = rtimestamp::now().ns;
}

// The pause after a StartDialog text is a timer, not a sleep: the drain
// returns and its timer brings it back when the pause ends, so the SIP worker
// runs its other jobs and reads its sockets meanwhile instead of sleeping
// 5 ms per origination. The timer runs no earlier than its due time. Posters
// arm it no earlier than the pause's end, and a run that still comes early (a
// poster that read the end just before it moved) puts the timer back and
// takes nothing.
void anvil_soap()
{
    int64_t pause_end = srv_pause_end_ns.load();
    if (pause_end != 0 && rtimestamp::now().ns < pause_end) {
        arm_srv_drain(pause_end);
        return;
    }
    str text;
    int64_t held_since = rtimestamp::now().ns;
    bool ring = attach_drain_ring();
    while (take_first(srv_queue, srv_queue_mutex, srv_queue_count, text)) {
        if (srv_command_dispatcher(text)) {
            int64_t end = rtimestamp::now().ns + rtimestamp::from_ms(start_dialog_pause_ms).ns;
            srv_pause_end_ns.store(end);
            // Texts waiting now have no run of their own; one posted from
            // here on finds the new end and arms the timer itself when it
            // finds the queue empty.
            if (!srv_queue_empty())
                arm_srv_drain(end);
            break;
        }
        release_between_texts(held_since);
    }
    // The worker lets the lock go for the pause's rest once it has run the
    // jobs due (the leg's start among them) and waits.
    detach_drain_ring(ring);
    release_between_texts(held_since);
}

void srv_drain_pause_clear()
{
    srv_pause_end_ns.store(0);
}

void ctrl_queue_drain(void (*dispatch)(const str& text))
{
    str text;
    while (take_first(ctrl_queue, ctrl_queue_mutex, ctrl_queue_count, text, &ctrl_draining)) {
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
    if (ctrl_queue_length() > 0 && event_drain)
        ctrl_queue_timer.set(&http_thread_queue, rtimestamp(), callback(event_drain));
}

call_port_event_hooks call_port_event_entries()
{
    call_port_event_hooks port = {};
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
    return port;
}

black_list_adr_fn black_list_entry()
{
    return bus_black_list_adr;
}

audio_io_event_hooks audio_io_event_entries()
{
    return audio_io_event_hooks{event_file_written};
}
