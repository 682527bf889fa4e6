#include "kolvane/EnvironmentCore.h"

#include <algorithm>

#include "webmoor/Console.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/Webmoor.h"

namespace kolvane {

namespace {

// The client id as the game portal names its configuration file: ":" becomes
// "_". The stored id is percent-encoded, so it is read back first and the
// portal name is encoded once.
std::string PortalName(const std::string& clientId)
{
    std::string decoded;
    webmoor::DecodeRfc3986(clientId, decoded);
    std::replace(decoded.begin(), decoded.end(), ':', '_');
    std::string name;
    webmoor::EncodeRfc3986(decoded, name);
    return name;
}

} // namespace

EnvironmentCore::~EnvironmentCore()
{
    m_api.Close();
}

Result EnvironmentCore::Initialize(const std::string& clientId, webmoor::Webmoor* library)
{
    webmoor::LockScope lock(m_mutex);
    if (m_state.load() != kNotInitialized)
        return kErrorInvalidState;
    if (clientId.empty())
        return kErrorMissingValue;
    m_clientId = clientId;
    m_library = library;
    m_endpoints = BackendEndpoints::Get();
    m_state.store(kIdle);
    return kSuccess;
}

Result EnvironmentCore::Lookup(const std::string& name, std::string& out)
{
    webmoor::LockScope lock(m_mutex);
    switch (m_state.load()) {
    case kIdle: {
        const Result started = StartLoading();
        return started == kSuccess ? kErrorPending : started;
    }
    case kLoading:
        return kErrorPending;
    case kLoaded: {
        const auto found = m_entries.find(name);
        if (found == m_entries.end())
            return kErrorInvalidArgument;
        out = found->second;
        return kSuccess;
    }
    default:
        return kErrorInvalidState;
    }
}

Result EnvironmentCore::GetStatus(std::string& out)
{
    {
        webmoor::LockScope lock(m_mutex);
        if (m_state.load() == kIdle)
            return StartLoading();
    }
    return Lookup("status", out);
}

bool EnvironmentCore::HasConfiguration()
{
    webmoor::LockScope lock(m_mutex);
    return !m_entries.empty();
}

Result EnvironmentCore::Refresh()
{
    webmoor::LockScope lock(m_mutex);
    if (m_state.load() == kNotInitialized)
        return kErrorInvalidState;
    m_entries.clear();
    m_state.store(kIdle);
    m_api.Close();
    // A failure stored by an earlier load would otherwise stop every later
    // update, and hosts waiting for the configuration would wait for ever.
    ClearLastError();
    return kSuccess;
}

Result EnvironmentCore::GetDate(std::string& out)
{
    webmoor::LockScope lock(m_mutex);
    out = m_date;
    return kSuccess;
}

Result EnvironmentCore::SendRequest(bool portal)
{
    if (!m_library)
        return kErrorInvalidHandle;
    if (m_api.Initialize(*m_library) != kSuccess)
        return kErrorEnvironmentConnection;
    m_portal = portal;
    const Result sent = portal
        ? m_api.RequestConfiguration(m_endpoints.portal, "config/" + PortalName(m_clientId) + ".json")
        : m_api.RequestConfiguration(m_endpoints.environment, "config/" + api::Service::EncodeOnce(m_clientId));
    if (sent == kSuccess)
        m_state.store(kLoading);
    return sent;
}

Result EnvironmentCore::StartLoading()
{
    const Result sent = SendRequest(false);
    if (sent == kSuccess || sent == kErrorInvalidHandle || sent == kErrorEnvironmentConnection)
        return sent;
    m_api.Terminate();
    return LoadFromPortal();
}

Result EnvironmentCore::LoadFromPortal()
{
    const Result sent = SendRequest(true);
    if (sent == kSuccess || sent == kErrorInvalidHandle || sent == kErrorEnvironmentConnection)
        return sent;
    webmoor::Console::Print(2, "kolvane: the game portal's configuration request could not start\n");
    m_portal = false;
    m_api.Terminate();
    m_state.store(kFailed);
    return kErrorPortalRequest;
}

void EnvironmentCore::Finish()
{
    m_api.Terminate();
    m_state.store(kLoaded);
}

bool EnvironmentCore::FallBack(Result portalFailure)
{
    if (m_portal) {
        if (portalFailure != kSuccess)
            SetLastError(portalFailure);
        Finish();
        return true;
    }
    m_api.Terminate();
    if (LoadFromPortal() != kSuccess) {
        Finish();
        return true;
    }
    return false;
}

Result EnvironmentCore::Update()
{
    webmoor::LockScope lock(m_mutex);
    if (HasError() || m_state.load() != kLoading || m_api.IsRunning())
        return kSuccess;
    const webmoor::UrlResponse response = m_api.GetUrlResponse();
    if (!m_api.IsConnectionValid() || !response.HasResponse()) {
        FallBack(kSuccess);
        return kSuccess;
    }
    const std::int32_t status = response.GetResponseCode();
    if (status != 200) {
        if (m_portal) {
            webmoor::Console::Print(2, "kolvane: the game portal answered the configuration request with %d\n",
                                    status);
            SetLastError(kErrorEnvironmentBase + static_cast<Result>(status));
            Finish();
        } else {
            FallBack(kSuccess);
        }
        return kSuccess;
    }
    m_date.clear();
    m_api.GetResponseDate(m_date);
    std::string body;
    std::string mediaType;
    if (m_api.GetResponseBody(body, mediaType) != kSuccess ||
        m_api.ReadConfiguration(body, mediaType, m_entries) != kSuccess) {
        FallBack(kErrorPortalAnswer);
        return kSuccess;
    }
    Finish();
    return kSuccess;
}

Result EnvironmentCore::Terminate()
{
    webmoor::LockScope lock(m_mutex);
    m_api.Close();
    m_entries.clear();
    m_clientId.clear();
    m_library = nullptr;
    m_portal = false;
    m_state.store(kNotInitialized);
    return base::Managed::Terminate();
}

} // namespace kolvane
