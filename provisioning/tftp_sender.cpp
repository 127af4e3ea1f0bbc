// provisioning/tftp_sender.cpp -- the sender threads of the TFTP server (see
// the header).
#include "provisioning/tftp_sender.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const int sender_count = 8;

struct pending_send {
    std::shared_ptr<tftp_send_socket> handle;
    sockaddr_storage to;
    socklen_t to_length;
    std::string packet;     // a plain copy: the runtime's str is not shared across threads
};

struct sender {
    std::mutex lock;
    std::condition_variable work;
    std::vector<pending_send> queue;
    bool waiting = false;   // the thread sleeps until it is notified
    bool started = false;
};

// Never destroyed: the threads wait on them while the process exits.
sender* senders()
{
    static sender* all = new sender[sender_count];
    return all;
}

void run_sender(sender* s)
{
    std::vector<pending_send> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(s->lock);
            while (s->queue.empty()) {
                s->waiting = true;
                s->work.wait(hold);
            }
            s->waiting = false;
            batch.swap(s->queue);
        }
        for (const pending_send& p : batch)
            sendto(p.handle->fd, p.packet.data(), p.packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                   (const sockaddr*)&p.to, p.to_length);
        // The last reference to a finished transfer's descriptor may go here.
        batch.clear();
    }
}

}  // namespace

tftp_send_socket::~tftp_send_socket()
{
    if (fd >= 0)
        close(fd);
}

std::shared_ptr<tftp_send_socket> tftp_send_handle_of(const UDP& socket)
{
    int fd = socket.is_open() ? fcntl(socket.fd(), F_DUPFD_CLOEXEC, 0) : -1;
    if (fd < 0)
        return nullptr;
    auto handle = std::make_shared<tftp_send_socket>();
    handle->fd = fd;
    return handle;
}

void tftp_send_later(const std::shared_ptr<tftp_send_socket>& handle, int lane, const ip_adr& destination,
                     const str& packet)
{
    pending_send p;
    p.handle = handle;
    p.to_length = sockaddr_from_ip_adr(destination, p.to);
    p.packet.assign(packet.data(), (size_t)packet.length());
    sender* s = &senders()[(lane < 0 ? -lane : lane) % sender_count];
    bool wake;
    {
        std::lock_guard<std::mutex> hold(s->lock);
        if (!s->started) {
            s->started = true;
            std::thread(run_sender, s).detach();
        }
        s->queue.push_back(std::move(p));
        wake = s->waiting;
        s->waiting = false;
    }
    if (wake)
        s->work.notify_one();
}
