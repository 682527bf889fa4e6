#include "kolvane/api/Service.h"

#include <utility>
#include <vector>

#include "kolvane/RoomSearch.h"
#include "webmoor/TextEncoding.h"

namespace kolvane {
namespace api {

namespace {

std::string Encoded(const std::string& text)
{
    std::string encoded;
    webmoor::EncodeRfc3986(text, encoded);
    return encoded;
}

// The values encoded one by one, so that a "," inside a value cannot split it
// and the separators stay literal.
bool JoinList(const std::vector<std::string>& values, std::string& joined)
{
    if (values.empty())
        return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0)
            joined += ',';
        webmoor::EncodeRfc3986(values[i], joined);
    }
    return true;
}

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

} // namespace

Result Matchmaker::FindRoom(const std::string& address, const std::string& roomPathId, const RoomFilter& filter)
{
    if (CheckIdle() != kSuccess)
        return kErrorInvalidState;
    // Every list is checked before anything is built.
    const std::pair<const char*, const Optional<std::vector<std::string>>*> lists[] = {
        {"id", &filter.id},       {"name", &filter.name},
        {"member", &filter.member}, {"owner", &filter.owner},
        {"reservation", &filter.reservation},
    };
    std::vector<std::pair<const char*, std::string>> joined;
    for (const auto& list : lists) {
        if (!list.second->isSet)
            continue;
        std::string text;
        if (!JoinList(list.second->value, text))
            return kErrorInvalidArgument;
        joined.emplace_back(list.first, text);
    }

    webmoor::UrlRequest request;
    Result result = CreateRequest(request);
    const std::string path = roomPathId.empty() ? std::string("rooms") : "rooms/" + EncodeOnce(roomPathId);
    if (result == kSuccess)
        result = SetHttpsUrl(request, address, path, 0);
    for (const auto& entry : joined)
        if (result == kSuccess)
            result = AddData(request, entry.first, entry.second.c_str());
    if (result == kSuccess && filter.game_started.isSet)
        result = AddData(request, "game_started", TrueFalse(filter.game_started.value));
    if (result == kSuccess && filter.available_slots.isSet)
        result = AddData(request, "available_slots", webmoor::ToString(filter.available_slots.value).c_str());
    if (result == kSuccess && filter.full.isSet)
        result = AddData(request, "full", TrueFalse(filter.full.value));
    if (result == kSuccess && filter.team.isSet)
        result = AddData(request, "team", TrueFalse(filter.team.value));
    if (result == kSuccess && !(filter.team.isSet && filter.team.value))
        result = AddData(request, "IsReady", "true");
    for (const auto& entry : filter.attributes)
        if (result == kSuccess)
            result = AddData(request, Encoded(entry.first), Encoded(entry.second.GetText()).c_str());
    return result != kSuccess ? result : Send(request);
}

} // namespace api
} // namespace kolvane
