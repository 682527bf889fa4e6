// The data text of an alert event, as the alert service's stream delivers
// it, handed to the online services manager's alert step. Only a JSON object
// whose "type" is the text "connection" (any case) may change the state:
// then the error request, which without a login asked for falls back to
// state 0; anything else leaves the lobby's home state as it was.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/OnlineServicesManager.h"
#include "resources/AKLogger.h"
#include "webmoor/Json.h"

namespace {

bool NamesConnection(const std::string& data)
{
    webmoor::Json::Value value;
    if (!webmoor::IsOperationSuccess(webmoor::ParseJson(data, value)) || !value.isObject() ||
        !value.isMember("type") || !value["type"].isString())
        return false;
    const std::string type = value["type"].asString();
    static const char kWord[] = "connection";
    if (type.size() != sizeof kWord - 1)
        return false;
    for (std::size_t i = 0; i < type.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(type[i])) != kWord[i])
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 14)
        return 0;
    static OnlineServicesManager* manager = [] {
        for (int category = 0; category < AKLogger::kCategoryCount; ++category)
            AKLogger::SetCategoryEnabled(category, false);
        return new OnlineServicesManager();
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    manager->SetState(OnlineServicesManager::OSMS_LOGGED_IN);
    const bool handled = manager->HandleAlertData(text);
    const bool changed = manager->GetState() != OnlineServicesManager::OSMS_LOGGED_IN;
    if (handled != changed || changed != NamesConnection(text))
        std::abort();
    return 0;
}
