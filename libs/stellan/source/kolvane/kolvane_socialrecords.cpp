// Readers of the social service's account, achievement, group and request
// records.
#include "kolvane/SocialRecords.h"

namespace kolvane {
namespace social {

Result ReadAccount(const webmoor::Json::Value& object, Account& out)
{
    Result result = ReadStringMember(object, {"credential", &out.credential});
    if (result == kSuccess)
        result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"avatar", &out.avatar});
    if (result == kSuccess)
        result = ReadBoolMember(object, {"online", &out.online});
    return result;
}

Result ReadAchievement(const webmoor::Json::Value& object, Achievement& out)
{
    Result result = ReadStringMember(object, {"trophy_id", &out.trophyId});
    if (result == kSuccess)
        result = ReadStringMember(object, {"date", &out.date});
    if (result == kSuccess)
        result = ReadIntMember(object, {"count", &out.count});
    return result;
}

Result ReadGroup(const webmoor::Json::Value& object, Group& out)
{
    Result result = ReadStringMember(object, {"id", &out.id});
    if (result == kSuccess)
        result = ReadStringMember(object, {"name", &out.name});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"category", &out.category});
    if (result == kSuccess)
        result = ReadStringMember(object, {"membership", &out.membership});
    if (result == kSuccess)
        result = ReadIntMember(object, {"member_count", &out.memberCount});
    if (result == kSuccess)
        result = ReadOptionalUIntMember(object, {"member_limit", &out.memberLimit});
    if (result == kSuccess)
        result = ReadAccountMember(object, {"owner", &out.owner});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"description", &out.description});
    return result;
}

Result ReadSocialRequest(SocialRequest& out, const webmoor::Json::Value& object)
{
    Result result = ReadStringMember(object, {"id", &out.id});
    if (result == kSuccess)
        result = ReadStringMember(object, {"creation", &out.creation});
    if (result == kSuccess)
        result = ReadStringMember(object, {"type", &out.type});
    if (result == kSuccess)
        result = ReadAccountMember(object, {"requester", &out.requester});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"connection_type", &out.connection_type});
    if (result == kSuccess)
        result = ReadOptionalRecordMember(object, MemberBinding<Optional<Group>>{"group", &out.group}, ReadGroup);
    return result;
}

} // namespace social

Result ReadAccountMember(const webmoor::Json::Value& object, const MemberBinding<social::Account>& binding)
{
    return ReadRecordMember(object, binding, social::ReadAccount);
}

Result ReadGroupMember(const webmoor::Json::Value& object, const MemberBinding<social::Group>& binding)
{
    return ReadRecordMember(object, binding, social::ReadGroup);
}

} // namespace kolvane
