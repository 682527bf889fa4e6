#pragma once

#include <cstdint>
#include <string>

#include "kolvane/Client.h"
#include "kolvane/Host.h"
#include "webmoor/Result.h"
#include "webmoor/UrlConnection.h"
#include "webmoor/Webmoor.h"

// What the store gives the price-list client: the logged-in online client,
// the product's number at the game portal (decimal text) and the platform
// name.
struct PriceListClientSettings
{
    kolvane::Client client;
    std::string product;
    std::string platform;
};

// The client of the backend's price-list service "offline_items": locates
// the service through the online client, downloads the catalogue over its own
// web library and holds the answer until the store takes and releases it.
// States: 0 not initialised, 1 ready (an answer may be held), 2 locating,
// 3 request running, 4 failed (only Shutdown leaves it). Results are the web
// library's codes; the client logs nothing. Main thread only; the transfer
// runs on the web library's workers and is polled.
class PriceListClient
{
public:
    enum State : std::int32_t
    {
        kNotInitialized = 0,
        kReady = 1,
        kLocating = 2,
        kRunning = 3,
        kFailed = 4,
    };

    PriceListClient() = default;
    ~PriceListClient();
    PriceListClient(const PriceListClient&) = delete;
    PriceListClient& operator=(const PriceListClient&) = delete;

    // In state 0, with a product and an initialised online client: the web
    // library, the service's host, state 1. 0x80000003 in another state,
    // 0x80000007 for any other failure (the state stays 0).
    webmoor::Result Init(const PriceListClientSettings& settings);
    // In state 1: the request (state 3) or first the service's location
    // (state 2). 0x80000003 in another state; 0x80000006 when nothing could
    // be started (state 4).
    webmoor::Result Start();
    // One polling step; called every frame while initialised.
    void Update();
    // Everything released, state 0; always 0.
    webmoor::Result Shutdown();

    bool IsInitialized() const { return m_state != kNotInitialized; }
    bool IsBusy() const { return m_state == kLocating || m_state == kRunning; }
    std::int32_t GetState() const { return m_state; }
    webmoor::Result GetLastError() const { return m_lastError; }
    // Ready with a finished transfer's answer held.
    bool HasResponse() const;
    // Appends the held answer's body to text.
    webmoor::Result GetResponseBody(std::string& text) const;
    // The held answer's HTTP status (0 without an answer). 0x80000004 while
    // busy, 0x80000000 without a connection.
    webmoor::Result GetResponseCode(std::int32_t& code) const;
    // In state 1 or 4: drops the finished connection (the state stays).
    // 0x80000003 otherwise.
    webmoor::Result ReleaseConnection();

private:
    // The service's URL for a located address host[:port]; the address is
    // the backend's, so it is always reached over https.
    static std::string ServiceUrl(const std::string& address);
    // Sends the request to the address: state 3, or state 4 with 0x80000006
    // when it cannot be built.
    webmoor::Result SendRequest(const std::string& address);
    void Fail(webmoor::Result error);

    std::int32_t m_state = kNotInitialized;
    webmoor::Result m_lastError = webmoor::kSuccess;
    webmoor::Webmoor m_library;
    webmoor::UrlConnection m_connection;
    kolvane::Host m_host;
    PriceListClientSettings m_settings;
};
