// Answers of the authorisation request: the input's first byte chooses the
// access-token-only form (odd, as '1') or the JSON form (even, as '0'); the
// rest is the body. The cache entry must hold exactly the body, or the
// answer's "access_token" string, or stay as it was when the answer is refused.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "orrel/Ostrel.h"
#include "webmoor/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool accessTokenOnly = (data[0] & 1) != 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    orrel::Ostrel::TokenEntry entry;
    entry.accessToken = "old";
    entry.tokenType = "kept";
    entry.scopeTimes["storage"] = 7;
    const bool read = orrel::Ostrel::ReadAuthorizeAnswer(body, accessTokenOnly, entry);
    if (entry.scopeTimes.size() != 1 || entry.scopeTimes["storage"] != 7)
        std::abort();
    if (accessTokenOnly) {
        if (!read || entry.accessToken != body || entry.tokenType != "kept")
            std::abort();
        return 0;
    }
    Json::Value root;
    const bool object = webmoor::ParseJson(body, root) == webmoor::kSuccess && root.isObject();
    if (read != object)
        std::abort();
    if (!read) {
        if (entry.accessToken != "old" || entry.tokenType != "kept")
            std::abort();
        return 0;
    }
    const Json::Value token = root.get("access_token", Json::Value());
    const std::string expected = token.isString() ? token.asString() : std::string();
    if (entry.accessToken != expected)
        std::abort();
    return 0;
}
