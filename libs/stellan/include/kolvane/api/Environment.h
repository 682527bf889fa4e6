#pragma once

#include <map>
#include <string>

#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The environment configuration service: a JSON object of names and addresses,
// fetched for the client id.
class Environment : public Service
{
public:
    // A GET of the path at the endpoint (scheme and host, with a port or a path
    // of its own): 0x80000003 unless the connection is valid and idle, else the
    // first failing step's code.
    Result RequestConfiguration(const std::string& endpoint, const std::string& path);

    // The entries of a status-200 answer: each member of a JSON object under its
    // name, as text (a member that is not a string reads as ""). A "text/plain"
    // body is the JSON text itself; other media types are read as GetResponse
    // gives them. A JSON value that is not an object gives no entries.
    // 0x80002003 when the body does not parse (entries unchanged).
    Result ReadConfiguration(const std::string& body, const std::string& mediaType,
                             std::map<std::string, std::string>& entries) const;
};

} // namespace api
} // namespace kolvane
