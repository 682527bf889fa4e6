#pragma once

// The backend services on loopback, for the tests of the backend operations:
// FakeBackend answering the configuration of one client id, the locator (this
// server, over TLS with the test CA's leaf, for every service name) and
// "/authorize" (a new access token per grant, for whatever scope was asked).
// Every other request is recorded as a WireRecord and answered from a
// scripted route.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/FakeBackend.h"
#include "webmoor/TextEncoding.h"

namespace kolvanetest {

// One parameter as it went out and as it is meant.
struct WireParameter
{
    std::string rawKey;
    std::string rawValue;
    std::string key;
    std::string value;
};

// One request as the server received it.
struct WireRecord
{
    std::string method;
    // The request target as sent (path and query).
    std::string target;
    // The path's segments, percent-decoded ("/a/b%2Fc" gives "a", "b/c").
    std::vector<std::string> segments;
    // The query of a GET, the form of a POST, in the order sent.
    std::vector<WireParameter> parameters;
    std::vector<std::string> headerLines;

    static std::string Decoded(const std::string& text)
    {
        std::string decoded;
        webmoor::DecodeRfc3986(text, decoded);
        return decoded;
    }

    // The decoded segments of a raw path ("/a/b%2Fc" gives "a", "b/c").
    static std::vector<std::string> SegmentsOf(const std::string& path)
    {
        std::vector<std::string> segments;
        for (std::size_t start = 1; start <= path.size();) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            segments.push_back(Decoded(path.substr(start, end - start)));
            start = end + 1;
        }
        return segments;
    }

    static WireRecord From(const RecordedRequest& request)
    {
        WireRecord record;
        record.method = request.method;
        record.target = request.target;
        record.headerLines = request.headerLines;
        const std::size_t query = request.target.find('?');
        const std::string path = request.target.substr(0, query);
        record.segments = SegmentsOf(path);
        const std::string data = request.method == "POST"
                                     ? request.body
                                     : (query == std::string::npos ? std::string() : request.target.substr(query + 1));
        for (std::size_t start = 0; start < data.size();) {
            std::size_t end = data.find('&', start);
            if (end == std::string::npos)
                end = data.size();
            const std::string pair = data.substr(start, end - start);
            const std::size_t equals = pair.find('=');
            WireParameter parameter;
            parameter.rawKey = pair.substr(0, equals);
            parameter.rawValue = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
            parameter.key = Decoded(parameter.rawKey);
            parameter.value = Decoded(parameter.rawValue);
            record.parameters.push_back(parameter);
            start = end + 1;
        }
        return record;
    }

    // The decoded (key, value) pairs in order.
    std::vector<std::pair<std::string, std::string>> Pairs() const
    {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const WireParameter& parameter : parameters)
            pairs.emplace_back(parameter.key, parameter.value);
        return pairs;
    }
    // The first parameter of that decoded key; null when there is none.
    const WireParameter* Find(const std::string& key) const
    {
        for (const WireParameter& parameter : parameters)
            if (parameter.key == key)
                return &parameter;
        return nullptr;
    }
};

// A scripted answer of the backend.
struct ScriptedAnswer
{
    int status = 200;
    // Sent as "Content-Type" unless empty.
    std::string contentType = "application/json";
    // Sent as "ETag" unless empty.
    std::string etag;
    // Further header lines, written as they are.
    std::vector<std::string> headerLines;
    std::string body;
    // Server-sent events written one by one before the body, the stream kept
    // open for eventPauseMs after each.
    std::vector<std::string> events;
    int eventPauseMs = 0;
    // Before the body is written.
    int delayMs = 0;
    // The request is recorded and the connection closed without an answer.
    bool closeWithoutAnswer = false;
};

// A JSON answer, after delayMs.
inline ScriptedAnswer JsonAnswer(const std::string& body, int delayMs = 0)
{
    ScriptedAnswer answer;
    answer.body = body;
    answer.delayMs = delayMs;
    return answer;
}

class ServiceBackend : public FakeBackend
{
public:
    // clientId as the client keeps it (percent-encoded).
    explicit ServiceBackend(const std::string& clientId = "1%3A2") : FakeBackend(true)
    {
        AnswerConfiguration(clientId, FakeAnswer{200, "application/json", R"({"vardis":")" + Url() + "\"}"});
        AnswerLocate(FakeAnswer{200, "text/plain", Address()});
        webmoortest::Route grant;
        grant.headerLines = {std::string("Date: ") + kDate, "Content-Type: application/json"};
        std::shared_ptr<std::atomic<int>> grants = m_grants;
        std::shared_ptr<std::string> prefix = m_tokenPrefix;
        grant.makeBody = [grants, prefix](const RecordedRequest&) {
            return R"({"access_token":")" + *prefix + std::to_string(++*grants) + "\"}";
        };
        Server().SetRoute("/authorize", grant);
    }

    // The n-th token granted is prefix + n ("t/k1", "t/k2", ...). Set before
    // the first grant.
    void SetTokenPrefix(const std::string& prefix) { *m_tokenPrefix = prefix; }
    int Grants() const { return m_grants->load(); }

    // The answer to every request of that path (the raw, encoded path).
    void Script(const std::string& path, const ScriptedAnswer& answer)
    {
        webmoortest::Route route = RouteOf(FakeAnswer{answer.status, answer.contentType, answer.body, answer.delayMs});
        if (!answer.etag.empty())
            route.headerLines.push_back("ETag: " + answer.etag);
        route.headerLines.insert(route.headerLines.end(), answer.headerLines.begin(), answer.headerLines.end());
        if (!answer.events.empty()) {
            route.headerLines.push_back("Connection: close");
            route.contentLength = false;
            route.drips = answer.events;
            route.dripPauseMs = answer.eventPauseMs;
        }
        route.closeWithoutAnswer = answer.closeWithoutAnswer;
        Server().SetRoute(path, route);
    }

    // Every request of that path answered by a route of the loopback server
    // (its body or status made from the request).
    void Script(const std::string& path, const webmoortest::Route& route) { Server().SetRoute(path, route); }

    // The requests of the operations (everything but the configuration, the
    // locator and the token grants), in the order they came.
    std::vector<WireRecord> Wire() const
    {
        std::vector<WireRecord> records;
        const std::vector<RecordedRequest> all = All();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const std::string path = all[i].target.substr(0, all[i].target.find('?'));
            const bool grant = path == "/authorize" && i < m_wireAuthorizeFrom;
            if (path == "/locate" || grant || path.rfind("/config/", 0) == 0)
                continue;
            records.push_back(WireRecord::From(all[i]));
        }
        return records;
    }
    std::size_t Locates() const { return Count("/locate"); }
    // From now on "/authorize" requests are operations too (listed by Wire),
    // for the tests of the authentication service's own calls.
    void WireAuthorize() { m_wireAuthorizeFrom = Total(); }

private:
    std::shared_ptr<std::atomic<int>> m_grants = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::string> m_tokenPrefix = std::make_shared<std::string>("t/k");
    std::size_t m_wireAuthorizeFrom = static_cast<std::size_t>(-1);
};

} // namespace kolvanetest
