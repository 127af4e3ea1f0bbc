// sip/publish.cpp -- publications (see the header).
#include "sip/publish.h"

#include "runtime/encoding.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/random.h"
#include "sip/transactions.h"

// A held request and its later completion meet in this map. hold_publish stores the PUBLISH, and
// complete_publish finds it by the same key, adds the credentials and either sends a refusal or
// goes on to accept_publish, which arms the timer and answers. The timer ends in remove_publisher.
std::map<str, publisher> publishers;

namespace {

const int etag_bytes = 8;

void expire_publisher(const str& key)
{
    remove_publisher(key);
}

} // namespace

void publisher::set_expiry(int seconds)
{
    // The callback carries the key, so key must be set before this call, as hold_publish does.
    expiry.set(&sip_thread_queue, rtimestamp::from_seconds(seconds), callback(expire_publisher, key));
}

str publisher_key(const sip_packet& request)
{
    const sip_uri& to = request.to.uri();
    return str::format("%s@%s", to.user(), to.host().to_lower());
}

str hold_publish(const sip_packet& request)
{
    expect_srv_run_mutex();
    str key = publisher_key(request);
    publisher& p = publishers[key];
    // An empty key marks an entry just created by the lookup, since a real key holds at least "@".
    // A repeated PUBLISH keeps its tag and timer and replaces only the request.
    if (p.key.empty()) {
        p.key = key;
        p.etag = to_hex(random_bytes(etag_bytes), false);
    }
    p.request = request;
    return key;
}

void complete_publish(const str& key, const str& username, const str& password)
{
    expect_srv_run_mutex();
    auto found = publishers.find(key);
    if (found == publishers.end()) {
        if (log_enabled(1, 4))
            log_message(1, 4, str::format("SendPassword for %s: no PUBLISH is held under this index", key),
                        str::null);
        return;
    }
    publisher& p = found->second;
    p.credentials.username = username;
    p.credentials.password = password;
    sip_packet refusal;
    // True means the request did not pass; the publisher stays in the map.
    if (check_host_credentials(p.request, p.credentials, refusal)) {
        if (refusal.code != 0)
            send_packet(refusal);
        return;
    }
    accept_publish(p, p.request);
}

void accept_publish(publisher& p, const sip_packet& request)
{
    // Without Expires a timer already running is left as it is.
    if (!request.expires.empty())
        p.set_expiry(request.expires.to_int());
    sip_packet ok(200, c_ok, request);
    ok.add_header(c_sip_etag, p.etag);
    int remaining = p.expiry.remaining_seconds();
    ok.expires = str(remaining < 0 ? 0 : remaining, 0);
    ok.socket.clear();
    send_packet(ok);
}

void remove_publisher(const str& key)
{
    expect_srv_run_mutex();
    auto found = publishers.find(key);
    if (found == publishers.end())
        return;
    if (log_enabled(1, 6))
        log_message(1, 6, str::format("Publication of %s removed", key), str::null);
    // References to this publisher are invalid from here on.
    publishers.erase(found);
}
