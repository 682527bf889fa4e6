// The stats service's answer to the count of players online, as the online
// services manager reads it: any text gives a count from 0 on or -1, and a
// JSON object whose "count" is a whole number within 32 bits gives exactly
// that number.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/OnlineServicesManager.h"
#include "webmoor/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 14)
        return 0;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::int32_t count = OnlineServicesManager::ReadPlayersOnline(body);
    if (count < -1)
        std::abort();
    webmoor::Json::Value answer;
    if (webmoor::IsOperationSuccess(webmoor::ParseJson(body, answer)) && answer.isObject()) {
        const webmoor::Json::Value& member = answer["count"];
        if (member.isInt() && member.asInt() >= 0 && count != member.asInt())
            std::abort();
    } else if (count != -1) {
        std::abort();
    }
    return 0;
}
