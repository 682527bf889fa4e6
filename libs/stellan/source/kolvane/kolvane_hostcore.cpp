#include "kolvane/HostCore.h"

#include "kolvane/BackendEndpoints.h"
#include "kolvane/CalendarClock.h"
#include "kolvane/EnvironmentCore.h"
#include "kolvane/HostAddress.h"
#include "webmoor/Console.h"
#include "webmoor/Webmoor.h"

namespace kolvane {

namespace {

const char* const kLocatorEntry = "vardis";

} // namespace

HostCore::~HostCore()
{
    m_discovery.Close();
}

Result HostCore::Initialize(const ServiceSettings& settings, EnvironmentCore* environment, webmoor::Webmoor* library)
{
    webmoor::LockScope lock(m_mutex);
    if (GetState() != kNotInitialized)
        return kErrorInvalidState;
    m_settings = settings;
    m_environment = environment;
    m_library = library;
    if (settings.serviceName.empty())
        return kErrorMissingValue;
    m_plainHttpLocator = BackendEndpoints::Get().plainHttpLocator;
    ClearLastError();
    return kSuccess;
}

void HostCore::SetAddress(const std::string& address)
{
    m_address = address;
    m_locatedTime = address.empty() ? 0 : CalendarClock::Now();
}

void HostCore::ResetLocked()
{
    SetAddress(std::string());
    m_discovery.Close();
    ClearLastError();
}

Result HostCore::SendLocate(const std::string& locatorText)
{
    std::string locator;
    AddressScheme scheme = AddressScheme::kNone;
    if (!ParseHostAddress(locatorText, locator, &scheme)) {
        webmoor::Console::Print(2, "kolvane: the configured locator address was refused\n");
        return kErrorLocatorAnswer;
    }
    if (m_discovery.Initialize(*m_library) != kSuccess)
        return kErrorDiscoveryConnection;
    // Plain http only where the build allows it and the configuration asks for
    // no more; https otherwise.
    const bool secure = !m_plainHttpLocator || scheme == AddressScheme::kHttps;
    if (m_discovery.Locate(locator, secure, m_settings.serviceName, m_settings.clientId, m_settings.credential) !=
        kSuccess)
        return kErrorLocateRequest;
    return kSuccess;
}

Result HostCore::RefreshEnvironment()
{
    m_environment->Refresh();
    std::string ignored;
    const Result result = m_environment->Lookup(kLocatorEntry, ignored);
    if (result != kSuccess && result != kErrorPending)
        return result;
    SetState(kWaiting);
    return kSuccess;
}

Result HostCore::StartLocating()
{
    if (m_environment->HasConfiguration()) {
        std::string locatorText;
        if (m_environment->Lookup(kLocatorEntry, locatorText) != kSuccess)
            return RefreshEnvironment();
        if (!m_library)
            return kErrorInvalidHandle;
        if (SendLocate(locatorText) == kSuccess) {
            SetState(kRunning);
            return kSuccess;
        }
    }
    if (m_environment->IsLoading()) {
        SetState(kWaiting);
        return kSuccess;
    }
    return RefreshEnvironment();
}

Result HostCore::Locate()
{
    webmoor::LockScope lock(m_mutex);
    switch (GetState()) {
    case kIdle:
        break;
    case kWaiting:
    case kRunning:
        return kErrorPending;
    case kDone:
        return kSuccess;
    default:
        return kErrorInvalidState;
    }
    if (!m_environment)
        return kErrorInvalidState;
    if (!m_settings.locateOnly && m_environment->HasConfiguration()) {
        std::string configured;
        if (m_environment->Lookup(m_settings.serviceName, configured) == kSuccess) {
            std::string address;
            if (!ParseHostAddress(configured, address))
                return kErrorLocatorAnswer;
            SetAddress(address);
            m_environment->GetDate(m_date);
            SetState(kDone);
            return kSuccess;
        }
    }
    return StartLocating();
}

Result HostCore::GetAddress(std::string& out)
{
    webmoor::LockScope lock(m_mutex);
    switch (GetState()) {
    case kWaiting:
    case kRunning:
        return kErrorPending;
    case kDone:
        break;
    default:
        return kErrorInvalidState;
    }
    if (!m_address.empty() && std::difftime(CalendarClock::Now(), m_locatedTime) > kAddressLifetime)
        ResetLocked();
    out = m_address;
    return kSuccess;
}

Result HostCore::Reset()
{
    webmoor::LockScope lock(m_mutex);
    if (GetState() == kNotInitialized)
        return kErrorInvalidState;
    ResetLocked();
    return kSuccess;
}

Result HostCore::GetDate(std::string& out)
{
    webmoor::LockScope lock(m_mutex);
    out = m_date;
    return kSuccess;
}

Result HostCore::SetCredential(const std::string& credential)
{
    webmoor::LockScope lock(m_mutex);
    if (GetState() == kNotInitialized)
        return kErrorInvalidState;
    m_settings.credential.Set(credential);
    return kSuccess;
}

void HostCore::UpdateWaiting()
{
    if (m_environment->IsLoading())
        return;
    const std::string name = m_settings.locateOnly ? std::string(kLocatorEntry) : m_settings.serviceName;
    std::string value;
    const Result found = m_environment->Lookup(name, value);
    // Another host may have asked for a new configuration meanwhile.
    if (found == kErrorPending)
        return;
    if (found != kSuccess) {
        SetLastError(found);
        return;
    }
    if (!m_settings.locateOnly) {
        std::string address;
        if (!ParseHostAddress(value, address)) {
            webmoor::Console::Print(2, "kolvane: a configured service address was refused\n");
            SetLastError(kErrorLocatorAnswer);
            return;
        }
        SetAddress(address);
        m_environment->GetDate(m_date);
        SetState(kDone);
        return;
    }
    if (!m_library) {
        SetLastError(kErrorInvalidState);
        return;
    }
    const Result sent = SendLocate(value);
    if (sent != kSuccess)
        SetLastError(sent);
    else
        SetState(kRunning);
}

void HostCore::UpdateLocating()
{
    if (m_discovery.IsRunning())
        return;
    const webmoor::UrlResponse response = m_discovery.GetUrlResponse();
    const std::int32_t status = response.HasResponse() ? response.GetResponseCode() : 0;
    if (status == 200) {
        m_date.clear();
        m_discovery.GetResponseDate(m_date);
        std::string body;
        std::string mediaType;
        std::string address;
        if (m_discovery.GetResponseBody(body, mediaType) != kSuccess ||
            m_discovery.ReadAddress(body, mediaType, address) != kSuccess) {
            webmoor::Console::Print(2, "kolvane: the locator's answer held no usable address\n");
            SetLastError(kErrorLocatorAnswer);
        } else {
            SetAddress(address);
            SetState(kDone);
        }
    } else {
        SetLastError(kErrorLocatorStatusBase + static_cast<Result>(status));
    }
    m_discovery.Terminate();
}

Result HostCore::Update()
{
    webmoor::LockScope lock(m_mutex);
    if (HasError())
        return kSuccess;
    if (GetState() == kWaiting && m_environment)
        UpdateWaiting();
    else if (GetState() == kRunning)
        UpdateLocating();
    return kSuccess;
}

Result HostCore::Terminate()
{
    webmoor::LockScope lock(m_mutex);
    ClearLastError();
    m_discovery.Close();
    m_environment = nullptr;
    m_settings = ServiceSettings();
    m_library = nullptr;
    SetAddress(std::string());
    SetState(kNotInitialized);
    return kSuccess;
}

} // namespace kolvane
