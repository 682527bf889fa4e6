#pragma once

// The online-services layer's backend on loopback: one LoopbackHttpServer over
// TLS with a test CA (plain http when asked). Each route ("/config/<id>",
// "/locate", "/authorize", "/users/...", "/data/...", "/assets/..." and so on)
// is scripted with a status, header lines ("Date", "Etag"), a body, a delay and
// a close in the middle of the body; every request is recorded with its
// method, target, header lines and body.

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/LoopbackHttpServer.h"
#include "support/TestCa.h"
#include "support/TrustedCaScope.h"
#include "webmoor/Thread.h"

namespace orreltest {

using webmoortest::RecordedRequest;

struct FakeOrrelAnswer
{
    int status = 200;
    // Written as they are, for example "Etag: abc".
    std::vector<std::string> headerLines;
    std::string body;
    int delayMs = 0;
    // Writes this many body bytes, then closes the connection.
    int closeAfterBytes = -1;
    // Written one by one before the body, each followed by a pause; the body
    // then ends where the connection does.
    std::vector<std::string> drips;
    int dripPauseMs = 0;
    // When set, the status and the body are made from the request (a
    // stateful route, such as a storage entry that a write changes).
    std::function<int(const RecordedRequest&)> makeStatus;
    std::function<std::string(const RecordedRequest&)> makeBody;
};

class FakeOrrelBackend
{
public:
    explicit FakeOrrelBackend(bool secure = true)
    {
        if (secure) {
            m_ca = std::make_unique<webmoortest::TestCa>();
            m_server = std::make_unique<webmoortest::LoopbackHttpServer>(
                webmoortest::LoopbackHttpServer::Mode::kTls,
                webmoortest::TlsFiles{m_ca->Localhost().certificate, m_ca->Localhost().key});
        } else {
            m_server = std::make_unique<webmoortest::LoopbackHttpServer>();
        }
    }

    // Empty for a plain server.
    std::string CaPath() const { return m_ca ? m_ca->CaPath() : std::string(); }
    std::uint16_t Port() const { return m_server->Port(); }
    // Scheme, "127.0.0.1:<port>" and the path.
    std::string Url(const std::string& path) const { return m_server->Url(path); }
    // The host and port as a located service address.
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server->Port()); }

    // The route answers every request whose path (before any "?") is `path`.
    void Script(const std::string& path, const FakeOrrelAnswer& answer)
    {
        webmoortest::Route route;
        route.status = answer.status;
        route.reason = answer.status < 400 ? "OK" : "Error";
        route.headerLines = answer.headerLines;
        route.body = answer.body;
        route.pauseMs = answer.delayMs;
        route.closeAfterBytes = answer.closeAfterBytes;
        if (!answer.drips.empty()) {
            route.drips = answer.drips;
            route.dripPauseMs = answer.dripPauseMs;
            route.contentLength = false;
            route.headerLines.push_back("Connection: close");
        }
        route.makeStatus = answer.makeStatus;
        route.makeBody = answer.makeBody;
        m_server->SetRoute(path, route);
    }

    // A plain answer: status and body.
    void Script(const std::string& path, int status, const std::string& body)
    {
        FakeOrrelAnswer answer;
        answer.status = status;
        answer.body = body;
        Script(path, answer);
    }

    std::vector<RecordedRequest> Requests() { return m_server->Requests(); }
    // The requests since the `from`th whose target starts with `prefix`.
    std::vector<RecordedRequest> RequestsTo(const std::string& prefix, std::size_t from = 0)
    {
        std::vector<RecordedRequest> found;
        const std::vector<RecordedRequest> all = m_server->Requests();
        for (std::size_t i = from; i < all.size(); ++i) {
            if (all[i].target.compare(0, prefix.size(), prefix) == 0)
                found.push_back(all[i]);
        }
        return found;
    }
    std::size_t RequestCount() { return m_server->RequestCount(); }
    void Stop() { m_server->Stop(); }
    // The web library trusts this backend's CA until the backend is deleted.
    void Trust() { m_trust.emplace(CaPath()); }

private:
    std::unique_ptr<webmoortest::TestCa> m_ca;
    std::unique_ptr<webmoortest::LoopbackHttpServer> m_server;
    std::optional<webmoortest::TrustedCaScope> m_trust;
};

// A suite's backend whose test CA the web library trusts while it runs.
inline FakeOrrelBackend* StartTrustedBackend()
{
    auto* backend = new FakeOrrelBackend();
    backend->Trust();
    return backend;
}
inline void StopTrustedBackend(FakeOrrelBackend*& backend)
{
    delete backend;
    backend = nullptr;
}

// Waits (generously) until the condition holds; its last answer.
template <typename Predicate>
bool WaitFor(Predicate predicate)
{
    for (int i = 0; i < 30000; ++i) {
        if (predicate())
            return true;
        webmoor::SleepMs(1);
    }
    return predicate();
}

} // namespace orreltest
