#pragma once

// The online backend on loopback, for the client runtime's tests: one
// LoopbackHttpServer (https with a test CA by default, plain http when asked)
// with scriptable routes for the environment configuration, the game portal,
// the locator, the authentication service and the test operation "echo".
// Every request is recorded.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kolvane/BackendEndpoints.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestCa.h"

namespace kolvanetest {

using webmoortest::RecordedRequest;

// One scripted answer.
struct FakeAnswer
{
    int status = 200;
    // Sent as "Content-Type" unless empty.
    std::string mediaType = "application/json";
    std::string body;
    // Before the body is written.
    int delayMs = 0;
    // Writes this many body bytes, then closes the connection.
    int closeAfterBytes = -1;
};

class FakeBackend
{
public:
    // The portal's script folder, as the build setting names it after the host.
    static constexpr const char* kPortalFolder = "/android/7/public/scripts/";
    // The "Date" header of every answer.
    static constexpr const char* kDate = "Tue, 01 Jan 2030 00:00:00 GMT";

    explicit FakeBackend(bool secure = true) : m_secure(secure)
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

    // host:port of the server.
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_server->Port()); }
    // scheme://host:port.
    std::string Url() const { return (m_secure ? "https://" : "http://") + Address(); }
    // The certificates to trust (empty over plain http).
    std::string CaPath() const { return m_ca ? m_ca->CaPath() : std::string(); }

    // The build settings that point the client here.
    kolvane::BackendEndpoints Endpoints() const
    {
        kolvane::BackendEndpoints endpoints;
        endpoints.environment = Url();
        endpoints.portal = Url() + kPortalFolder;
        endpoints.plainHttpLocator = !m_secure;
        return endpoints;
    }

    void Answer(const std::string& path, const FakeAnswer& answer) { m_server->SetRoute(path, RouteOf(answer)); }
    // The configuration of a client id as the client sends it (percent-encoded).
    void AnswerConfiguration(const std::string& clientId, const FakeAnswer& answer)
    {
        Answer(ConfigurationPath(clientId), answer);
    }
    void AnswerPortal(const std::string& portalName, const FakeAnswer& answer)
    {
        Answer(PortalPath(portalName), answer);
    }
    void AnswerLocate(const FakeAnswer& answer) { Answer("/locate", answer); }
    // "locate" answers address(service) as text, for the service named in the
    // form or the query.
    void AnswerLocateBy(const std::function<std::string(const std::string&)>& address)
    {
        webmoortest::Route route;
        route.headerLines.push_back(std::string("Date: ") + kDate);
        route.headerLines.push_back("Content-Type: text/plain");
        route.makeBody = [address](const RecordedRequest& request) {
            std::string service = FormValue(request.body, "service");
            const std::size_t query = request.target.find('?');
            if (service.empty() && query != std::string::npos)
                service = FormValue(request.target.substr(query + 1), "service");
            return address(service);
        };
        m_server->SetRoute("/locate", route);
    }
    void AnswerAuthorize(const FakeAnswer& answer) { Answer("/authorize", answer); }
    // "encrypt_token" answers encrypt(access_token, nonce) of the posted form.
    void AnswerEncryptToken(const std::function<std::string(const std::string&, const std::string&)>& encrypt)
    {
        webmoortest::Route route;
        route.headerLines.push_back(std::string("Date: ") + kDate);
        route.headerLines.push_back("Content-Type: text/plain");
        route.makeBody = [encrypt](const RecordedRequest& request) {
            return encrypt(FormValue(request.body, "access_token"), FormValue(request.body, "nonce"));
        };
        m_server->SetRoute("/encrypt_token", route);
    }
    // One value of a form body, percent-decoded ("+" as a space).
    static std::string FormValue(const std::string& form, const std::string& name)
    {
        const std::string key = name + "=";
        std::size_t start = 0;
        while (start < form.size() && form.compare(start, key.size(), key) != 0) {
            start = form.find('&', start);
            start = start == std::string::npos ? form.size() : start + 1;
        }
        if (start >= form.size())
            return std::string();
        std::string value;
        for (std::size_t i = start + key.size(); i < form.size() && form[i] != '&'; ++i) {
            if (form[i] == '%' && i + 2 < form.size()) {
                value += static_cast<char>(std::stoi(form.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                value += form[i] == '+' ? ' ' : form[i];
            }
        }
        return value;
    }
    // The test operation's call (support/EchoOperation.h).
    void AnswerEcho(const FakeAnswer& answer) { Answer("/echo", answer); }

    static std::string ConfigurationPath(const std::string& clientId) { return "/config/" + clientId; }
    // The portal's folder ends in "/", so the configuration path follows a
    // second one.
    static std::string PortalPath(const std::string& portalName)
    {
        return std::string(kPortalFolder) + "/config/" + portalName + ".json";
    }

    // The requests whose path (the target without its query) is the given one.
    std::vector<RecordedRequest> Requests(const std::string& path) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : m_server->Requests())
            if (request.target.substr(0, request.target.find('?')) == path)
                found.push_back(request);
        return found;
    }
    std::size_t Count(const std::string& path) const { return Requests(path).size(); }
    // Every request, in the order they came.
    std::vector<RecordedRequest> All() const { return m_server->Requests(); }
    std::size_t Total() const { return m_server->RequestCount(); }

    // A loopback address where nothing listens: a connect there is refused.
    static std::string DeadAddress()
    {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
        close(probe);
        return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }

protected:
    webmoortest::LoopbackHttpServer& Server() { return *m_server; }
    // The route of an answer: its status, "Date", "Content-Type" unless empty,
    // the body, the pause and the close.
    static webmoortest::Route RouteOf(const FakeAnswer& answer)
    {
        webmoortest::Route route;
        route.status = answer.status;
        route.reason = answer.status == 200 ? "OK" : "Status";
        route.headerLines.push_back(std::string("Date: ") + kDate);
        if (!answer.mediaType.empty())
            route.headerLines.push_back("Content-Type: " + answer.mediaType);
        route.body = answer.body;
        route.pauseMs = answer.delayMs;
        route.closeAfterBytes = answer.closeAfterBytes;
        return route;
    }

private:
    bool m_secure;
    std::unique_ptr<webmoortest::TestCa> m_ca;
    std::unique_ptr<webmoortest::LoopbackHttpServer> m_server;
};

} // namespace kolvanetest
