#pragma once

// The fixture of one backend service's operations: a logged-in client, the
// service's handle, the access token its first call carried, and the wire
// tables run on it.

#include <string>
#include <utility>
#include <vector>

#include "support/ServiceClient.h"
#include "support/WireCase.h"

namespace kolvanetest {

template <typename Handle>
class ServiceOperations : public ServiceClient
{
protected:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    void TearDown() override
    {
        m_service.Release();
        ServiceClient::TearDown();
    }

    void Run(const std::vector<WireCase>& cases) { RunWireCases(m_backend, Frame(), m_service, cases); }
    // The access token, then the call's own parameters.
    Pairs With(Pairs parameters) const
    {
        parameters.insert(parameters.begin(), {"access_token", m_token});
        return parameters;
    }

    Handle m_service;
    std::string m_token;
};

} // namespace kolvanetest
