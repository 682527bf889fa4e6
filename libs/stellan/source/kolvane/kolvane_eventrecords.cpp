// Readers of the social service's event, tournament, award and gift records.
#include "kolvane/EventRecords.h"

namespace kolvane {
namespace social {

Result ReadEvent(const webmoor::Json::Value& object, Event& out)
{
    Result result = ReadStringMember(object, {"id", &out.id});
    if (result == kSuccess)
        result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"description", &out.description});
    if (result == kSuccess)
        result = ReadStringMember(object, {"category", &out.category});
    if (result == kSuccess)
        result = ReadStringMember(object, {"start_date", &out.startDate});
    if (result == kSuccess)
        result = ReadStringMember(object, {"end_date", &out.endDate});
    if (result == kSuccess)
        result = ReadAccountMember(object, {"owner", &out.owner});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"status", &out.status});
    if (result == kSuccess)
        result = ReadGroupMember(object, {"attendees", &out.attendees});
    if (result == kSuccess)
        result = ReadOptionalTournamentMember(object, {"tournament", &out.tournament});
    if (result != kSuccess)
        return result;
    static const char* const kFixed[] = {"id",       "name",  "description", "category",  "start_date",
                                         "end_date", "owner", "status",      "attendees", "tournament"};
    for (auto it = webmoor::JsonBegin(object); it != webmoor::JsonEnd(object); ++it) {
        const std::string name = webmoor::JsonIteratorName(it);
        bool fixed = false;
        for (const char* key : kFixed)
            fixed = fixed || name == key;
        if (fixed || it->isNull())
            continue;
        webmoor::CustomArgument value;
        result = ReadTypedTextMember(object, {name, &value});
        if (result != kSuccess)
            return result;
        // A value read again replaces the one held: nothing stale is shown.
        out.attributes.Remove(name);
        out.attributes.Add(name, value);
    }
    return kSuccess;
}

Result ReadTournamentInfo(const webmoor::Json::Value& object, TournamentInfo& out)
{
    Result result = ReadStringMember(object, {"type", &out.type});
    if (result == kSuccess)
        result = ReadOptionalTournamentLeaderboardMember(object, {"leaderboard", &out.leaderboard});
    if (result == kSuccess)
        result = ReadAwardListMember(object, {"awards", &out.awards});
    return result;
}

Result ReadTournamentLeaderboard(const webmoor::Json::Value& object, TournamentLeaderboard& out)
{
    Result result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadStringMember(object, {"order", &out.order});
    return result;
}

Result ReadAward(const webmoor::Json::Value& object, Award& out)
{
    Result result = ReadGiftListMember(object, {"gifts", &out.gifts});
    if (result == kSuccess)
        result = ReadUnsignedPairMember(object, "rank_interval", out.startRank, out.endRank);
    return result;
}

Result ReadGift(const webmoor::Json::Value& object, Gift& out)
{
    Result result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadStringMember(object, {"value", &out.value});
    return result;
}

} // namespace social

Result ReadOptionalTournamentMember(const webmoor::Json::Value& object,
                                    const MemberBinding<Optional<social::TournamentInfo>>& binding)
{
    return ReadOptionalRecordMember(object, binding, social::ReadTournamentInfo);
}

Result ReadOptionalTournamentLeaderboardMember(const webmoor::Json::Value& object,
                                               const MemberBinding<Optional<social::TournamentLeaderboard>>& binding)
{
    return ReadOptionalRecordMember(object, binding, social::ReadTournamentLeaderboard);
}

Result ReadAwardListMember(const webmoor::Json::Value& object, const MemberBinding<std::vector<social::Award>>& binding)
{
    return ReadRecordListMember(object, binding, social::ReadAward);
}

Result ReadGiftListMember(const webmoor::Json::Value& object, const MemberBinding<std::vector<social::Gift>>& binding)
{
    return ReadRecordListMember(object, binding, social::ReadGift);
}

Result ReadUnsignedPairMember(const webmoor::Json::Value& object, const std::string& key, std::uint32_t& first,
                              std::uint32_t& second)
{
    const webmoor::Json::Value* member = nullptr;
    const Result found = detail::FindMember(object, key, member);
    return found != kSuccess ? found : ReadUnsignedPair(*member, first, second);
}

} // namespace kolvane
