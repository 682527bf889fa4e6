// The status-200 readers of the backend's bootstrap answers on the input: the
// environment configuration, the locator's address and the authorize answer.
// The first byte picks the reader and the media type; the rest is the body.
// A located address must come out valid, an obtained token not empty.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "kolvane/HostAddress.h"
#include "kolvane/api/Authentication.h"
#include "kolvane/api/Discovery.h"
#include "kolvane/api/Environment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kolvane;
    if (size == 0)
        return 0;
    static const char* const kMediaTypes[] = {"application/json", "text/plain", "text/html", "application/atom+xml"};
    const std::string mediaType = kMediaTypes[(data[0] >> 2) % 4];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: {
        api::Environment environment;
        std::map<std::string, std::string> entries;
        if (environment.ReadConfiguration(body, mediaType, entries) != kSuccess && !entries.empty())
            std::abort();
        break;
    }
    case 1: {
        api::Discovery discovery;
        std::string address;
        if (discovery.ReadAddress(body, mediaType, address) == kSuccess && !IsValidHostAddress(address))
            std::abort();
        break;
    }
    default: {
        std::string token;
        if (api::Authentication::ReadAccessToken(body.data(), static_cast<std::uint32_t>(body.size()), token) ==
                kSuccess &&
            token.empty())
            std::abort();
        break;
    }
    }
    return 0;
}
