#pragma once

// A signed-in client with one service's handle, for the wire tables of that
// service's operations. For a token service the first call learns the access
// token it was granted, which every later row expects first.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kolvane/Client.h"
#include "support/ServiceClient.h"
#include "support/WireCase.h"

namespace kolvanetest {

template <typename Handle, Handle (kolvane::Client::*Get)() const>
class OperationClient : public ServiceClient
{
protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        ServiceClient::SetUp();
        m_service = (m_client.*Get)();
        ASSERT_NE(nullptr, m_service.GetServiceCore());
    }
    void TearDown() override
    {
        m_service.Release();
        ServiceClient::TearDown();
    }

    // Runs call (answered "{}" at rawPath) and keeps the token it carried.
    void LearnToken(const std::string& rawPath, const std::function<kolvane::Result()>& call)
    {
        m_backend.Script(rawPath, JsonAnswer("{}"));
        m_token = SentToken(m_service, call);
        ASSERT_EQ("t/k", m_token.substr(0, 3));
    }
    void Run(const std::vector<WireCase>& cases) { RunWireCases(m_backend, Frame(), m_service, cases); }
    // The access token, then the call's own parameters.
    Pairs With(Pairs parameters) const
    {
        parameters.insert(parameters.begin(), {"access_token", m_token});
        return parameters;
    }

    Handle m_service;
    std::string m_token;
};

} // namespace kolvanetest
