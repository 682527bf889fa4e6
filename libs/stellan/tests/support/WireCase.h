#pragma once

// Tables of request/answer pairs for the backend operations: each row scripts
// the answer, makes the operation call on a service, pumps the client until
// the call has settled, and checks what the server received and what the
// service reports.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Result.h"
#include "kolvane/Service.h"
#include "support/ServiceBackend.h"
#include "webmoor/Thread.h"

namespace kolvanetest {

struct WireCase
{
    const char* name = "";
    // The raw path the answer is scripted at ("/probe/a%20b").
    std::string path;
    ScriptedAnswer answer;
    // The operation call; returns what the call returns.
    std::function<kolvane::Result()> call;
    kolvane::Result launched = kolvane::kSuccess;

    // What the server must have received; no request at all when method is empty.
    std::string method;
    std::vector<std::string> segments;
    std::vector<std::pair<std::string, std::string>> parameters;

    // What the settled service reports: its last error, then (for a ready
    // answer) the status, GetResponse's code and the text it appended.
    kolvane::Result lastError = kolvane::kSuccess;
    std::uint32_t status = 200;
    kolvane::Result response = kolvane::kSuccess;
    std::string body;
};

// A call the builder refuses (0x80000002): nothing reaches the server and the
// service holds the code.
inline WireCase Refused(const char* name, std::function<kolvane::Result()> call)
{
    WireCase row;
    row.name = name;
    row.call = std::move(call);
    row.launched = kolvane::kErrorInvalidArgument;
    row.lastError = kolvane::kErrorInvalidArgument;
    return row;
}

// A call that reaches the server at rawPath (answered "{}") with the decoded
// parameters given.
inline WireCase Sent(const char* name, std::function<kolvane::Result()> call, const char* method,
                     const std::string& rawPath, std::vector<std::pair<std::string, std::string>> parameters)
{
    WireCase row;
    row.name = name;
    row.path = rawPath;
    row.answer = JsonAnswer("{}");
    row.call = std::move(call);
    row.method = method;
    row.segments = WireRecord::SegmentsOf(rawPath);
    row.parameters = std::move(parameters);
    row.body = "{}";
    return row;
}

// Runs every row in order. frame runs one client update.
inline void RunWireCases(ServiceBackend& backend, const std::function<void()>& frame, kolvane::Service& service,
                         const std::vector<WireCase>& cases)
{
    for (const WireCase& row : cases) {
        SCOPED_TRACE(row.name);
        if (!row.path.empty())
            backend.Script(row.path, row.answer);
        const std::size_t before = backend.Wire().size();
        EXPECT_EQ(row.launched, row.call());
        bool settled = false;
        for (int i = 0; i < 2000 && !settled; ++i) {
            frame();
            settled = !service.IsRequestRunning();
            if (!settled)
                webmoor::SleepMs(5);
        }
        ASSERT_TRUE(settled);
        const auto wire = backend.Wire();
        if (row.method.empty()) {
            EXPECT_EQ(before, wire.size());
        } else {
            ASSERT_EQ(before + 1, wire.size());
            EXPECT_EQ(row.method, wire.back().method);
            EXPECT_EQ(row.segments, wire.back().segments);
            EXPECT_EQ(row.parameters, wire.back().Pairs());
        }
        EXPECT_EQ(row.lastError, service.GetLastError());
        if (row.lastError != kolvane::kSuccess) {
            EXPECT_FALSE(service.IsResponseReady());
            continue;
        }
        ASSERT_TRUE(service.IsResponseReady());
        std::uint32_t status = 0;
        EXPECT_EQ(kolvane::kSuccess, service.GetResponseCode(status));
        EXPECT_EQ(row.status, status);
        // GetResponse appends: the marker shows an answer that adds nothing.
        std::string text = "<";
        EXPECT_EQ(row.response, service.GetResponse(text));
        EXPECT_EQ("<" + row.body, text);
    }
}

} // namespace kolvanetest
