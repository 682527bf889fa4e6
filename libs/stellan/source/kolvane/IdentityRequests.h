#pragma once

#include <string>

#include "kolvane/RequestApi.h"
#include "kolvane/RequestHostToken.h"
#include "kolvane/api/Authentication.h"

namespace kolvane {
namespace identity {

// The requests of the identity service, built by the authentication call
// object with the located host and the identity token.

class SetDeviceInfo : public RequestApi<RequestHostToken, api::Authentication>
{
public:
    void Set(const DeviceInfo& device) { m_device = device; }
    Result SendRequest() override;

private:
    DeviceInfo m_device;
};

// The password lives in the request alone and goes with it.
class AddCredential : public RequestApi<RequestHostToken, api::Authentication>
{
public:
    void Set(const std::string& username, const std::string& password, const std::string& credentialType);
    Result SendRequest() override;

private:
    std::string m_username;
    std::string m_password;
    std::string m_credentialType;
};

} // namespace identity
} // namespace kolvane
