// tests/registrar/loopback_sip_phone.h -- a SIP phone of our own on any
// loopback address (a UDP socket on a port the kernel picks, so that tests
// may use thousands of addresses without claiming ports): requests of users
// of the domain "localhost", their answers, and Digest answers computed with
// OpenSSL's MD5 as an independent oracle.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/sip/digest_test_util.h"

namespace loopback_sip {

// A phone on one loopback address and a port of the kernel's choice.
struct loopback_phone {
    int fd = -1;
    int port = 0;
    std::string address;

    explicit loopback_phone(const std::string& own_address) : address(own_address)
    {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        socklen_t length = sizeof a;
        if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || getsockname(fd, (sockaddr*)&a, &length) != 0) {
            close(fd);
            fd = -1;
            return;
        }
        port = ntohs(a.sin_port);
    }
    loopback_phone(const loopback_phone&) = delete;
    loopback_phone& operator=(const loopback_phone&) = delete;
    ~loopback_phone()
    {
        if (fd >= 0)
            close(fd);
    }

    void send(int to_port, const std::string& text) { udp_send_to(fd, to_port, text); }
    // The next datagram within ms, "" when none came.
    std::string receive_within(int ms)
    {
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, ms) != 1)
            return "";
        char buffer[65536];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, (size_t)n) : std::string();
    }
};

// One request of a user of localhost.
struct request {
    std::string method = "REGISTER";
    std::string user = "41";
    std::string to_user;        // empty: the user (a REGISTER's To)
    std::string call_id;
    int cseq = 1;
    std::string extra;          // header lines, each ending in CR LF
    std::string body;           // its type named in extra
};

inline std::string request_uri(const request& r)
{
    return r.method == "REGISTER" ? "sip:localhost" : "sip:" + (r.to_user.empty() ? r.user : r.to_user) + "@localhost";
}

inline std::string request_text(const loopback_phone& phone, const request& r)
{
    std::string own = phone.address + ":" + std::to_string(phone.port);
    std::string to = r.to_user.empty() ? r.user : r.to_user;
    std::string text = r.method + " " + request_uri(r) + " SIP/2.0\r\n"
                       "Via: SIP/2.0/UDP " + own + ";branch=z9hG4bK-" + r.call_id + "-" + std::to_string(r.cseq) +
                       ";rport\r\n"
                       "From: <sip:" + r.user + "@localhost>;tag=t-" + r.call_id + "\r\n"
                       "To: <sip:" + to + "@localhost>\r\n"
                       "Call-ID: " + r.call_id + "\r\n"
                       "CSeq: " + std::to_string(r.cseq) + " " + r.method + "\r\n"
                       "Max-Forwards: 70\r\n"
                       "Contact: <sip:" + r.user + "@" + own + ">\r\n";
    if (r.method == "REGISTER" || r.method == "SUBSCRIBE")
        text += "Expires: 60\r\n";
    if (r.method == "SUBSCRIBE")
        text += "Event: presence\r\nAccept: application/pidf+xml\r\n";
    return text + r.extra + "Content-Length: " + std::to_string(r.body.size()) + "\r\n\r\n" + r.body;
}

inline std::string status_of(const std::string& message)
{
    return message.substr(0, message.find("\r\n"));
}

inline std::string nonce_of(const std::string& challenge)
{
    std::smatch m;
    return std::regex_search(challenge, m, std::regex("nonce=\"([0-9a-fA-F]+)\"")) ? m[1].str() : "";
}

// The Authorization of the request's user for the nonce with the password.
inline std::string authorization(const request& r, const std::string& nonce, const std::string& password)
{
    std::string uri = request_uri(r);
    std::string response = oracle_digest(r.user, "localhost", password, r.method, uri, nonce);
    return "Authorization: Digest username=\"" + r.user + "\",realm=\"localhost\",nonce=\"" + nonce + "\",uri=\"" +
           uri + "\",response=\"" + response + "\",algorithm=MD5\r\n";
}

// Sends the request; the first answer to it other than 100 Trying within
// ms, "" when none came.
inline std::string exchange(loopback_phone& phone, int sip_port, const request& r, int ms = 4000)
{
    phone.send(sip_port, request_text(phone, r));
    std::string cseq = "CSeq: " + std::to_string(r.cseq) + " " + r.method;
    for (int i = 0; i < 20; i++) {
        std::string answer = phone.receive_within(ms);
        if (answer.empty())
            return "";
        if (answer.find(cseq) != std::string::npos && status_of(answer) != "SIP/2.0 100 Trying")
            return answer;
    }
    return "";
}

// The request, its challenge and the request again with the answer made
// with the password (CSeq one higher); the last answer.
inline std::string with_digest(loopback_phone& phone, int sip_port, request r, const std::string& password)
{
    std::string challenge = exchange(phone, sip_port, r);
    std::string nonce = nonce_of(challenge);
    if (nonce.empty())
        return challenge;
    r.cseq++;
    r.extra += authorization(r, nonce, password);
    return exchange(phone, sip_port, r);
}

}  // namespace loopback_sip
