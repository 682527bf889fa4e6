#pragma once

// A lobby or game-controller server on loopback, for the TCP links' tests. On
// each connection it greets with "create connection" and a scripted nonce (or
// a greeting the test gives), checks "login" with a test-defined function of the
// encrypted token and the nonce, answers other actions with scripted chunks,
// and records every byte it receives. The test can write bytes of its own at
// any time (they reach the client before Push returns: loopback delivers at
// once) and start a flood that writes without pause.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackHttpServer.h"
#include "support/PumpUntil.h"
#include "webmoor/Json.h"

namespace kolvanetest {

class LoopbackLobbyServer
{
public:
    // Whether the "access_token" of a login is right for the nonce.
    using LoginCheck = std::function<bool(const std::string& accessToken, const std::string& nonce)>;

    // accept false: the server listens but never accepts a connection.
    explicit LoopbackLobbyServer(LoginCheck check, bool accept = true) : m_check(std::move(check)), m_accept(accept)
    {
        m_listener = webmoortest::ListenOnLoopback(4, m_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackLobbyServer()
    {
        StopFlood();
        m_stopped = true;
        m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int fd : m_connections)
            close(fd);
        close(m_listener);
    }

    std::uint16_t Port() const { return m_port; }

    // The greeting's nonce; an empty text leaves "nonce" out.
    void SetNonce(const std::string& nonce)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nonce = nonce;
    }
    // Bytes sent instead of the greeting.
    void SetGreeting(const std::string& greeting)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_greeting = greeting;
    }
    // The answer to a message with this "action": each chunk written on its own.
    void Reply(const std::string& action, const std::vector<std::string>& chunks)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[action] = chunks;
    }

    // Writes bytes to the newest connection; false without one.
    bool Push(const std::string& bytes)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_connections.empty() && WriteAll(m_connections.back(), bytes);
    }

    // Writes `chunk` over and over to the newest connection until stopped.
    void StartFlood(const std::string& chunk)
    {
        m_flooding = true;
        m_flood = std::thread([this, chunk] {
            while (m_flooding) {
                int fd = -1;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    if (!m_connections.empty())
                        fd = m_connections.back();
                }
                if (fd < 0 || send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) <= 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void StopFlood()
    {
        m_flooding = false;
        if (m_flood.joinable())
            m_flood.join();
    }

    int Connections() const { return m_accepted.load(); }
    // The newline-ended messages received on every connection, in order.
    std::vector<std::string> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    // Every byte received on the newest connection.
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received.empty() ? std::string() : m_received.back();
    }
    // Waits for at least `count` messages; false when they never come.
    bool WaitForMessages(std::size_t count)
    {
        return PumpUntil([] {}, [&] { return Messages().size() >= count; });
    }

private:
    static bool WriteAll(int fd, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += static_cast<std::size_t>(sent);
        }
        return true;
    }

    void Serve()
    {
        std::vector<std::string> pending;
        while (!m_stopped) {
            std::vector<pollfd> polled;
            if (m_accept)
                polled.push_back(pollfd{m_listener, POLLIN, 0});
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                for (int fd : m_connections)
                    polled.push_back(pollfd{fd, POLLIN, 0});
            }
            if (poll(polled.data(), polled.size(), 10) <= 0)
                continue;
            for (const pollfd& entry : polled) {
                if (!(entry.revents & (POLLIN | POLLHUP)))
                    continue;
                if (m_accept && entry.fd == m_listener)
                    AcceptOne(pending);
                else
                    ReadFrom(entry.fd, pending);
            }
        }
    }

    void AcceptOne(std::vector<std::string>& pending)
    {
        const int fd = accept(m_listener, nullptr, nullptr);
        if (fd < 0)
            return;
        // Each write goes out at once, so that a test decides how the stream is cut.
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.push_back(fd);
        m_received.emplace_back();
        pending.emplace_back();
        ++m_accepted;
        m_nonces[fd] = m_nonce;
        std::string greeting = m_greeting;
        if (greeting.empty()) {
            Json::Value message;
            message["success"] = true;
            message["action"] = "create connection";
            if (!m_nonce.empty())
                message["nonce"] = m_nonce;
            greeting = webmoor::WriteJson(message);
        }
        WriteAll(fd, greeting);
    }

    void ReadFrom(int fd, std::vector<std::string>& pending)
    {
        char block[4096];
        const ssize_t received = recv(fd, block, sizeof block, MSG_DONTWAIT);
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t index = 0;
        while (index < m_connections.size() && m_connections[index] != fd)
            ++index;
        if (index == m_connections.size())
            return;
        if (received <= 0) {
            close(fd);
            m_connections.erase(m_connections.begin() + static_cast<long>(index));
            m_received.erase(m_received.begin() + static_cast<long>(index));
            pending.erase(pending.begin() + static_cast<long>(index));
            return;
        }
        m_received[index].append(block, static_cast<std::size_t>(received));
        std::string& line = pending[index];
        line.append(block, static_cast<std::size_t>(received));
        for (std::size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1))
            Answer(fd, line.substr(0, end + 1));
    }

    // Called with the mutex held.
    void Answer(int fd, const std::string& text)
    {
        m_messages.push_back(text);
        const Json::Value message = webmoor::ParseJson(text);
        const std::string action = webmoor::JsonText(webmoor::GetJsonMember(message, "action"));
        if (action == "login") {
            const bool good = m_check(webmoor::JsonText(webmoor::GetJsonMember(message, "access_token")), m_nonces[fd]);
            WriteAll(fd, good ? R"({"success":true,"action":"login"})" : R"({"success":false,"action":"login"})");
            return;
        }
        const auto found = m_replies.find(action);
        if (found == m_replies.end())
            return;
        for (const std::string& chunk : found->second) {
            WriteAll(fd, chunk);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    LoginCheck m_check;
    bool m_accept;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::thread m_flood;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_flooding{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::string m_nonce = "n1";
    std::string m_greeting;
    std::map<std::string, std::vector<std::string>> m_replies;
    std::map<int, std::string> m_nonces;
    std::vector<int> m_connections;
    std::vector<std::string> m_received;
    std::vector<std::string> m_messages;
};

} // namespace kolvanetest
