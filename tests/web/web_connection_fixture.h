// tests/web/web_connection_fixture.h -- one real web connection in this
// process: a listener on loopback, a client socket, and the server's
// http_request accepted from it. A test hands the server the client's bytes
// (as the connection thread would after reading them), flushes the answer
// and reads it at the client.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "../common/log_capture.h"
#include "../common/ports.h"
#include "../db/schema_test_support.h"
#include "../net/net_test_util.h"
#include "web/http_request.h"
#include "web/http_sessions.h"

class web_connection_test : public schema_test {
protected:
    tcp_listener listener;
    int client = -1;
    std::unique_ptr<http_request> server;

    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        log_capture_start();
        set_log_category(5, true);
        http_session_map.clear();
        ASSERT_TRUE(TCP::listen(listener, free_port(SOCK_STREAM), v4_loopback));
        connect_client();
    }

    void TearDown() override
    {
        server.reset();
        if (client >= 0)
            close(client);
        listener = tcp_listener();
        http_session_map.clear();
        schema_test::TearDown();
    }

    void connect_client()
    {
        server.reset();
        if (client >= 0)
            close(client);
        client = loopback_tcp_connect(listener.get_port());
        server = std::make_unique<http_request>(listener);
    }

    // The bytes as one read of the server, then what the client receives.
    std::string exchange(const std::string& bytes)
    {
        server->on_input(str(bytes.data(), (int)bytes.size()));
        return flush();
    }

    std::string flush()
    {
        server->connection.send(str());
        std::string out;
        pollfd p = {client, POLLIN, 0};
        char buffer[4096];
        while (poll(&p, 1, 300) == 1) {
            ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, (size_t)n);
        }
        return out;
    }

    // A session of that level in the map; its id.
    static std::string add_session(int level, const char* domain = "", const char* account = "")
    {
        http_session session;
        session.level = level;
        if (*domain)
            session.variables["domain"] = domain;
        if (*account)
            session.variables["name"] = account;
        str id = new_http_session_id();
        add_http_session(id, session, 60);
        return std::string(id.data(), (size_t)id.length());
    }

    static http_session& session_of(const std::string& id)
    {
        return *find_http_session(str(id.data(), (int)id.size()));
    }

    static std::string variable(const std::string& id, const char* name)
    {
        str value = session_of(id).variable(name);
        return std::string(value.length() ? value.data() : "", (size_t)value.length());
    }
};
