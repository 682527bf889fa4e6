#pragma once

#include <string>

#include "kolvane/Optional.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The service locator: where a named service is for this client and player.
class Discovery : public Service
{
public:
    // A GET of "locate" at the locator's host[:port] over https (or http when
    // `secure` is false) with "service", then "client_id" and "credential" when
    // set, every value percent-encoded once. 0x80000003 unless the connection
    // is valid and idle, else the first failing step's code.
    Result Locate(const std::string& locator, bool secure, const std::string& serviceName,
                  const Optional<std::string>& clientId, const Optional<std::string>& credential);

    // The address in a status-200 answer (body and media type as they came): the
    // first element of the JSON array that GetResponse gives, which must be a
    // valid host[:port]. 0x80003003 otherwise (address unchanged).
    Result ReadAddress(const std::string& body, const std::string& mediaType, std::string& address) const;
};

} // namespace api
} // namespace kolvane
