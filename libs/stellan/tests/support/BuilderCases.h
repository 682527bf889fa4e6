#pragma once

// Tables of direct builder calls on a BuilderHarness: each row calls one
// builder and checks its answer and what the server received, byte for byte
// in the target, decoded in the parameters, and the "If-Match" header.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "kolvane/Result.h"
#include "support/BuilderHarness.h"
#include "support/ServiceBackend.h"

namespace kolvanetest {

struct BuilderCase
{
    const char* name = "";
    std::function<kolvane::Result()> call;
    // Anything but success: nothing may reach the server.
    kolvane::Result result = kolvane::kSuccess;
    std::string method;
    // The raw target as sent.
    std::string target;
    std::vector<std::pair<std::string, std::string>> parameters;
    // The "If-Match" header's value; "-" for no such header.
    std::string ifMatch = "-";
};

// The value of the first header line of that name; "-" when there is none.
inline std::string HeaderValue(const WireRecord& record, const char* name)
{
    const std::size_t length = std::strlen(name);
    for (const std::string& line : record.headerLines)
        if (line.size() > length && line[length] == ':' && strncasecmp(line.c_str(), name, length) == 0)
            return line.substr(line.find_first_not_of(' ', length + 1));
    return "-";
}

// Runs every row in order; wait waits for the harness's transfer to end.
inline void RunBuilderCases(ServiceBackend& backend, const std::function<bool()>& wait,
                            const std::vector<BuilderCase>& cases)
{
    for (const BuilderCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::size_t before = backend.Wire().size();
        ASSERT_EQ(row.result, row.call());
        ASSERT_TRUE(wait());
        const std::vector<WireRecord> wire = backend.Wire();
        if (row.result != kolvane::kSuccess) {
            EXPECT_EQ(before, wire.size());
            continue;
        }
        ASSERT_EQ(before + 1, wire.size());
        EXPECT_EQ(row.method, wire.back().method);
        EXPECT_EQ(row.target, wire.back().target);
        EXPECT_EQ(row.parameters, wire.back().Pairs());
        EXPECT_EQ(row.ifMatch, HeaderValue(wire.back(), "If-Match"));
    }
}

// A row whose request must reach the server as given.
inline BuilderCase SentCase(const char* name, std::function<kolvane::Result()> call, const char* method,
                            std::string target, std::vector<std::pair<std::string, std::string>> parameters,
                            std::string ifMatch = "-")
{
    BuilderCase row;
    row.name = name;
    row.call = std::move(call);
    row.method = method;
    row.target = std::move(target);
    row.parameters = std::move(parameters);
    row.ifMatch = std::move(ifMatch);
    return row;
}

// A row whose call is refused (0x80000002) with nothing sent.
inline BuilderCase RefusedCase(const char* name, std::function<kolvane::Result()> call)
{
    BuilderCase row;
    row.name = name;
    row.call = std::move(call);
    row.result = kolvane::kErrorInvalidArgument;
    return row;
}

// One API object on a live library over its own backend, for builder tables.
template <typename Api>
class BuilderFixture : public ::testing::Test
{
protected:
    void Run(const std::vector<BuilderCase>& cases)
    {
        RunBuilderCases(m_backend, [this] { return m_harness.Wait(); }, cases);
    }

    ServiceBackend m_backend;
    BuilderHarness<Api> m_harness{m_backend};
    Api& m_api = m_harness.GetApi();
    const std::string m_at = m_harness.Address();
};

} // namespace kolvanetest
