// provisioning/tftp_workers.cpp -- the TFTP worker threads (see the header).
#include "provisioning/tftp_workers.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <vector>

#include "net/access_list.h"
#include "runtime/log.h"

namespace {

const int worker_log = 10;
const int worker_count = 8;
const int events_per_wait = 64;

struct worker {
    std::mutex lock;
    std::vector<tftp_transfer*> inbox;  // handed on, not begun yet
    int epoll_fd = -1;
    int wake_fd = -1;                   // an eventfd; its epoll entry carries no transfer
    bool running = false;
};

// One datagram of the transfer's socket. Only one: in lock-step there is
// rarely a second, and the level-triggered set reports the socket again if
// there is, so no read is spent finding it empty.
void serve_socket(tftp_transfer& t, const rtimestamp& now)
{
    char buffer[65536];
    sockaddr_storage from;
    socklen_t length = sizeof from;
    ssize_t n = recvfrom(t.socket.fd(), buffer, sizeof buffer, MSG_DONTWAIT, (sockaddr*)&from, &length);
    int error = errno;
    // A read that finds none is no error to log here (a stray wake-up).
    if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR))
        return;
    str data;
    ip_adr sender;
    t.socket.take_received(n, error, from, length, buffer, sizeof buffer, data, sender);
    if (!data.empty() && access_list_allows(sender.adr))
        tftp_transfer_on_packet(t, data, sender, now);
}

struct worker_state {
    std::vector<std::unique_ptr<tftp_transfer>> transfers;
    rtimestamp next_check;              // no deadline of the transfers is earlier
    bool some_finished = false;
};

void take_inbox(worker* w, worker_state& s, const rtimestamp& now)
{
    uint64_t count;
    if (read(w->wake_fd, &count, sizeof count) < 0 && errno != EAGAIN)
        log_at(worker_log, 3, "TFTP: worker wake-up read failed: %d", errno);
    std::vector<tftp_transfer*> taken;
    {
        std::lock_guard<std::mutex> hold(w->lock);
        taken.swap(w->inbox);
    }
    for (tftp_transfer* raw : taken) {
        std::unique_ptr<tftp_transfer> t(raw);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.ptr = t.get();
        if (epoll_ctl(w->epoll_fd, EPOLL_CTL_ADD, t->socket.fd(), &e) != 0) {
            log_at(worker_log, 3, "TFTP: Could not serve the transfer port %d", t->port);
            continue;
        }
        tftp_transfer_begin(*t, now);
        rtimestamp due = tftp_transfer_deadline(*t);
        if (s.transfers.empty() || due < s.next_check)
            s.next_check = due;
        s.some_finished |= t->finished;
        s.transfers.push_back(std::move(t));
    }
}

// Retransmissions and idle limits that are due, and the next time one is.
void check_deadlines(worker_state& s, const rtimestamp& now)
{
    rtimestamp next;
    for (auto& t : s.transfers) {
        tftp_transfer_on_time(*t, now);
        if (t->finished) {
            s.some_finished = true;
            continue;
        }
        rtimestamp due = tftp_transfer_deadline(*t);
        if (next.is_zero() || due < next)
            next = due;
    }
    s.next_check = next;
}

void drop_finished(worker* w, worker_state& s)
{
    if (!s.some_finished)
        return;
    s.some_finished = false;
    for (auto& t : s.transfers)
        if (t->finished)
            epoll_ctl(w->epoll_fd, EPOLL_CTL_DEL, t->socket.fd(), nullptr);
    s.transfers.erase(std::remove_if(s.transfers.begin(), s.transfers.end(),
                                     [](const std::unique_ptr<tftp_transfer>& t) { return t->finished; }),
                      s.transfers.end());
}

int wait_ms(const worker_state& s)
{
    if (s.transfers.empty())
        return -1;
    int64_t ns = s.next_check.ns - rtimestamp::now().ns;
    if (ns <= 0)
        return 0;
    return (int)((ns + 999999) / 1000000);
}

void run_worker(worker* w)
{
    worker_state s;
    epoll_event events[events_per_wait];
    for (;;) {
        int n = epoll_wait(w->epoll_fd, events, events_per_wait, wait_ms(s));
        rtimestamp now = rtimestamp::now();
        for (int i = 0; i < n; i++) {
            if (events[i].data.ptr == nullptr) {
                take_inbox(w, s, now);
                continue;
            }
            auto* t = (tftp_transfer*)events[i].data.ptr;
            if (t->finished)
                continue;
            serve_socket(*t, now);
            s.some_finished |= t->finished;
        }
        if (!s.transfers.empty() && !(now < s.next_check))
            check_deadlines(s, now);
        drop_finished(w, s);
    }
}

// Never destroyed: the workers run until the process exits.
worker* workers()
{
    static worker* all = [] {
        auto* w = new worker[worker_count];
        for (int i = 0; i < worker_count; i++) {
            w[i].epoll_fd = epoll_create1(EPOLL_CLOEXEC);
            w[i].wake_fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.ptr = nullptr;
            if (w[i].epoll_fd < 0 || w[i].wake_fd < 0 ||
                epoll_ctl(w[i].epoll_fd, EPOLL_CTL_ADD, w[i].wake_fd, &e) != 0) {
                log_at(worker_log, 2, "TFTP: Could not start worker %d: error %d", i, errno);
                continue;
            }
            w[i].running = true;
            std::thread(run_worker, &w[i]).detach();
        }
        return w;
    }();
    return all;
}

}  // namespace

void tftp_hand_to_worker(std::unique_ptr<tftp_transfer> t)
{
    static unsigned next = 0;
    worker* all = workers();
    worker* w = nullptr;
    for (int i = 0; i < worker_count && !w; i++, next++)
        if (all[next % worker_count].running)
            w = &all[next % worker_count];
    if (!w)
        return;     // no worker could start (logged then): the transfer ends here
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->inbox.push_back(t.release());
    }
    uint64_t one = 1;
    if (write(w->wake_fd, &one, sizeof one) < 0)
        log_at(worker_log, 3, "TFTP: worker wake-up failed: %d", errno);
}
