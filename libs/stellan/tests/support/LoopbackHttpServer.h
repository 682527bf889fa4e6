#pragma once

// An HTTP/1.1 server on 127.0.0.1 (port 0) for transfer tests, plain or over TLS:
// scripted routes answer with a status, header lines written byte for byte, a
// body, pauses and a close in the middle of the body; every request is recorded.
// A "silent" server accepts connections and never answers (not even the TLS
// hello). Each connection runs on its own thread over a non-blocking socket;
// every wait is bounded and Stop ends them all.

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webmoortest {

// A TCP listener on a free loopback port: its descriptor, and the port in `port`.
inline int ListenOnLoopback(int backlog, std::uint16_t& port)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, backlog);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return listener;
}

struct RecordedRequest
{
    std::string method;
    std::string target;
    std::vector<std::string> headerLines;
    std::string body;

    // The number of header lines whose name matches (letter case ignored).
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& line : headerLines)
            if (line.size() > name.size() && line[name.size()] == ':' &&
                strncasecmp(line.c_str(), name.c_str(), name.size()) == 0)
                ++count;
        return count;
    }
};

struct Route
{
    int status = 200;
    std::string reason = "OK";
    // Written as they are, each followed by CR LF.
    std::vector<std::string> headerLines;
    std::string body;
    // Before the body is written.
    int pauseMs = 0;
    // Writes this many body bytes, then closes the connection.
    int closeAfterBytes = -1;
    // Records the request, then closes the connection without a byte of answer.
    bool closeWithoutAnswer = false;
    // Sends Content-Length unless the header lines carry their own framing.
    bool contentLength = true;
    // Written one by one before the body, each followed by a pause (events).
    std::vector<std::string> drips;
    int dripPauseMs = 0;
    // When set, the body is made from the request (its target and body).
    std::function<std::string(const RecordedRequest&)> makeBody;
    // When set, the status is chosen from the request, before the body is made.
    std::function<int(const RecordedRequest&)> makeStatus;
};

inline Route MissingRoute()
{
    Route route;
    route.status = 404;
    route.reason = "Not Found";
    route.body = "missing";
    return route;
}

struct TlsFiles
{
    std::string certificate;
    std::string key;
};

class LoopbackHttpServer
{
public:
    enum class Mode
    {
        kPlain,
        kTls,
        kSilent,
    };

    explicit LoopbackHttpServer(Mode mode = Mode::kPlain, const TlsFiles& tls = TlsFiles()) : m_mode(mode)
    {
        // TLS writes to a peer that went away must fail, not end the test process.
        signal(SIGPIPE, SIG_IGN);
        if (mode == Mode::kTls) {
            m_tls = SSL_CTX_new(TLS_server_method());
            SSL_CTX_use_certificate_file(m_tls, tls.certificate.c_str(), SSL_FILETYPE_PEM);
            SSL_CTX_use_PrivateKey_file(m_tls, tls.key.c_str(), SSL_FILETYPE_PEM);
        }
        m_listener = ListenOnLoopback(64, m_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() { Stop(); }

    void Stop()
    {
        if (m_stopped.exchange(true))
            return;
        m_acceptor.join();
        close(m_listener);
        std::vector<std::thread> workers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            workers.swap(m_workers);
        }
        for (std::thread& worker : workers)
            worker.join();
        if (m_tls)
            SSL_CTX_free(m_tls);
        m_tls = nullptr;
    }

    std::uint16_t Port() const { return m_port; }
    std::string Url(const std::string& path, const char* host = "127.0.0.1") const
    {
        return std::string(m_mode == Mode::kTls ? "https://" : "http://") + host + ":" + std::to_string(m_port) + path;
    }

    void SetRoute(const std::string& path, const Route& route)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_routes[path] = route;
    }

    std::vector<RecordedRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    std::size_t RequestCount()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.size();
    }

private:
    void AcceptLoop()
    {
        while (!m_stopped.load()) {
            pollfd ready{m_listener, POLLIN, 0};
            if (poll(&ready, 1, 50) <= 0)
                continue;
            const int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            // A connection's thread frees its TLS library state itself before
            // it ends: left to the thread's exit, the free comes after the leak
            // checker has stopped tracking the thread, and a check made in
            // that moment (libFuzzer's, after each input) reports the
            // library's per-thread error state as lost.
            m_workers.emplace_back([this, client] {
                Serve(client);
                OPENSSL_thread_stop();
            });
        }
    }

    // One accepted connection: a non-blocking socket, with TLS on top when asked.
    struct Channel
    {
        int fd;
        SSL* ssl = nullptr;
    };

    // Waits (bounded) until the socket is ready for what TLS or the read wants.
    bool WaitFor(const Channel& channel, short events)
    {
        for (int waited = 0; waited < 30000 && !m_stopped.load(); waited += 50) {
            pollfd ready{channel.fd, events, 0};
            if (poll(&ready, 1, 50) > 0)
                return true;
        }
        return false;
    }

    // Appends what arrives next; false on close, stop or time-out.
    bool ReadMore(Channel& channel, std::string& buffer)
    {
        char chunk[4096];
        for (;;) {
            if (channel.ssl) {
                const int got = SSL_read(channel.ssl, chunk, sizeof chunk);
                if (got > 0) {
                    buffer.append(chunk, static_cast<std::size_t>(got));
                    return true;
                }
                const int error = SSL_get_error(channel.ssl, got);
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                    return false;
                if (!WaitFor(channel, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT))
                    return false;
                continue;
            }
            const ssize_t got = recv(channel.fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                buffer.append(chunk, static_cast<std::size_t>(got));
                return true;
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(channel, POLLIN))
                return false;
        }
    }

    bool Pause(int ms)
    {
        for (int waited = 0; waited < ms && !m_stopped.load(); waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return !m_stopped.load();
    }

    void SendAll(Channel& channel, const std::string& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            if (channel.ssl) {
                const int n = SSL_write(channel.ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
                if (n > 0) {
                    sent += static_cast<std::size_t>(n);
                    continue;
                }
                const int error = SSL_get_error(channel.ssl, n);
                if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) ||
                    !WaitFor(channel, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT))
                    return;
                continue;
            }
            const ssize_t n = send(channel.fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                continue;
            }
            if ((n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(channel, POLLOUT))
                return;
        }
    }

    void Serve(int client)
    {
        fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
        // An answer goes out in more than one write (the head, then the body or
        // its drips): with Nagle's algorithm the second write would wait for the
        // peer's delayed acknowledgement of the first, some 40 ms per request.
        int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Channel channel{client};
        if (m_mode == Mode::kSilent) {
            std::string ignored;
            while (ReadMore(channel, ignored)) {
            }
            close(client);
            return;
        }
        if (m_tls) {
            channel.ssl = SSL_new(m_tls);
            SSL_set_fd(channel.ssl, client);
            for (;;) {
                const int accepted = SSL_accept(channel.ssl);
                if (accepted == 1)
                    break;
                const int error = SSL_get_error(channel.ssl, accepted);
                if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) ||
                    !WaitFor(channel, error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT)) {
                    SSL_free(channel.ssl);
                    close(client);
                    return;
                }
            }
        }
        ServeRequests(channel);
        if (channel.ssl) {
            SSL_shutdown(channel.ssl);
            SSL_free(channel.ssl);
        }
        close(client);
    }

    void ServeRequests(Channel& channel)
    {
        std::string buffer;
        while (!m_stopped.load()) {
            std::size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos)
                if (!ReadMore(channel, buffer))
                    return;
            RecordedRequest request;
            std::size_t lineStart = 0;
            bool first = true;
            std::size_t contentLength = 0;
            while (lineStart < end) {
                std::size_t lineEnd = buffer.find("\r\n", lineStart);
                const std::string line = buffer.substr(lineStart, lineEnd - lineStart);
                lineStart = lineEnd + 2;
                if (first) {
                    const std::size_t space = line.find(' ');
                    request.method = line.substr(0, space);
                    request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
                    first = false;
                    continue;
                }
                request.headerLines.push_back(line);
                if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
                    contentLength = std::strtoul(line.c_str() + 15, nullptr, 10);
            }
            buffer.erase(0, end + 4);
            while (buffer.size() < contentLength)
                if (!ReadMore(channel, buffer))
                    return;
            request.body = buffer.substr(0, contentLength);
            buffer.erase(0, contentLength);

            Route route;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(request);
                const std::string path = request.target.substr(0, request.target.find('?'));
                auto found = m_routes.find(path);
                if (found != m_routes.end())
                    route = found->second;
                else
                    route = MissingRoute();
                if (route.makeStatus) {
                    route.status = route.makeStatus(request);
                    route.reason = route.status < 400 ? "OK" : "Error";
                }
                if (route.makeBody)
                    route.body = route.makeBody(request);
            }
            if (route.closeWithoutAnswer)
                return;
            std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + route.reason + "\r\n";
            for (const std::string& line : route.headerLines)
                head += line + "\r\n";
            if (route.contentLength)
                head += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
            head += "\r\n";
            SendAll(channel, head);
            if (route.pauseMs > 0 && !Pause(route.pauseMs))
                return;
            if (request.method == "HEAD")
                continue;
            for (const std::string& drip : route.drips) {
                SendAll(channel, drip);
                if (!Pause(route.dripPauseMs))
                    return;
            }
            if (route.closeAfterBytes >= 0) {
                SendAll(channel, route.body.substr(0, static_cast<std::size_t>(route.closeAfterBytes)));
                return;
            }
            SendAll(channel, route.body);
            // Without a length the body ends where the connection does.
            if (!route.contentLength)
                return;
        }
    }

    Mode m_mode;
    SSL_CTX* m_tls = nullptr;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopped{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    std::map<std::string, Route> m_routes;
    std::vector<RecordedRequest> m_requests;
};

} // namespace webmoortest
