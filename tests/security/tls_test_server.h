// Test-only: a TLS server on 127.0.0.1 in the test process. Each accepted
// connection runs through a fresh tls session (server side, session cache
// on); received application data is answered with "echo:" + the data, then
// the connection closes. The first bytes the server wrote to each connection
// are kept for byte-exact checks, and so is the client certificate's name
// each session accepted (when the server asks for client certificates) and
// every refused client certificate its session handed out.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/mutex.h"
#include "security/tls.h"

namespace sec_test {

struct tls_test_server {
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread worker;
    std::vector<str> first_output;   // per connection, guarded by being read after stop()
    std::vector<str> client_domains; // per connection, likewise
    // A refused client certificate as the session handed it out, asked for
    // after every read as a connection's reader does.
    struct taken_certificate {
        int connection;
        str kind;
        str der;
    };
    std::vector<taken_certificate> rejected;   // likewise
    int connections = 0;
    bool request_client_certificate = false;

    explicit tls_test_server(bool ask_client_certificate = false) : request_client_certificate(ask_client_certificate)
    {
        mutexes_disabled = false;
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, (sockaddr*)&a, sizeof a);
        listen(listener, 8);
        socklen_t len = sizeof a;
        getsockname(listener, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] { serve(); });
    }
    ~tls_test_server() { stop(); }

    void stop()
    {
        if (stopping.exchange(true))
            return;
        shutdown(listener, SHUT_RDWR);
        close(listener);
        worker.join();
    }

    void serve()
    {
        while (!stopping) {
            int c = accept(listener, nullptr, nullptr);
            if (c < 0)
                return;
            serve_one(c);
            close(c);
        }
    }

    void serve_one(int c)
    {
        timeval tv{5, 0};
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        tls session;
        session.set_session_cache(true);
        session.set_request_client_certificate(request_client_certificate);
        str first;
        char buf[4096];
        for (;;) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            str data = session.receive(str(buf, (int)n));
            str kind;
            str der = session.take_rejected_certificate(kind);
            if (!der.empty())
                rejected.push_back({connections, kind, der});
            str reply = data.empty() ? str() : str("echo:") + data;
            str out = session.send(reply);
            if (first.empty())
                first = out;
            if (!out.empty())
                (void)!write(c, out.data(), out.length());
            if (session.closed() || !data.empty())
                break;
        }
        first_output.push_back(first);
        client_domains.push_back(session.client_certificate_domain());
        connections++;
    }
};

} // namespace sec_test
