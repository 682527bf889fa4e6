#pragma once

#include <string>

#include "kolvane/Host.h"
#include "kolvane/ManagerBase.h"

namespace kolvane {

// What the service managers share: the client id, the service's one host and
// the library that every core of the service is made with.
class ServiceManagerBase : public ManagerBase
{
public:
    ServiceManagerBase() = default;
    ~ServiceManagerBase() override;

    // 0x80000003 when already initialised, 0x80000009 for an empty client id.
    Result Initialize(const std::string& clientId, const Host& host, webmoor::Webmoor* library);
    bool UsesCredential() const override { return true; }
    // Gives the text to the host as its locate credential.
    Result SetCredential(const std::string& credential) override;
    Result Clear() override;

    const Host& GetHost() const { return m_host; }

protected:
    std::string m_clientId;
    Host m_host;
};

} // namespace kolvane
