#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <functional>
#include <string>

#include "kolvane/BackendEndpoints.h"
#include "kolvane/CalendarClock.h"
#include "kolvane/HostManager.h"
#include "kolvane/Result.h"
#include "support/FakeBackend.h"
#include "support/PumpUntil.h"
#include "webmoor/Thread.h"
#include "webmoor/Webmoor.h"

namespace kolvanetest {

// The client's stored form of the client id "1:2".
inline const std::string kClientId = "1%3A2";

// A web library and the fake backend, with the build's endpoints pointed at it
// and a calendar clock the test moves by hand.
class BackendFixture : public ::testing::Test
{
protected:
    explicit BackendFixture(bool secure = true) : m_backend(secure) {}

    void SetUp() override
    {
        kolvane::BackendEndpoints::Set(m_backend.Endpoints());
        s_now.store(1000000);
        kolvane::CalendarClock::Set(&Now);
        webmoor::Webmoor::CreationSettings settings;
        settings.updatePeriodMs = 5;
        settings.caBundlePath = m_backend.CaPath();
        ASSERT_EQ(webmoor::kSuccess, m_library.Initialize(settings));
    }

    void TearDown() override
    {
        kolvane::CalendarClock::Set(nullptr);
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
    }

    // Runs the update (one client frame) until done answers true; false
    // when it never does.
    static bool Pump(const std::function<void()>& update, const std::function<bool()>& done)
    {
        return PumpUntil(update, done);
    }

    static void Advance(std::time_t seconds) { s_now.fetch_add(seconds); }

    FakeBackend m_backend;
    webmoor::Webmoor m_library;

private:
    static std::time_t Now() { return s_now.load(); }
    static inline std::atomic<std::time_t> s_now{0};
};

// The backend answering the configuration and the locator (which names the
// backend itself for every service), a host manager over it and the host of
// the authentication service.
class HostsFixture : public BackendFixture
{
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        m_backend.AnswerConfiguration(kClientId,
                                      FakeAnswer{200, "application/json", R"({"vardis":")" + m_backend.Url() + "\"}"});
        m_backend.AnswerLocate(FakeAnswer{200, "text/plain", m_backend.Address()});
        ASSERT_EQ(kolvane::kSuccess, m_hosts.Initialize(kClientId, &m_library));
        m_authHost = CreateHost("auth");
        ASSERT_TRUE(m_authHost.IsInitialized());
    }

    void TearDown() override
    {
        m_authHost.Release();
        m_hosts.Clear();
        BackendFixture::TearDown();
    }

    kolvane::Host CreateHost(const std::string& serviceName)
    {
        kolvane::ServiceSettings settings;
        settings.serviceName = serviceName;
        settings.clientId.Set(kClientId);
        return m_hosts.CreateHost(settings);
    }

    kolvane::HostManager m_hosts;
    kolvane::Host m_authHost;
};

} // namespace kolvanetest
