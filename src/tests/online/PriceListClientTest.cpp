// The price-list client against the price-list service on loopback: its
// states, the request it sends, its failures, and the store that loads the
// catalogue it downloads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kolvane/BackendEndpoints.h"
#include "kolvane/Client.h"
#include "progression/PriceListClient.h"
#include "progression/LocalStoreMP.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/FakePriceList.h"
#include "support/PumpUntil.h"
#include "support/SettingsFixtures.h"
#include "support/StoreFixtures.h"
#include "support/TrustedCaScope.h"
#include "webmoor/Thread.h"

namespace {

using kolvanetest::FakeAnswer;

// The client's stored form of the client id "1:2".
const std::string kClientId = "1%3A2";

class PriceListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kolvane::BackendEndpoints::Set(m_service.Endpoints());
        m_service.Configure(kClientId);
        ASSERT_EQ(kolvane::kSuccess, m_client.Create());
        ASSERT_EQ(kolvane::kSuccess, m_client.Initialize({"1:2", "dev-1", {}}));
    }
    void TearDown() override
    {
        m_priceList.Shutdown();
        m_client.Terminate();
        m_client.Release();
        kolvane::BackendEndpoints::Set(kolvane::BackendEndpoints::Built());
    }

    PriceListClientSettings Settings(const std::string& product = "7", const std::string& platform = "linux") const
    {
        PriceListClientSettings settings;
        settings.client = m_client;
        settings.product = product;
        settings.platform = platform;
        return settings;
    }
    // Online frames (the client's, then the step) until done; false when it
    // never comes.
    bool Pump(const std::function<bool()>& done, const std::function<void()>& step)
    {
        return kolvanetest::PumpUntil(
            [&] {
                m_client.Update();
                step();
            },
            done);
    }
    bool Pump(const std::function<bool()>& done)
    {
        return Pump(done, [this] { m_priceList.Update(); });
    }

    kolvanetest::FakePriceList m_service;
    webmoortest::TrustedCaScope m_trust{m_service.CaPath()};
    kolvane::Client m_client;
    PriceListClient m_priceList;
};

TEST_F(PriceListTest, LocatesTheServiceThenDownloadsAndHoldsTheAnswer)
{
    m_service.AnswerPriceList(FakeAnswer{200, "application/json", "{\"items\":[]}", 100});
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Init(Settings()));
    EXPECT_EQ(PriceListClient::kReady, m_priceList.GetState());
    EXPECT_EQ(webmoor::kErrorInvalidState, m_priceList.Init(Settings()));

    // The configured address is taken once the host has it; the request
    // goes over https although the address names no scheme.
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Start());
    EXPECT_EQ(PriceListClient::kLocating, m_priceList.GetState());
    std::int32_t code = -1;
    EXPECT_EQ(webmoor::kErrorRequestInUse, m_priceList.GetResponseCode(code));
    ASSERT_TRUE(Pump([this] { return m_priceList.GetState() != PriceListClient::kLocating; }));
    EXPECT_EQ(PriceListClient::kRunning, m_priceList.GetState());
    EXPECT_TRUE(m_priceList.IsBusy());
    EXPECT_EQ(webmoor::kErrorRequestInUse, m_priceList.GetResponseCode(code));
    EXPECT_FALSE(m_priceList.HasResponse());

    ASSERT_TRUE(Pump([this] { return !m_priceList.IsBusy(); }));
    EXPECT_EQ(PriceListClient::kReady, m_priceList.GetState());
    ASSERT_TRUE(m_priceList.HasResponse());
    std::string body = "old";
    EXPECT_EQ(webmoor::kSuccess, m_priceList.GetResponseBody(body));
    EXPECT_EQ("{\"items\":[]}", body);
    EXPECT_EQ(webmoor::kSuccess, m_priceList.GetResponseCode(code));
    EXPECT_EQ(200, code);
    const auto requests = m_service.PriceListRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/?format=json&product=7&platform=linux", requests[0].target);

    EXPECT_EQ(webmoor::kSuccess, m_priceList.ReleaseConnection());
    EXPECT_FALSE(m_priceList.HasResponse());
    EXPECT_EQ(PriceListClient::kReady, m_priceList.GetState());
    EXPECT_EQ(webmoor::kErrorTransferFailed, m_priceList.GetResponseCode(code));

    // Every value is encoded: a setting's text cannot add or cut a parameter.
    EXPECT_EQ(webmoor::kSuccess, m_priceList.Shutdown());
    EXPECT_EQ(PriceListClient::kNotInitialized, m_priceList.GetState());
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Init(Settings("7&x=1", "li nux#+%")));
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Start());
    ASSERT_TRUE(Pump([this] { return !m_priceList.IsBusy(); }));
    ASSERT_EQ(2u, m_service.PriceListRequests().size());
    EXPECT_EQ("/?format=json&product=7%26x%3D1&platform=li%20nux%23%2B%25", m_service.PriceListRequests()[1].target);
}

TEST_F(PriceListTest, InitNeedsAProductAndAnInitialisedClient)
{
    EXPECT_EQ(webmoor::kErrorPlatformSetup, m_priceList.Init(Settings("")));
    EXPECT_EQ(PriceListClient::kNotInitialized, m_priceList.GetState());
    PriceListClientSettings orphan = Settings();
    orphan.client = kolvane::Client();
    EXPECT_EQ(webmoor::kErrorPlatformSetup, m_priceList.Init(orphan));
    EXPECT_FALSE(m_priceList.IsInitialized());
    EXPECT_EQ(webmoor::kErrorInvalidState, m_priceList.Start());
    EXPECT_EQ(webmoor::kErrorInvalidState, m_priceList.ReleaseConnection());
    // A refused Init leaves nothing behind: the next one succeeds.
    EXPECT_EQ(webmoor::kSuccess, m_priceList.Init(Settings()));
}

// A failed download stays failed: an answer that is not 200 fails with the
// transfer's error, or 0x80000000 when the transfer itself worked.
TEST_F(PriceListTest, FailuresAreFinalAndSayWhy)
{
    m_service.AnswerPriceList(FakeAnswer{404, "text/plain", "not here"});
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Init(Settings()));
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Start());
    ASSERT_TRUE(Pump([this] { return !m_priceList.IsBusy(); }));
    EXPECT_EQ(PriceListClient::kFailed, m_priceList.GetState());
    EXPECT_EQ(webmoor::kErrorTransferFailed, m_priceList.GetLastError());
    EXPECT_FALSE(m_priceList.HasResponse());
    std::int32_t code = 0;
    EXPECT_EQ(webmoor::kSuccess, m_priceList.GetResponseCode(code));
    EXPECT_EQ(404, code);
    EXPECT_EQ(webmoor::kErrorInvalidState, m_priceList.Start());
    EXPECT_EQ(1u, m_service.PriceListRequests().size()) << "nothing more is asked";
    EXPECT_EQ(webmoor::kSuccess, m_priceList.ReleaseConnection());
    EXPECT_EQ(webmoor::kSuccess, m_priceList.Shutdown());
    EXPECT_EQ(PriceListClient::kNotInitialized, m_priceList.GetState());
}

TEST_F(PriceListTest, AHostThatStopsWithoutAnAddressFailsTheClient)
{
    // The configuration (read when the host first asks) names no address for
    // the service, and the locator has none.
    m_service.Configure(kClientId, false);
    m_service.AnswerLocate(FakeAnswer{404, "text/plain", ""});
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Init(Settings()));
    ASSERT_EQ(webmoor::kSuccess, m_priceList.Start());
    ASSERT_TRUE(Pump([this] { return !m_priceList.IsBusy(); }));
    EXPECT_EQ(PriceListClient::kFailed, m_priceList.GetState());
    EXPECT_EQ(kolvane::kErrorInvalidState, m_priceList.GetLastError());
    EXPECT_EQ(0u, m_service.PriceListRequests().size());
}

// The store's price-list step: the product is the application's number, the
// platform "linux"; the answer is loaded as from the server (and so saved),
// and released. A second step releases the first answer and downloads again;
// an answer that is no catalogue is refused and the catalogue stays.
TEST_F(PriceListTest, TheStoreLoadsWhatItDownloads)
{
    gametest::SettingsScope scope;
    GameSettings settings;
    settings.MakeCipherSeeds();
    const std::int32_t pid = Application::s_pid;
    Application::s_pid = 7;
    LocalStoreMP store;
    m_service.AnswerPriceList(FakeAnswer{200, "application/json", gametest::CatalogueText({{1, 444}})});
    store.RequestPriceList(m_client);
    const auto step = [&] { store.Update(); };
    ASSERT_TRUE(Pump([&] { return store.GetPrice(1, 0) == 444; }, step));
    EXPECT_FALSE(store.GetPriceListClient().HasResponse()) << "released once loaded";
    ASSERT_EQ(1u, m_service.PriceListRequests().size());
    EXPECT_EQ("/?format=json&product=7&platform=linux", m_service.PriceListRequests()[0].target);
    std::ifstream file(LocalStoreMP::SavedPath(), std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::string text;
    ASSERT_TRUE(LocalStoreMP::DecodeSaved(saved, true, settings.cipherSeedA, settings.cipherSeedB, text));
    EXPECT_EQ(gametest::CatalogueText({{1, 444}}), text);

    m_service.AnswerPriceList(FakeAnswer{200, "application/json", "[]"});
    gametest::ConsoleCapture console;
    store.RequestPriceList(m_client);
    ASSERT_TRUE(Pump([&] { return m_service.PriceListRequests().size() == 2 && !store.GetPriceListClient().IsBusy() &&
                                  !store.GetPriceListClient().HasResponse(); },
                     step));
    EXPECT_NE(std::string::npos, console.Take().find("price list answer refused: not a catalogue"));
    EXPECT_EQ(444, store.GetPrice(1, 0));
    Application::s_pid = pid;
}

} // namespace
