#include "progression/PriceListClient.h"

#include "kolvane/ServiceSettings.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/UrlRequest.h"
#include "webmoor/UrlResponse.h"

namespace {

constexpr const char* kServiceName = "offline_items";
constexpr std::uint32_t kShutdownWaitMs = 200;

// A query value as it goes on the wire: percent-encoded, so that no text of
// the settings can add or cut a parameter.
std::string PriceListClientEncoded(const std::string& value)
{
    std::string out;
    webmoor::EncodeRfc3986(value, out);
    return out;
}

} // namespace

PriceListClient::~PriceListClient() { Shutdown(); }

webmoor::Result PriceListClient::Init(const PriceListClientSettings& settings)
{
    if (m_state != kNotInitialized)
        return webmoor::kErrorInvalidState;
    if (settings.product.empty() || !settings.client.IsInitialized())
        return webmoor::kErrorPlatformSetup;
    if (m_library.Initialize(webmoor::Webmoor::CreationSettings()) != webmoor::kSuccess) {
        m_library.Terminate(kShutdownWaitMs);
        m_library.Release();
        return webmoor::kErrorPlatformSetup;
    }
    // A service address that the environment's configuration names is taken
    // at once; otherwise the locator is asked.
    kolvane::ServiceSettings service;
    service.serviceName = kServiceName;
    service.locateOnly = false;
    m_host = settings.client.CreateHost(service);
    if (!m_host.IsValid()) {
        m_host.Release();
        // The library goes too, so that a later Init can start afresh.
        m_library.Terminate(kShutdownWaitMs);
        m_library.Release();
        return webmoor::kErrorPlatformSetup;
    }
    m_settings = settings;
    m_lastError = webmoor::kSuccess;
    m_state = kReady;
    return webmoor::kSuccess;
}

webmoor::Result PriceListClient::Start()
{
    if (m_state != kReady)
        return webmoor::kErrorInvalidState;
    std::string address;
    m_host.GetAddress(address);
    if (!address.empty())
        return SendRequest(address);
    if (m_host.IsValid() && m_host.Locate() == kolvane::kSuccess) {
        m_state = kLocating;
        return webmoor::kSuccess;
    }
    Fail(webmoor::kErrorNotAvailable);
    return webmoor::kErrorNotAvailable;
}

void PriceListClient::Update()
{
    switch (m_state) {
    case kLocating: {
        if (m_host.IsLocating())
            return;
        std::string address;
        m_lastError = m_host.GetAddress(address);
        if (!address.empty()) {
            SendRequest(address);
            return;
        }
        // A host that stopped without an address never gives one by
        // itself: the client fails with the query's code instead of waiting
        // for ever. An address that just expired is asked for again.
        if (m_lastError != webmoor::kSuccess)
            Fail(m_lastError);
        else if (m_host.Locate() != kolvane::kSuccess)
            Fail(webmoor::kErrorNotAvailable);
        return;
    }
    case kRunning: {
        if (m_connection.IsRunning())
            return;
        const webmoor::UrlResponse response = m_connection.GetUrlResponse();
        const std::int32_t status = response.HasResponse() ? response.GetResponseCode() : 0;
        if (status == 200) {
            m_state = kReady;
            return;
        }
        const webmoor::Result error = m_connection.GetLastError();
        Fail(error != webmoor::kSuccess ? error : webmoor::kErrorTransferFailed);
        return;
    }
    default:
        return;
    }
}

webmoor::Result PriceListClient::Shutdown()
{
    if (m_state == kNotInitialized)
        return webmoor::kSuccess;
    m_host.Release();
    m_settings.client.Release();
    m_connection.CancelRequest();
    m_connection.Release();
    m_library.Terminate(kShutdownWaitMs);
    m_library.Release();
    m_lastError = webmoor::kSuccess;
    m_state = kNotInitialized;
    return webmoor::kSuccess;
}

bool PriceListClient::HasResponse() const
{
    return m_state == kReady && m_connection.IsValid() && m_connection.GetUrlResponse().HasResponse();
}

webmoor::Result PriceListClient::GetResponseBody(std::string& text) const
{
    text.clear();
    return m_connection.GetUrlResponse().GetDataAsString(text);
}

webmoor::Result PriceListClient::GetResponseCode(std::int32_t& code) const
{
    if (IsBusy())
        return webmoor::kErrorRequestInUse;
    const webmoor::UrlResponse response = m_connection.GetUrlResponse();
    if (!response.IsValid())
        return webmoor::kErrorTransferFailed;
    code = response.HasResponse() ? response.GetResponseCode() : 0;
    return webmoor::kSuccess;
}

webmoor::Result PriceListClient::ReleaseConnection()
{
    if (m_state != kReady && m_state != kFailed)
        return webmoor::kErrorInvalidState;
    m_connection.Release();
    return webmoor::kSuccess;
}

std::string PriceListClient::ServiceUrl(const std::string& address)
{
    // The host hands out host[:port]; a scheme left to the transfer would be
    // guessed as plain http.
    return "https://" + address + "/";
}

webmoor::Result PriceListClient::SendRequest(const std::string& address)
{
    m_connection = m_library.CreateUrlConnection();
    webmoor::UrlRequest request = m_library.CreateUrlRequest();
    if (!m_connection.IsValid() || !request.IsValid()) {
        Fail(webmoor::kErrorNotAvailable);
        return webmoor::kErrorNotAvailable;
    }
    request.SetUrl(ServiceUrl(address));
    request.AddData("format", "json");
    request.AddData("product", PriceListClientEncoded(m_settings.product));
    request.AddData("platform", PriceListClientEncoded(m_settings.platform));
    // A start that fails leaves the connection stopped without an answer,
    // which the next update reports as a failure.
    m_connection.StartRequest(request);
    m_state = kRunning;
    return webmoor::kSuccess;
}

void PriceListClient::Fail(webmoor::Result error)
{
    m_lastError = error;
    m_state = kFailed;
}
