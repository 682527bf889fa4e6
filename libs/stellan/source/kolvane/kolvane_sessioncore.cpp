#include "kolvane/SessionCore.h"

#include "kolvane/HandleManager.h"
#include "webmoor/Console.h"

namespace kolvane {

namespace {

// The scope of the session's own token.
const char* const kSessionScope = "auth";

} // namespace

std::uint32_t SessionCore::s_sessionManagedTypeId = 0;

SessionCore::~SessionCore()
{
    SessionCore::Terminate();
}

Result SessionCore::Initialize(const SessionSettings& settings)
{
    webmoor::LockScope lock(m_mutex);
    if (m_state.load() != kNotInitialized)
        return kErrorInvalidState;
    if (s_sessionManagedTypeId == 0 && HandleManager::GetInstance()) {
        if (!IsOperationSuccess(HandleManager::RegisterTypeId(s_sessionManagedTypeId)) ||
            s_sessionManagedTypeId == 0) {
            webmoor::Console::Print(2, "kolvane: no handle type id left for the session\n");
            return kErrorOperationFailed;
        }
    }
    m_settings = settings;
    const Result tokens =
        m_tokenManager.Initialize(settings.clientId, settings.deviceId, settings.authHost, settings.library);
    if (!IsOperationSuccess(tokens)) {
        TerminateLocked();
        return tokens;
    }
    m_state.store(kIdle);
    ClearLastError();
    return kSuccess;
}

Result SessionCore::Login(const std::string& username, const std::string& password,
                          const std::string& credentialKind)
{
    webmoor::LockScope lock(m_mutex);
    if (m_state.load() != kIdle)
        return kErrorInvalidState;
    m_username = username;
    m_password = password;
    m_credentialKind = credentialKind;
    const Result given = m_tokenManager.SetCredentials(username, password, credentialKind);
    if (!IsOperationSuccess(given))
        return given;
    TokenSettings settings;
    settings.scope = kSessionScope;
    m_sessionToken = m_tokenManager.CreateToken(settings);
    const Result started = m_sessionToken.Authorize();
    if (!IsOperationSuccess(started)) {
        SetLastError(started);
        m_state.store(kFailed);
        return started;
    }
    m_state.store(kLoggingIn);
    return kSuccess;
}

Result SessionCore::Logout()
{
    // Under the mutex: Update changes the same state and tokens.
    webmoor::LockScope lock(m_mutex);
    const std::uint32_t state = m_state.load();
    if (state == kNotInitialized)
        return kErrorInvalidState;
    m_sessionToken.Release();
    if (state == kLoggingIn || state == kLoggedIn)
        m_tokenManager.SetCredentials(std::string(), std::string(), std::string());
    m_state.store(kIdle);
    ClearLastError();
    return kSuccess;
}

Token SessionCore::CreateToken(const TokenSettings& settings)
{
    webmoor::LockScope lock(m_mutex);
    if (m_state.load() != kLoggedIn)
        return Token();
    return m_tokenManager.CreateToken(settings);
}

std::string SessionCore::GetCredentialText()
{
    webmoor::LockScope lock(m_mutex);
    return m_credentialKind + ":" + m_username;
}

Result SessionCore::Update()
{
    webmoor::LockScope lock(m_mutex);
    switch (m_state.load()) {
    case kLoggingIn:
        m_tokenManager.UpdateAll();
        if (m_sessionToken.IsAuthorizing())
            break;
        if (m_sessionToken.HasError()) {
            SetLastError(m_sessionToken.GetLastError());
            m_state.store(kFailed);
        } else {
            m_state.store(kLoggedIn);
        }
        break;
    case kLoggedIn:
        // A later failure of the session token leaves the session logged in.
        m_tokenManager.UpdateAll();
        break;
    default:
        break;
    }
    return kSuccess;
}

void SessionCore::TerminateLocked()
{
    ClearLastError();
    m_settings = SessionSettings();
    m_username.clear();
    m_password.clear();
    m_credentialKind.clear();
    // Released before the manager is cleared, so that the token is deleted
    // there rather than kept until the manager goes.
    m_sessionToken.Release();
    m_tokenManager.Clear();
    m_state.store(kNotInitialized);
}

Result SessionCore::Terminate()
{
    webmoor::LockScope lock(m_mutex);
    TerminateLocked();
    return kSuccess;
}

} // namespace kolvane
