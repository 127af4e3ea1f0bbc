// net/udp.h -- UDP, the one datagram socket type: SIP, DNS, STUN, RTP, RTCP,
// T.38, music on hold, paging, SNTP, SNMP, TFTP and remote syslog use it.
// Owns:    each udp_state (descriptor, destination, bind facts), shared by the
//          UDP handles that copy each other.
// Lock:    none, and a plain reference count: a socket belongs to one thread
//          (SIP, RTP or main); other threads send only under that half's big lock.
// Runs on: the owning thread. Nothing here waits: the poll loops do.
#pragma once

#include <sys/socket.h>

#include <cstdint>

#include "net/ip_adr.h"
#include "runtime/str.h"

struct udp_state {
    int fd;                 // -1 when closed
    ip_adr destination;     // where send goes; survives reopening and closing
    int refs;               // handles sharing this state
    int local_port;         // bound port; 0 until known
    str local_address;      // the bind address given to open; 16 bytes: IPv6
    sockaddr_storage to;    // destination as the kernel takes it, made once by set
    socklen_t to_length;    // 0 while no destination is set
};

class UDP {
public:
    udp_state* state;       // null only after the destructor ran

    UDP();
    UDP(const UDP& other);
    UDP& operator=(const UDP& other);
    ~UDP();

    // A new non-blocking socket bound to port and address (16 bytes: IPv6, the
    // IPv6 wildcard then being IPv6-only; else IPv4, wildcard for anything but
    // 4 bytes). An old descriptor is closed first, unless the port is illegal.
    bool open(int port, const str& bind_address, bool report);
    void close();
    int get_port();
    bool set(const ip_adr& destination);
    // One whole datagram to the destination; false for empty data, port 0, or a
    // datagram the kernel did not take whole. Never logs.
    bool send(const str& data);
    bool send_str(const str& data, int count);
    // The same for bytes that are no str (a packet built on the stack).
    bool send_bytes(const void* data, int length);
    // One datagram with its sender; empty data when there is none (or on error).
    void receive(str& out_data, ip_adr& out_sender);
    void receive_from(str& out_data, ip_adr& out_sender, char* buffer, int size);
    // What receive_from makes of one read's outcome: n bytes at buffer (or
    // -1 and the read's error) from the sender in sa, length as the kernel
    // gave it; a sender of another size than the socket's family is logged
    // and cleared, and an error is logged with the sender the error queue
    // names. For reads of several datagrams at once.
    void take_received(ssize_t n, int error, const sockaddr_storage& sa, socklen_t length, char* buffer, int size,
                       str& out_data, ip_adr& out_sender);
    void join_multicast(const str& group);
    void set_tos(const str& dscp);
    int fd() const { return state->fd; }
    bool is_open() const;

private:
    void release();
};

bool is_valid_fd(int fd);
// The RTP loop's ring has a receive standing on the socket (armed, or taken
// off by a close or a foreign cancel that its thread has not seen yet).
bool udp_receive_standing(const UDP& socket);
// FIONBIO on; false when the kernel refuses.
bool set_non_blocking(int fd);
// The socket address to bind a socket of a's family to: the IPv6 wildcard is
// made IPv6-only first (so the IPv4 wildcard can be bound beside it); an IPv4
// bind address that is not 4 bytes, or is 255.255.255.255, gives 0.0.0.0.
socklen_t sockaddr_for_bind(int fd, const ip_adr& a, sockaddr_storage& out);
// TOS byte of a DSCP class name (cs0..cs7, af11..af43, ef) or of a plain number
// (taken as the TOS byte itself), clamped to 0..224; 0 for anything else.
int dscp_to_tos(const str& dscp);
// Marks a socket's packets with the TOS byte: IP_TOS, and on an IPv6 socket
// also its traffic class (IP_TOS alone marks only IPv4-mapped traffic there).
// False when a setsockopt failed.
bool set_socket_tos(int fd, int tos);

// Kernel receive time of the last datagram read from the socket, in 8 kHz units
// of the wall clock (seconds * 8000 + microseconds / 125, low 32 bits); 0 when
// the kernel cannot tell.
uint32_t get_socket_receive_time(const UDP& socket);
