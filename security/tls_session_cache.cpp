// security/tls_session_cache.cpp -- the server's cache of recent TLS sessions
// (master secret and suite by session id) for abbreviated handshakes.
// Owns:    tls_sessions and its mutex.
// Lock:    tls_session_mutex guards the map for every whole operation; the
//          timeout queue's mutex is taken inside it when an expiry is armed.
// Runs on: web connection threads (store, resume) and the HTTP worker (expiry).
#include <map>

#include "runtime/encoding.h"
#include "runtime/log.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "security/tls.h"

namespace {

struct tls_cached_session {
    timeout expiry;     // removes the entry when it fires
    str cipher_suite;   // 2 bytes
    str master_secret;  // 48 bytes
};

std::map<str, tls_cached_session>& tls_sessions()
{
    static std::map<str, tls_cached_session> sessions;
    return sessions;
}

mutex tls_session_mutex;

void arm_expiry(tls_cached_session& entry, const str& id)
{
    int seconds = get_session_duration((int)tls_sessions().size());
    entry.expiry.set(&http_thread_queue, rtimestamp::from_seconds(seconds), callback(&tls::session_delete, id));
}

} // namespace

int get_session_duration(int n)
{
    return 12000 / (n + 10) + 5;
}

void tls::store_session()
{
    tls_session_mutex.lock();
    tls_cached_session& entry = tls_sessions()[session_id];
    entry.cipher_suite = cipher_suite;
    entry.master_secret = parameters.master_secret;
    arm_expiry(entry, session_id);
    tls_session_mutex.unlock();
}

bool tls::resume_session()
{
    tls_session_mutex.lock();
    auto found = tls_sessions().find(session_id);
    if (found == tls_sessions().end()) {
        tls_session_mutex.unlock();
        if (log_enabled(13, 7))
            log(7, str::format("Session %s not found", to_hex(session_id, true)));
        session_id = str();
        return false;
    }
    cipher_suite = found->second.cipher_suite;
    parameters.master_secret = found->second.master_secret;
    arm_expiry(found->second, session_id);
    tls_session_mutex.unlock();
    return true;
}

void tls::session_delete(const str& id)
{
    tls_session_mutex.lock();
    tls_sessions().erase(id);
    tls_session_mutex.unlock();
}

int tls::session_count()
{
    tls_session_mutex.lock();
    int n = (int)tls_sessions().size();
    tls_session_mutex.unlock();
    return n;
}
