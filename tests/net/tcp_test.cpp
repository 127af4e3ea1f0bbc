// TCP connections and listeners on the loopback: connect, accept, queued output
// to a slow reader and its bound for a peer that stops reading, failures, the access list at accept, and framed reading.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>

#include <cstdio>
#include <string>

#include "net/access_list.h"
#include "net/stream_framing.h"
#include "net/tcp.h"
#include "tests/net/net_test_util.h"

namespace {

// Runs TCP and tcp_listener over real kernel sockets on the loopback, with both ends usually in
// one thread. A typical case opens a listener on port 0, asks the kernel for the port it got,
// connects a client there, and polls the listening descriptor before it accepts. Output goes
// through send or append_output; what the kernel has not taken stays in conn->pending_output, and
// read_all collects what reached the other end. Some cases look straight into conn and record for
// reference counts, queue lengths and the backlog, or into log_capture for log lines.
int bound_port(int fd)
{
    sockaddr_storage sa;
    socklen_t length = sizeof(sa);
    ip_adr own;
    if (getsockname(fd, (sockaddr*)&sa, &length) != 0 || !ip_adr_from_sockaddr(sa, length, own))
        return 0;
    return own.port;
}

// A generous bound: it only keeps a broken test from hanging, and a python3
// peer can take seconds to start on a loaded machine.
bool wait_for(int fd, short events)
{
    pollfd p = {fd, events, 0};
    // A hangup or error also makes poll return 1, so true means only that the descriptor has
    // something to report. A descriptor of -1 is ignored by poll and would use up the whole
    // minute, which is why callers check it first.
    return poll(&p, 1, 60000) == 1;
}

// A listener on the loopback at a port the kernel picks.
int open_listener(tcp_listener& l, const str& loopback)
{
    if (!TCP::listen(l, 0, loopback))
        return 0;
    return bound_port(TCP::fd(l));
}

// A connected pair on the IPv4 loopback: client connected without blocking,
// server accepted from l; false when either side failed.
bool connect_pair(tcp_listener& l, TCP& client, TCP& server)
{
    int port = open_listener(l, v4_loopback);
    if (port == 0)
        return false;
    // The kernel finishes the handshake for a listening socket before accept is called, so one
    // thread can play both ends without a deadlock.
    client.connect(ip_adr(v4_loopback, port), true);
    if (!wait_for(TCP::fd(l), POLLIN))
        return false;
    server.accept(l);
    return server.descriptor() >= 0 && wait_for(client.descriptor(), POLLOUT);
}

// Reads until the wanted count or end of stream.
std::string read_all(TCP& t, size_t wanted)
{
    // The result may be longer than wanted, since each part is appended whole, and shorter when
    // the stream ends or the wait times out. An empty receive counts as the end.
    std::string got;
    while (got.size() < wanted && wait_for(t.descriptor(), POLLIN)) {
        str part = t.receive();
        if (part.empty())
            break;
        got += text_of(part);
    }
    return got;
}

// Has to return void because the ASSERT macros leave the function they stand in with a plain
// return.
void connect_and_talk(const str& loopback)
{
    tcp_listener l;
    int port = open_listener(l, loopback);
    ASSERT_GT(port, 0);
    TCP client(ip_adr(loopback, port));
    ASSERT_GE(client.descriptor(), 0);
    ASSERT_TRUE(wait_for(TCP::fd(l), POLLIN));
    TCP server;
    server.accept(l);
    ASSERT_GE(server.descriptor(), 0);
    EXPECT_EQ(server.get_peer().adr, loopback);
    EXPECT_EQ(server.get_local(), ip_adr(loopback, port));
    EXPECT_EQ(client.get_peer(), ip_adr(loopback, port));
    // The kernel picks the client's port, so it is taken from the server's view of its peer and
    // compared with what the client reports about itself.
    EXPECT_EQ(client.get_local(), ip_adr(loopback, server.get_peer().port));
    ASSERT_TRUE(wait_for(client.descriptor(), POLLOUT));
    EXPECT_TRUE(client.send(str("REGISTER")));
    EXPECT_EQ(read_all(server, 8), "REGISTER");
    EXPECT_TRUE(server.send(str("200 OK")));
    EXPECT_EQ(read_all(client, 6), "200 OK");
    EXPECT_FALSE(server.has_pending_output());
}

TEST(tcp, connect_accept_and_exchange_on_ipv4)
{
    connect_and_talk(v4_loopback);
}

TEST(tcp, connect_accept_and_exchange_on_ipv6)
{
    connect_and_talk(v6_loopback);
}

// The reader (python3) takes small bites with pauses and checks that the bytes
// arrive complete and in order; we send far more than one 64 KB write.
TEST(tcp, pending_output_reaches_a_slow_reader_in_order)
{
    tcp_listener l;
    int port = open_listener(l, v4_loopback);
    ASSERT_GT(port, 0);
    const int total = 1 << 20;
    // The small receive buffer is set before connect so that it already limits the window offered
    // in the handshake. The script prints its verdict only after the end of the stream.
    std::string script =
        "import socket,sys,time\n"
        "s=socket.socket();s.setsockopt(socket.SOL_SOCKET,socket.SO_RCVBUF,4096)\n"
        "s.connect(('127.0.0.1'," + std::to_string(port) + "))\n"
        "got=bytearray()\n"
        "while True:\n"
        "  b=s.recv(8192)\n"
        "  if not b: break\n"
        "  got+=b\n"
        "  if len(got)%65536<8192: time.sleep(0.01)\n"
        "ok=len(got)==" + std::to_string(total) + " and all(got[i]==(i*7)%251 for i in range(len(got)))\n"
        "print('ok' if ok else 'bad %d'%len(got))\n";
    // The shell gets the script inside double quotes, so the script itself may use only single
    // quotes.
    std::string command = "python3 -c \"" + script + "\"";
    FILE* reader = popen(command.c_str(), "r");
    ASSERT_NE(reader, nullptr);
    ASSERT_TRUE(wait_for(TCP::fd(l), POLLIN));
    TCP server;
    server.accept(l);
    ASSERT_GE(server.descriptor(), 0);

    str data(nullptr, total);
    char* p = data.buffer();
    // The pattern repeats every 251 bytes, which does not divide the write size: 65536 % 251 is
    // 25, so a lost or swapped 64 KB block shifts the pattern and the reader notices.
    for (int i = 0; i < total; i++)
        p[i] = (char)((i * 7) % 251);
    ASSERT_TRUE(server.send(data));
    EXPECT_TRUE(server.has_pending_output());
    // One send writes at most 65536 bytes, so at least 1048576 - 65536 = 983040 are still queued.
    EXPECT_GE(server.conn->pending_output.length(), total - 65536);
    int rounds = 0;
    // Fifteen full writes would empty the queue, but a slow reader makes the kernel take less at a
    // time. The round limit only stops a queue that no longer shrinks.
    while (server.has_pending_output() && rounds++ < 100000) {
        ASSERT_TRUE(wait_for(server.descriptor(), POLLOUT));
        ASSERT_TRUE(server.send(str()));
    }
    EXPECT_FALSE(server.has_pending_output());
    server = TCP();     // closes: the reader sees the end of the stream
    char line[64] = {0};
    ASSERT_NE(fgets(line, sizeof(line), reader), nullptr);
    EXPECT_EQ(std::string(line), "ok\n");
    EXPECT_EQ(pclose(reader), 0);
}

TEST(tcp, first_send_writes_at_most_64k)
{
    tcp_listener l;
    TCP client, server;
    ASSERT_TRUE(connect_pair(l, client, server));
    ASSERT_TRUE(client.send(str('x', 100000)));
    EXPECT_TRUE(client.has_pending_output());
    EXPECT_GE(client.conn->pending_output.length(), 100000 - 65536);
    // What arrived and what is still queued must add up to the 100000 bytes handed in, so nothing
    // is lost or written twice.
    EXPECT_EQ(read_all(server, 65536).size(), 100000u - client.conn->pending_output.length());
    int before = client.conn->pending_output.length();
    ASSERT_TRUE(client.send(str()));        // empty data writes the next part
    EXPECT_LT(client.conn->pending_output.length(), before);
}

TEST(tcp, append_output_queues_without_writing)
{
    tcp_listener l;
    TCP client, server;
    ASSERT_TRUE(connect_pair(l, client, server));
    server.append_output(str("queued "));
    EXPECT_TRUE(server.has_pending_output());
    // The 7 queued bytes must leave ahead of these 9; the reader waits for all 16 and sees their
    // order.
    ASSERT_TRUE(server.send(str("then sent")));
    EXPECT_EQ(read_all(client, 16), "queued then sent");
}

// The peer never reads: each send adds 64 KB that the kernel no longer takes.
TEST(tcp, output_to_a_peer_that_stops_reading_is_bounded)
{
    log_capture log;
    tcp_listener l;
    TCP client, server;
    ASSERT_TRUE(connect_pair(l, client, server));
    const str chunk('x', 65536);
    int sends = 0;
    bool refused = false;
    while (sends < 400 && !refused) {
        refused = !server.send(chunk);
        sends++;
        // The queue may pass the bound by at most one chunk, because growth is refused only once
        // the bound has been reached.
        ASSERT_LE(server.conn->pending_output.length(), tcp_max_pending_output + chunk.length());
    }
    ASSERT_TRUE(refused) << "26 MB were queued for a peer that reads nothing";
    EXPECT_FALSE(server.has_pending_output());
    // Only the start and the end of the log line are compared: the byte count between them depends
    // on how much the kernel's buffers took.
    std::string prefix = "TCP: " + text_of(ip_port_to_string(server.get_peer())) + " takes no output, ";
    int logged = 0;
    for (const std::string& line : log.lines())
        if (line.rfind(prefix, 0) == 0 && line.find(" bytes queued: closing the connection") != std::string::npos)
            logged++;
    EXPECT_EQ(logged, 1);
    // The connection is shut down: the peer reads what left, then the end.
    size_t sent = (size_t)sends * (size_t)chunk.length();
    EXPECT_LT(read_all(client, sent).size(), sent);
    EXPECT_TRUE(client.receive().empty());
}

// The bound refuses growth, not size: one large message finds an empty queue.
TEST(tcp, one_large_message_passes_the_output_bound)
{
    log_capture log;
    tcp_listener l;
    TCP client, server;
    ASSERT_TRUE(connect_pair(l, client, server));
    // At most 65536 bytes leave with the first write, so at least 934464 more than the bound stay
    // queued and the send still succeeds.
    ASSERT_TRUE(server.send(str('x', tcp_max_pending_output + 1000000)));
    EXPECT_GT(server.conn->pending_output.length(), tcp_max_pending_output);
    // Now the queue is over the bound, so even four bytes are refused. append_output returns no
    // result here; the refusal shows in the emptied queue and in the failing send after it.
    server.append_output(str("more"));
    EXPECT_FALSE(server.has_pending_output());
    EXPECT_FALSE(server.send(str("more")));
}

TEST(tcp, null_and_failed_handles)
{
    log_capture log;
    TCP none;
    // Without a connection even an empty send fails, although on a live one it merely writes the
    // next queued part.
    EXPECT_FALSE(none.send(str()));
    EXPECT_TRUE(log.has("Could not send via TCP: 0 bytes"));
    EXPECT_FALSE(none.send(str("x")));
    EXPECT_EQ(none.descriptor(), -1);
    EXPECT_FALSE(none.has_pending_output());
    EXPECT_EQ(none.get_peer(), ip_adr());
    EXPECT_EQ(none.get_local(), ip_adr());
    EXPECT_TRUE(none.receive().empty());
    none.append_output(str("x"));
    EXPECT_EQ(none.conn, nullptr);
    EXPECT_TRUE(log.has("Could not append PDU because no connection reference available"));

    // A refused blocking connect leaves a record with fd -1.
    tcp_listener l;
    int port = open_listener(l, v4_loopback);
    // Dropping the only handle closes the socket, which leaves a port number that was just valid
    // and now refuses connections.
    l = tcp_listener();                     // the port is closed again
    TCP failed;
    failed.connect(ip_adr(v4_loopback, port), false);
    ASSERT_NE(failed.conn, nullptr);
    EXPECT_EQ(failed.descriptor(), -1);
    EXPECT_TRUE(log.has("Could not connect to 127.0.0.1:" + std::to_string(port)));
    // Unlike the null handle above, this one has a record to append to; the failed send must still
    // leave no output reported as pending.
    failed.append_output(str("pending"));
    EXPECT_FALSE(failed.send(str("x")));
    EXPECT_FALSE(failed.has_pending_output());
}

TEST(tcp, handles_share_the_connection)
{
    tcp_listener l;
    int port = open_listener(l, v4_loopback);
    int fd;
    {
        TCP a(ip_adr(v4_loopback, port));
        fd = a.descriptor();
        TCP b(a);
        TCP c;
        c = b;
        // The copy constructor and the assignment each add a reference to the one record, and the
        // descriptor closes only when the last of the three handles goes.
        EXPECT_EQ(a.conn->refs, 3);
        EXPECT_EQ(c.descriptor(), fd);
    }
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

TEST(tcp, accepted_connection_keeps_its_listener_alive)
{
    // A plain pointer that holds no reference. Reading it after the inner block is valid only
    // because the accepted connection keeps the record alive.
    tcp_listener_record* record;
    TCP server;
    TCP client;
    {
        tcp_listener l;
        int port = open_listener(l, v4_loopback);
        record = l.record;
        client.connect(ip_adr(v4_loopback, port), true);
        ASSERT_TRUE(wait_for(TCP::fd(l), POLLIN));
        server.accept(l);
        EXPECT_EQ(record->refs, 2);
    }
    EXPECT_EQ(server.conn->listener, record);
    EXPECT_EQ(record->refs, 1);
    EXPECT_TRUE(server.send(str("ok")));
    EXPECT_EQ(read_all(client, 2), "ok");
}

TEST(tcp, backlog_is_clamped_and_only_changed_when_different)
{
    tcp_listener l;
    ASSERT_GT(open_listener(l, v4_loopback), 0);
    EXPECT_EQ(l.record->backlog, 10);
    // Values are clamped to 0 through 128: 500 becomes 128 and -3 becomes 0. A listener that was
    // never opened keeps 0 whatever is set.
    l.set_backlog(500);
    EXPECT_EQ(l.record->backlog, 128);
    l.set_backlog(-3);
    EXPECT_EQ(l.record->backlog, 0);
    tcp_listener unopened;
    unopened.set_backlog(20);
    EXPECT_EQ(unopened.record->backlog, 0);
    EXPECT_EQ(tcp_listener().get_port(), 0);
}

// Reopening a listener (a changed port) must leave the new socket listening.
TEST(tcp, reopened_listener_accepts)
{
    tcp_listener l;
    ASSERT_GT(open_listener(l, v4_loopback), 0);
    int port = open_listener(l, v4_loopback);
    ASSERT_GT(port, 0);
    TCP client(ip_adr(v4_loopback, port));
    ASSERT_TRUE(wait_for(TCP::fd(l), POLLIN));
    TCP server;
    server.accept(l);
    EXPECT_GE(server.descriptor(), 0);
}

TEST(tcp, listen_records_port_and_address_and_fails_on_a_taken_port)
{
    log_capture log;
    tcp_listener a, b;
    ASSERT_TRUE(TCP::listen(a, 0, v6_loopback));
    EXPECT_TRUE(log.has("TCP: Opening socket on [::1]:0"));
    int port = bound_port(TCP::fd(a));
    // get_port gives the port that was asked for, here 0, and not the one the kernel chose; that
    // one has to come from the descriptor.
    EXPECT_EQ(a.get_port(), 0);
    EXPECT_EQ(a.get_address(), v6_loopback);
    EXPECT_FALSE(TCP::listen(b, port, v6_loopback));
    EXPECT_TRUE(log.has("Could not bind socket to port " + std::to_string(port) + " on IP [::1]"));
    EXPECT_EQ(TCP::fd(b), -1);
}

TEST(tcp, black_listed_peer_is_refused_at_accept)
{
    log_capture log;
    tcp_listener l;
    int port = open_listener(l, v4_loopback);
    access_list_set(v4_loopback, 32, 0);
    TCP client(ip_adr(v4_loopback, port));
    ASSERT_TRUE(wait_for(TCP::fd(l), POLLIN));
    TCP server;
    server.accept(l);
    // The refused handle has no descriptor but still names the peer, so a caller can tell who was
    // turned away.
    EXPECT_EQ(server.descriptor(), -1);
    EXPECT_EQ(server.get_peer().adr, v4_loopback);
    EXPECT_TRUE(log.has("Rejecting blacklisted IP address 127.0.0.1"));
    ASSERT_TRUE(wait_for(client.descriptor(), POLLIN));
    EXPECT_TRUE(client.receive().empty());      // closed by us

    // The list is shared by the whole process, so the entry has to go before another loopback
    // connection can be accepted, here or in a later test.
    access_list_remove(v4_loopback, 32);
    TCP again(ip_adr(v4_loopback, port));
    ASSERT_TRUE(wait_for(TCP::fd(l), POLLIN));
    server.accept(l);
    EXPECT_GE(server.descriptor(), 0);
}

TEST(tcp, linger_and_tos)
{
    tcp_listener l;
    TCP client, server;
    ASSERT_TRUE(connect_pair(l, client, server));
    client.set_linger();
    // Starts with values opposite to the expected ones, so the checks pass only if getsockopt
    // filled them in. Linger on with zero seconds makes close drop unsent data and reset the
    // connection.
    linger value = {0, 5};
    socklen_t length = sizeof(value);
    ASSERT_EQ(getsockopt(client.descriptor(), SOL_SOCKET, SO_LINGER, &value, &length), 0);
    EXPECT_EQ(value.l_onoff, 1);
    EXPECT_EQ(value.l_linger, 0);
    client.set_tos(str("cs3"));
    int tos = 0;
    length = sizeof(tos);
    ASSERT_EQ(getsockopt(client.descriptor(), IPPROTO_IP, IP_TOS, &tos, &length), 0);
    // Class selector 3 is DSCP 24, which sits above the two ECN bits of the TOS byte: 24 << 2 =
    // 96.
    EXPECT_EQ(tos, 96);
}

// A connection's reader framing its input drops the stream on a length that
// would misframe it; the peer sees the connection end.
TEST(tcp, bad_content_length_closes_the_stream)
{
    tcp_listener l;
    TCP client, server;
    ASSERT_TRUE(connect_pair(l, client, server));
    std::string good = "OPTIONS sip:a SIP/2.0\r\nContent-Length: 2\r\n\r\nok";
    std::string bad = "OPTIONS sip:a SIP/2.0\r\nContent-Length: -20\r\n\r\n";
    ASSERT_TRUE(client.send(str((good + bad + good).c_str())));

    message_framer framer(65536, true);
    int messages = 0, result = frame_incomplete;
    while (result != frame_bad && wait_for(server.descriptor(), POLLIN)) {
        str bytes = server.receive();
        if (bytes.empty())
            break;
        message_framer_push(framer, bytes);
        str m;
        // One read may hold several messages or part of one, so the framer is emptied after each
        // push. An incomplete result goes back for more bytes; a bad one ends both loops before
        // the second good message is counted.
        while ((result = message_framer_next(framer, m)) == frame_complete)
            messages++;
    }
    EXPECT_EQ(result, frame_bad);
    EXPECT_EQ(messages, 1);
    server = TCP();
    ASSERT_TRUE(wait_for(client.descriptor(), POLLIN));
    EXPECT_TRUE(client.receive().empty());
}

} // namespace
