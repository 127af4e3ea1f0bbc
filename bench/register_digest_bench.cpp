// A phone registering with Digest against the running daemon: each round is a
// REGISTER, its 401 challenge, the REGISTER with the answer and its 200, over
// UDP on the loopback. Counted: rounds per second and the daemon's own CPU
// per round (from /proc), the share of the 0.25 ms budget per REGISTER that
// the SIP stack takes before the registration store does its part.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_daemon.h"
#include "security/digest_response.h"
#include "tests/common/registration_answers.h"

namespace {

const char* const realm = "pbx.test";
const char* const user = "alice";
const char* const password = "alice-secret";

// In the forked daemon before it starts: the one account it knows.
void add_account()
{
    digest_credentials c;
    c.realm = str(realm);
    c.username = str(user);
    c.password = str(password);
    registration_answers_add(c);
}

// A phone's REGISTER: its own socket and Call-ID, as many phones refreshing
// their registrations look.
std::string register_text(int own_port, int phone, int cseq, const std::string& authorization)
{
    std::string port = std::to_string(own_port);
    std::string text = "REGISTER sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + port +
                       ";branch=z9hG4bK-bench" + std::to_string(cseq) + "\r\nFrom: <sip:alice@pbx.test>;tag=bench\r\n"
                       "To: <sip:alice@pbx.test>\r\nCall-ID: bench-register-" + std::to_string(phone) + "\r\nCSeq: " + std::to_string(cseq) +
                       " REGISTER\r\nMax-Forwards: 70\r\nContact: <sip:alice@127.0.0.1:" + port +
                       ">\r\nExpires: 3600\r\n";
    if (!authorization.empty())
        text += "Authorization: " + authorization + "\r\n";
    return text + "Content-Length: 0\r\n\r\n";
}

std::string nonce_of(const std::string& answer)
{
    size_t at = answer.find("nonce=\"");
    if (at == std::string::npos)
        return "";
    at += 7;
    return answer.substr(at, answer.find('"', at) - at);
}

void BM_register_with_digest_through_the_daemon(benchmark::State& state)
{
    bench_daemon d = bench_daemon_dir();
    bench_daemon_start(d, add_account);
    if (!bench_daemon_wait(d)) {
        state.SkipWithError("the daemon did not open its listeners");
        bench_daemon_stop(d);
        return;
    }
    // Many phones, each refreshing in turn from its own address. Every
    // transaction keeps its record for 32 s, so a few phones refreshing many
    // times a second would measure the scan of their own records instead.
    const int phones = 500;
    std::vector<int> fds(phones), ports(phones);
    for (int i = 0; i < phones; i++)
        fds[i] = loopback_udp_socket(ports[i]);
    int cseq = 1;
    int round = 0;
    int failures = 0;
    double cpu_before = bench_cpu_seconds(d.pid);
    for (auto _ : state) {
        int phone = round++ % phones;
        int fd = fds[phone], own_port = ports[phone];
        udp_send_to(fd, d.sip, register_text(own_port, phone, cseq++, ""));
        std::string challenge = udp_receive(fd, 2000);
        std::string nonce = nonce_of(challenge);
        str response = compute_digest_response(str(nonce.c_str()), str(user), str(realm), str(password),
                                                str("REGISTER"), str("sip:pbx.test"), str(), str(), str());
        std::string authorization = std::string("Digest username=\"") + user + "\",realm=\"" + realm +
                                    "\",nonce=\"" + nonce + "\",uri=\"sip:pbx.test\",response=\"" +
                                    std::string(response.data(), (size_t)response.length()) + "\"";
        udp_send_to(fd, d.sip, register_text(own_port, phone, cseq++, authorization));
        std::string ok = udp_receive(fd, 2000);
        if (ok.rfind("SIP/2.0 200", 0) != 0)
            failures++;
    }
    double cpu = bench_cpu_seconds(d.pid) - cpu_before;
    for (int fd : fds)
        close(fd);
    bench_daemon_stop(d);
    state.SetItemsProcessed(state.iterations());
    state.counters["daemon_cpu_us_per_round"] = cpu * 1e6 / (double)state.iterations();
    state.counters["failures"] = failures;
}
BENCHMARK(BM_register_with_digest_through_the_daemon)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
