// The identity service's operations, requests and credential reader.
#include "kolvane/IdentityRequests.h"
#include "kolvane/MemberReaders.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {
namespace identity {

Result SetDeviceInfo::SendRequest()
{
    return m_api.SetDeviceInfo(GetHostAddress(), GetAccessToken(), m_device);
}

void AddCredential::Set(const std::string& username, const std::string& password, const std::string& credentialType)
{
    m_username = username;
    m_password = password;
    m_credentialType = credentialType;
}

Result AddCredential::SendRequest()
{
    return m_api.AddCredential(GetHostAddress(), m_username, m_password, m_credentialType, GetAccessToken());
}

Result ReadCredential(Credential& credential, const webmoor::Json::Value& value)
{
    const MemberBinding<Optional<std::string>> texts[] = {
        {"credential", &credential.credential},
        {"modified", &credential.modified},
        {"created", &credential.created},
    };
    for (const MemberBinding<Optional<std::string>>& text : texts) {
        const Result read = ReadOptionalStringMember(value, text);
        if (read != kSuccess)
            return read;
    }
    if (!value.isObject())
        return kSuccess;
    for (auto member = value.begin(); member != value.end(); ++member) {
        const std::string name = member.name();
        if (name.empty() || name[0] != '_' || member->isNull())
            continue;
        webmoor::CustomArgument argument;
        const Result read = ReadTypedTextMember(value, MemberBinding<webmoor::CustomArgument>{name, &argument});
        if (read != kSuccess)
            return read;
        // An answer's value is the current one, whatever the record held.
        credential.attributes.Remove(name.substr(1));
        credential.attributes.Add(name.substr(1), argument);
    }
    return kSuccess;
}

} // namespace identity

Result Identity::SetDeviceInfo(const identity::DeviceInfo& device)
{
    return RunOperation<identity::SetDeviceInfo>(*this,
                                                 [&](identity::SetDeviceInfo& request) { request.Set(device); });
}

Result Identity::AddCredential(const std::string& username, const std::string& password,
                               const std::string& credentialType)
{
    return RunOperation<identity::AddCredential>(
        *this, [&](identity::AddCredential& request) { request.Set(username, password, credentialType); });
}

} // namespace kolvane
