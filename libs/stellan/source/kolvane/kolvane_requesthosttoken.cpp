#include "kolvane/RequestHostToken.h"

namespace kolvane {

namespace {

constexpr std::uint32_t kUnauthorized = 401;

} // namespace

Result RequestHostToken::SetToken(const Token& token)
{
    if (!token.IsInitialized())
        return kErrorInvalidArgument;
    m_token = token;
    return kSuccess;
}

Result RequestHostToken::Launch()
{
    m_accessToken.clear();
    return RequestHost::Launch();
}

Result RequestHostToken::ResolveToken()
{
    if (m_token.IsAuthorized())
        return m_token.AppendEncodedAccessToken(m_accessToken);
    if (m_token.IsAuthorizing())
        return kSuccess;
    if (m_token.HasError())
        return m_token.GetLastError();
    return m_token.Authorize();
}

void RequestHostToken::CollectAnswer()
{
    std::uint32_t status = 0;
    const Result read = GetResponseCode(status);
    if (!IsOperationSuccess(read)) {
        SetLastError(read);
        return;
    }
    if (status == kUnauthorized) {
        m_token.Reset();
        m_accessToken.clear();
    }
    m_running = false;
    m_responseReady = true;
}

Result RequestHostToken::Update()
{
    // The host address is read once per launch: an address that expires while
    // the token is obtained is kept for this call.
    if (!CheckReadyForUpdate() || !ResolveHostStep() || !ResolveTokenStep() || !SendStep())
        return kSuccess;
    if (IsApiResponseReady()) {
        CollectAnswer();
    } else if (!IsApiRunning() && HasApiFailed()) {
        m_host.Reset();
        m_hostAddress.clear();
        SetLastError(GetApiLastError());
    }
    return kSuccess;
}

} // namespace kolvane
