#include "kolvane/TokenCore.h"

#include <algorithm>
#include <cctype>

#include "webmoor/Console.h"
#include "webmoor/TextEncoding.h"
#include "webmoor/Webmoor.h"

namespace kolvane {

TokenCore::~TokenCore()
{
    m_authentication.Close();
}

Result TokenCore::Initialize(const TokenInfo& info)
{
    webmoor::LockScope lock(m_mutex);
    m_info = info;
    if (info.clientId.empty() || info.credentialKind.empty() || info.username.empty() || info.password.empty())
        return kErrorMissingValue;
    if (info.forUsername.isSet != info.forCredentialType.isSet)
        return kErrorMissingValue;
    if (info.forUsername.isSet && (info.forUsername.value.empty() || info.forCredentialType.value.empty()))
        return kErrorMissingValue;
    if (!info.scope.empty())
        AddScopesLocked(info.scope);
    ClearLastError();
    return kSuccess;
}

void TokenCore::AddScopesLocked(const std::string& scope)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : scope + " ") {
        if (!std::isspace(static_cast<unsigned char>(c))) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    const auto known = [this](const std::string& candidate) {
        return std::find(m_scopes.begin(), m_scopes.end(), candidate) != m_scopes.end();
    };
    if (std::all_of(words.begin(), words.end(), known))
        return;
    // A token being obtained keeps the request it already sent.
    ResetLocked();
    for (const std::string& candidate : words)
        if (!known(candidate))
            m_scopes.push_back(candidate);
}

Result TokenCore::AddScopes(const std::string& scope)
{
    webmoor::LockScope lock(m_mutex);
    AddScopesLocked(scope);
    return kSuccess;
}

std::string TokenCore::ScopeTextLocked() const
{
    std::string text;
    for (const std::string& word : m_scopes)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string TokenCore::GetScopeText()
{
    webmoor::LockScope lock(m_mutex);
    return ScopeTextLocked();
}

Result TokenCore::CheckObtained() const
{
    switch (GetState()) {
    case kDone:
        return kSuccess;
    case kWaiting:
    case kRunning:
        return kErrorPending;
    default:
        return kErrorInvalidState;
    }
}

Result TokenCore::GetAccessToken(std::string& out)
{
    webmoor::LockScope lock(m_mutex);
    const Result obtained = CheckObtained();
    if (obtained == kSuccess)
        out = m_accessToken;
    return obtained;
}

Result TokenCore::AppendEncodedAccessToken(std::string& out)
{
    webmoor::LockScope lock(m_mutex);
    const Result obtained = CheckObtained();
    if (obtained == kSuccess)
        webmoor::EncodeRfc3986(m_accessToken, out);
    return obtained;
}

Result TokenCore::ResetLocked()
{
    const std::uint32_t state = GetState();
    if (state != kDone && state != kFailed)
        return kErrorInvalidState;
    m_accessToken.clear();
    ClearLastError();
    return kSuccess;
}

Result TokenCore::Reset()
{
    webmoor::LockScope lock(m_mutex);
    return ResetLocked();
}

Result TokenCore::ClearScopes()
{
    webmoor::LockScope lock(m_mutex);
    m_scopes.clear();
    return ResetLocked();
}

Result TokenCore::SendAuthorize(const std::string& address)
{
    if (!m_info.library)
        return kErrorInvalidState;
    if (m_authentication.Initialize(*m_info.library) != kSuccess)
        return kErrorAuthenticationConnection;
    api::AuthorizeOptions options;
    options.forUsername = m_info.forUsername;
    options.forCredentialType = m_info.forCredentialType;
    if (m_authentication.Authorize(address, m_info.clientId, m_info.username, m_info.password, m_info.credentialKind,
                                   ScopeTextLocked(), m_info.deviceId, options) != kSuccess)
        return kErrorAuthorizeRequest;
    return kSuccess;
}

Result TokenCore::Authorize()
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
    Host& host = m_info.authHost;
    std::string address;
    if (host.GetAddress(address) != kSuccess || address.empty()) {
        host.Locate();
        if (!host.IsLocating()) {
            host.Reset();
            if (host.Locate() != kSuccess)
                return kErrorAuthenticationHost;
        }
        SetState(kWaiting);
        return kSuccess;
    }
    const Result sent = SendAuthorize(address);
    if (sent == kSuccess)
        SetState(kRunning);
    return sent;
}

void TokenCore::UpdateWaiting()
{
    Host& host = m_info.authHost;
    if (host.IsLocating())
        return;
    std::string address;
    if (!host.IsLocated() || host.GetAddress(address) != kSuccess || address.empty()) {
        host.Reset();
        SetLastError(kErrorAuthenticationHost);
        return;
    }
    const Result sent = SendAuthorize(address);
    if (sent != kSuccess)
        SetLastError(sent);
    else
        SetState(kRunning);
}

void TokenCore::UpdateAuthorizing()
{
    if (m_authentication.IsRunning())
        return;
    const webmoor::UrlResponse response = m_authentication.GetUrlResponse();
    if (!response.HasResponse()) {
        SetLastError(kErrorAccessTokenAnswer);
    } else if (response.GetResponseCode() != 200) {
        webmoor::Console::Print(2, "kolvane: the authentication service answered %d\n", response.GetResponseCode());
        SetLastError(kErrorAuthenticationStatusBase + static_cast<Result>(response.GetResponseCode()));
    } else {
        const void* data = nullptr;
        std::uint32_t size = 0;
        m_authentication.GetResponseData(data, size);
        if (api::Authentication::ReadAccessToken(data, size, m_accessToken) != kSuccess)
            SetLastError(kErrorAccessTokenAnswer);
        else
            SetState(kDone);
    }
    // The finished request still holds the password and the answer the token.
    m_authentication.Terminate();
}

Result TokenCore::Update()
{
    webmoor::LockScope lock(m_mutex);
    if (HasError())
        return kSuccess;
    if (GetState() == kWaiting)
        UpdateWaiting();
    else if (GetState() == kRunning)
        UpdateAuthorizing();
    return kSuccess;
}

Result TokenCore::Terminate()
{
    webmoor::LockScope lock(m_mutex);
    ClearLastError();
    m_authentication.Close();
    m_accessToken.clear();
    m_info = TokenInfo();
    SetState(kNotInitialized);
    return kSuccess;
}

} // namespace kolvane
