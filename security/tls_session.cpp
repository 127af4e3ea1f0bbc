// security/tls_session.cpp -- the session interface over the two engines
// (see the header): the choice of engine and the calls passed on to it.
// Owns:    per object, what the header says.
// Lock:    none; a session is used by the one thread serving its connection.
// Runs on: that thread.
#include "security/tls_session.h"

#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

// The alert that answers a downgraded retry (RFC 7507 2).
static const int alert_inappropriate_fallback = 86;

// Holds back a connection's first bytes and plaintext until one of two engines is picked, then
// forwards the session's calls to it. A client picks in start_client, by matching the server name
// or address against a settings list; a server picks inside receive, once the collected hello
// gives an answer. The variable chosen records the result and steers the later calls. Options go
// straight to own, which exists from the start, but are only stored for libssl, whose object is
// made at the choice, so they have to be set before that.
bool tls_old_peer(const str& host, const str& address)
{
    str list = get_setting(setting_tls_old_peers);
    int from = 0;
    while (from < list.length()) {
        int to = from;
        while (to < list.length() && !str(" \t,;").contains((char)list.at(to)))
            to++;
        str entry = list.substr(from, to - from);
        from = to + 1;
        if (entry.empty())
            continue;
        if ((!host.empty() && entry.equals_nocase(host)) || (!address.empty() && entry.equals_nocase(address)))
            return true;
    }
    return false;
}

void tls_session::set_log_prefix(const str& name)
{
    prefix = str::format("%s: ", name);
    own.set_log_prefix(name);
}

void tls_session::set_server_name(const str& name)
{
    // Kept as well as passed on, because start_client uses it both for the old-peer lookup and for
    // the libssl session.
    server_name = name;
    own.set_server_name(name);
}

void tls_session::set_check_name(bool on)
{
    check_name = on;
    own.set_check_name(on);
}

void tls_session::set_session_cache(bool on)
{
    // libssl keeps its own session cache and tickets.
    own.set_session_cache(on);
}

void tls_session::set_request_client_certificate(bool on)
{
    request_client_certificate = on;
    own.set_request_client_certificate(on);
}

void tls_session::start_client(const str& peer_address)
{
    // A session counts as a server until this line runs, so a server needs no start call and
    // simply begins with receive.
    server = false;
    if (tls_old_peer(server_name, peer_address)) {
        chosen = engine_own;
        own.start_client();
        return;
    }
    chosen = engine_libssl;
    current = std::make_shared<tls_libssl>();
    current->start_client(server_name, check_name, prefix);
}

void tls_session::choose_server_engine()
{
    int wants = client_hello_wants_current_tls(hello);
    // A negative answer leaves chosen at engine_none, so hello is kept and the question is asked
    // again when more bytes arrive.
    if (wants < 0)
        return;
    if (wants > 0) {
        chosen = engine_libssl;
        current = std::make_shared<tls_libssl>();
        current->start_server(request_client_certificate, prefix);
    } else {
        int fallback = client_hello_signals_fallback(hello);
        // Still undecided: nothing has been changed yet, so the next receive can repeat both
        // questions on the longer hello.
        if (fallback < 0)
            return;
        chosen = engine_own;
        // The version sits at offset 9, after the 5-byte record header and the 4-byte handshake
        // header. It must be set before fail is called.
        if (fallback > 0) {
            // A client that knows TLS 1.2 or later but retries with an older
            // version: we speak the newer one, so the retry is a downgrade
            // (RFC 7507 3). The alert goes in the version the client offered.
            own.version = hello.substr(9, 2);
            own.fail(alert_inappropriate_fallback);
            // The refused hello is dropped so that no engine gets to process it.
            hello = str();
            if (log_enabled(13, 5))
                log_message(13, 5, str::format("%sFallback from a newer version refused", prefix), str::null);
            return;
        }
    }
    if (log_enabled(13, 8))
        log_message(13, 8, str::format("%s%s engine", prefix, wants > 0 ? "TLS 1.2+ client, current" : "Old client, own"),
                    str::null);
}

str tls_session::receive(const str& bytes)
{
    str input = bytes;
    if (chosen == engine_none) {
        // A client before start_client has no engine to read for it, and the bytes are dropped.
        if (!server)
            return str();
        hello.append(bytes);
        choose_server_engine();
        // Either the hello is still undecided, or the retry was refused and there is nothing left
        // to decode.
        if (chosen == engine_none || own.closed())
            return str();
        // The engine must see the stream from its first byte, not just the latest piece. A
        // 300-byte hello arriving as 200 and 100 bytes gives an empty result first, then all 300
        // bytes go in together.
        input = hello;
        hello = str();
    }
    if (chosen == engine_own)
        return own.receive(input);
    return current->receive(input);
}

str tls_session::send(const str& plaintext)
{
    if (chosen == engine_none) {
        waiting.append(plaintext);
        return str();
    }
    // Plaintext held from before the choice goes first, to keep the order in which the caller gave
    // it. An empty argument also works and flushes what was held.
    str data = waiting.empty() ? plaintext : waiting + plaintext;
    waiting = str();
    if (chosen == engine_own)
        return own.send(data);
    return current->send(data);
}

void tls_session::close_notify()
{
    if (chosen == engine_own)
        own.send_alert(0, 1);
    else if (chosen == engine_libssl)
        current->close_notify();
}

bool tls_session::closed() const
{
    if (chosen == engine_own)
        return own.closed();
    if (chosen == engine_libssl)
        return current->closed();
    // A session still waiting for its engine counts as open.
    return false;
}

bool tls_session::handshake_done() const
{
    if (chosen == engine_own)
        return own.handshake_finished != 0;
    if (chosen == engine_libssl)
        return current->handshake_done();
    return false;
}

str tls_session::take_rejected_certificate(str& out_kind)
{
    if (chosen == engine_own)
        return own.take_rejected_certificate(out_kind);
    // The kind is set even when no certificate is returned, so callers have to test the result and
    // not out_kind.
    out_kind = server ? certificate::c_rejected_client : certificate::c_rejected_server;
    if (chosen != engine_libssl)
        return str();
    str der = current->rejected;
    // Cleared on reading, so a second call returns an empty string.
    current->rejected = str();
    return der;
}

str tls_session::client_certificate_domain() const
{
    if (chosen == engine_libssl)
        return current->client_domain;
    // Without a chosen engine the answer comes from own as well, since current is still null then.
    return own.client_certificate_domain();
}

str tls_session::server_certificate_domain() const
{
    if (chosen == engine_libssl)
        return current->server_domain;
    return own.server_certificate_domain();
}

bool tls_session::server_certificate_verified() const
{
    if (chosen == engine_libssl)
        return current->server_verified();
    return own.server_certificate_verified();
}

bool tls_session::peer_names_host(const str& host) const
{
    if (chosen == engine_libssl)
        return current->peer_names_host(host);
    return certificate_names_host(own.key_certificate, host);
}
