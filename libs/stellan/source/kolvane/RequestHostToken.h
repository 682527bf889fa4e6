#pragma once

#include <string>

#include "kolvane/RequestHost.h"
#include "kolvane/Token.h"

namespace kolvane {

// A request that needs its service's located host and an access token. After
// the host address it reads the token (obtaining it first when needed), then
// sends. A 401 answer is delivered like any other and also resets the token,
// so the next launch obtains a new one; a transfer that fails resets the host,
// so the next launch locates it again.
class RequestHostToken : public RequestHost
{
public:
    RequestHostToken() = default;
    ~RequestHostToken() override = default;

    Result Update() override;
    Result Launch() override;

    // 0x80000002 for a token that is not initialised.
    Result SetToken(const Token& token);
    // The token percent-encoded, as the call sends it.
    const std::string& GetAccessToken() const { return m_accessToken; }

protected:
    Token m_token;
    std::string m_accessToken;

private:
    // Appends the obtained token to m_accessToken, or starts obtaining it; an
    // empty field means wait.
    Result ResolveToken();
    bool ResolveTokenStep()
    {
        return FillStep(m_accessToken, [this] { return ResolveToken(); });
    }
    void CollectAnswer();
};

} // namespace kolvane
