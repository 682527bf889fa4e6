#pragma once

// The storage service's data entries on the loopback online backend, as a
// store: a write ("data=" of the form body) keeps the entry, a read answers it,
// a read of an entry never written is 404. Failures are scripted per entry and
// method; a delay holds the table's reads back.

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "support/FakeOrrelBackend.h"
#include "webmoor/TextEncoding.h"

namespace gametest {

class CloudStorage
{
public:
    static constexpr const char* kKeys[] = {"TOC.json", "key1", "key2", "key3", "key4", "key5"};

    explicit CloudStorage(orreltest::FakeOrrelBackend& backend) : m_backend(backend) { Route(0); }

    // Every entry answered from the store, the table's reads after delayMs.
    void Route(int tableDelayMs)
    {
        for (const char* key : kKeys) {
            orreltest::FakeOrrelAnswer answer;
            const std::string name = key;
            answer.delayMs = name == "TOC.json" ? tableDelayMs : 0;
            answer.makeStatus = [this, name](const webmoortest::RecordedRequest& request) {
                return Status(name, request);
            };
            answer.makeBody = [this, name](const webmoortest::RecordedRequest& request) {
                return Body(name, request);
            };
            m_backend.Script("/data/me/" + name, answer);
        }
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
        m_failures.clear();
    }
    // The entry's requests of that method ("GET", "POST") answer the status.
    void Fail(const std::string& key, const std::string& method, int status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failures[{key, method}] = status;
    }
    void Put(const std::string& key, const std::string& data)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries[key] = data;
    }
    bool Has(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.count(key) != 0;
    }
    std::string Get(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_entries.find(key);
        return found != m_entries.end() ? found->second : std::string();
    }

private:
    int Status(const std::string& key, const webmoortest::RecordedRequest& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto failure = m_failures.find({key, request.method});
        if (failure != m_failures.end())
            return failure->second;
        if (request.method == "GET" && m_entries.count(key) == 0)
            return 404;
        return 200;
    }
    std::string Body(const std::string& key, const webmoortest::RecordedRequest& request)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failures.count({key, request.method}) != 0)
            return "failed";
        if (request.method == "POST") {
            const std::size_t start = request.body.find("data=");
            if (start != std::string::npos) {
                const std::size_t end = request.body.find('&', start);
                std::string decoded;
                webmoor::DecodeRfc3986(request.body.substr(start + 5, end == std::string::npos ? std::string::npos
                                                                                                 : end - start - 5),
                                       decoded);
                m_entries[key] = decoded;
            }
            return std::string();
        }
        auto found = m_entries.find(key);
        return found != m_entries.end() ? found->second : "missing";
    }

    orreltest::FakeOrrelBackend& m_backend;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_entries;
    std::map<std::pair<std::string, std::string>, int> m_failures;
};

} // namespace gametest
