#include "kolvane/TokenManager.h"

#include "kolvane/HostCore.h"
#include "kolvane/TokenCore.h"

namespace kolvane {

std::uint32_t TokenManager::s_tokenManagedTokenId = 0;

TokenManager::~TokenManager()
{
    TokenManager::Clear();
}

Result TokenManager::Initialize(const std::string& clientId, const std::string& deviceId, const Host& authHost,
                                webmoor::Webmoor* library)
{
    {
        ManagerLock lock(*this);
        if (!lock || m_initialized)
            return kErrorInvalidState;
        m_clientId = clientId;
        m_deviceId = deviceId;
        m_authHost = authHost;
    }
    return InitializeKind(s_tokenManagedTokenId, kErrorInvalidState, library);
}

Result TokenManager::SetCredentials(const std::string& username, const std::string& password,
                                    const std::string& credentialKind)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return kErrorInvalidState;
    for (base::ManagedHandled* core : m_objects)
        core->Terminate();
    m_username = username;
    m_password = password;
    m_credentialKind = credentialKind;
    return kSuccess;
}

Token TokenManager::CreateToken(const TokenSettings& settings)
{
    ManagerLock lock(*this);
    if (!lock || !m_initialized)
        return Token();
    TokenInfo info;
    info.authHost = m_authHost;
    info.clientId = m_clientId;
    info.deviceId = m_deviceId;
    info.library = m_library;
    info.username = m_username;
    info.password = m_password;
    info.credentialKind = m_credentialKind;
    info.scope = settings.scope;
    info.forUsername = settings.forUsername;
    info.forCredentialType = settings.forCredentialType;
    TokenCore* core =
        AddNew<TokenCore>(s_tokenManagedTokenId, [&](TokenCore& made) { return made.Initialize(info); });
    if (!core)
        return Token();
    return Token(core->GetHandleId());
}

Result TokenManager::Clear()
{
    {
        ManagerLock lock(*this);
        if (!lock)
            return kErrorInvalidState;
        m_clientId.clear();
        m_deviceId.clear();
        m_authHost.Release();
        m_username.clear();
        m_password.clear();
        m_credentialKind.clear();
    }
    return ManagerBase::Clear();
}

bool TokenManager::UsesCredential() const
{
    return true;
}

Result TokenManager::SetCredential(const std::string& credential)
{
    ManagerLock lock(*this);
    if (!lock)
        return kErrorInvalidState;
    if (HostCore* host = m_authHost.GetCore())
        host->SetCredential(credential);
    return kSuccess;
}

} // namespace kolvane
