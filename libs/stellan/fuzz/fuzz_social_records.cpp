// Answers of the social service through its record readers: the input is
// parsed as JSON and read as an account, an achievement, a group and a
// request, at the top level and element by element when it is an array (as a
// friend list is read). No exception may escape, and a read that fails must
// leave every member after the failing one as it was.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kolvane/SocialRecords.h"
#include "JsonRecordsInput.h"
#include "webmoor/Json.h"

namespace {

using kolvane::kSuccess;
using kolvane::Result;
using namespace kolvane::social;

const char kMark[] = "\x01mark";

// Marked records: a member still marked after a read was not written.
Account MarkedAccount()
{
    Account account;
    account.credential = kMark;
    account.name = kMark;
    account.avatar.value = kMark;
    account.online = true;
    return account;
}

bool IsMarked(const Account& account)
{
    return account.credential == kMark && account.name == kMark && account.avatar.value == kMark &&
           !account.avatar.isSet && account.online;
}

Group MarkedGroup()
{
    Group group;
    group.id = kMark;
    group.name = kMark;
    group.category.value = kMark;
    group.membership = kMark;
    group.memberCount = -7;
    group.memberLimit.value = 7;
    group.owner = MarkedAccount();
    group.description.value = kMark;
    return group;
}

// The last member of each record is written only by a whole read, and the
// nested records are replaced only whole: after a failure they keep their
// marks.
void ReadAccountOnce(const webmoor::Json::Value& value)
{
    Account account = MarkedAccount();
    if (ReadAccount(value, account) != kSuccess && !account.online)
        std::abort();
}

void ReadAchievementOnce(const webmoor::Json::Value& value)
{
    Achievement achievement;
    achievement.count = -7;
    if (ReadAchievement(value, achievement) != kSuccess && achievement.count != -7)
        std::abort();
}

void ReadGroupOnce(const webmoor::Json::Value& value)
{
    Group group = MarkedGroup();
    if (ReadGroup(value, group) == kSuccess)
        return;
    if (group.description.isSet || group.description.value != kMark)
        std::abort();
    // Only a description of another type fails after the owner was read.
    static const char kKey[] = "description";
    const webmoor::Json::Value* description = value.isObject() ? value.find(kKey, kKey + sizeof kKey - 1) : nullptr;
    const bool afterOwner = description && !description->isNull() && !description->isString();
    if (!afterOwner && !IsMarked(group.owner))
        std::abort();
}

void ReadRequestOnce(const webmoor::Json::Value& value)
{
    SocialRequest request;
    request.requester = MarkedAccount();
    request.group.value = MarkedGroup();
    const Result read = ReadSocialRequest(request, value);
    const Group& group = request.group.value;
    if (!request.group.isSet && (group.id != kMark || !IsMarked(group.owner)))
        std::abort();
    if (read != kSuccess && request.group.isSet)
        std::abort();
}

void ReadAll(const webmoor::Json::Value& value)
{
    ReadAccountOnce(value);
    ReadAchievementOnce(value);
    ReadGroupOnce(value);
    ReadRequestOnce(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return ReadJsonRecordsInput(data, size, ReadAll);
}
