#pragma once

// A logged-in client over a ServiceBackend, for the tests that run backend
// operations through service handles: the client's frames are pumped until a
// condition holds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kolvane/BackendEndpoints.h"
#include "kolvane/Client.h"
#include "kolvane/Service.h"
#include "support/PumpUntil.h"
#include "support/ServiceBackend.h"
#include "support/TrustedCaScope.h"
#include "webmoor/Thread.h"

namespace kolvanetest {

class ServiceClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kolvane::BackendEndpoints::Set(m_backend.Endpoints());
        ASSERT_EQ(kolvane::kSuccess, m_client.Create());
        ASSERT_EQ(kolvane::kSuccess, m_client.Initialize({"1:2", "dev-1", {}}));
        kolvane::Session session = m_client.GetSession();
        ASSERT_EQ(kolvane::kSuccess, session.Login("abc", "pw", "x"));
        ASSERT_TRUE(Pump([&] { return !session.IsLoggingIn(); }));
        ASSERT_TRUE(session.IsLoggedIn());
    }

    void TearDown() override
    {
        m_client.Terminate();
        m_client.Release();
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
    }

    // Client frames until done; false when it never comes.
    bool Pump(const std::function<bool()>& done)
    {
        return PumpUntil([this] { m_client.Update(); }, done);
    }
    bool Settle(const kolvane::Service& service)
    {
        return Pump([&] { return !service.IsRequestRunning(); });
    }
    // The access token that one call's request carried ("" when the call
    // sent nothing or its first parameter is not the token).
    std::string SentToken(const kolvane::Service& service, const std::function<kolvane::Result()>& call)
    {
        const std::size_t before = m_backend.Wire().size();
        if (call() != kolvane::kSuccess || !Settle(service))
            return std::string();
        const std::vector<WireRecord> wire = m_backend.Wire();
        if (wire.size() != before + 1 || wire.back().parameters.empty() ||
            wire.back().parameters[0].key != "access_token")
            return std::string();
        return wire.back().parameters[0].value;
    }
    std::function<void()> Frame()
    {
        return [this] { m_client.Update(); };
    }

    ServiceBackend m_backend;
    webmoortest::TrustedCaScope m_trust{m_backend.CaPath()};
    kolvane::Client m_client;
};

} // namespace kolvanetest
