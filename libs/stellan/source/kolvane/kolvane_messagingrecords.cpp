// Readers of received messages and of activities.
#include "kolvane/MemberReaders.h"
#include "kolvane/MessagingRecords.h"

namespace kolvane {
namespace messaging {

namespace {

// The members a message reads by name; none of them is an extra field.
const char* const kMessageMembers[] = {"id",    "from",          "body",     "reply_to",      "attachment",
                                       "sound", "launch_button", "template", "template_args", "badge"};

bool IsMessageMember(const std::string& name)
{
    for (const char* member : kMessageMembers)
        if (name == member)
            return true;
    return false;
}

} // namespace

Result ReadMessage(const webmoor::Json::Value& object, Message& out)
{
    Result result = ReadStringMember(object, {"id", &out.id});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"from", &out.from});
    if (result == kSuccess)
        result = ReadStringMember(object, {"body", &out.body});
    const MemberBinding<Optional<std::string>> optional[] = {
        {"reply_to", &out.replyTo},      {"attachment", &out.attachment}, {"sound", &out.sound},
        {"launch_button", &out.launchButton}, {"template", &out.templateName}, {"template_args", &out.templateArgs},
        {"badge", &out.badge}};
    for (const auto& binding : optional) {
        if (result != kSuccess)
            return result;
        result = ReadOptionalStringMember(object, binding);
    }
    if (result != kSuccess)
        return result;
    for (auto it = webmoor::JsonBegin(object); it != webmoor::JsonEnd(object); ++it) {
        const std::string name = webmoor::JsonIteratorName(it);
        webmoor::CustomArgument value;
        // Null members convert to nothing and are left out.
        if (IsMessageMember(name) || webmoor::FromJson(*it, value) != kSuccess)
            continue;
        // A member read again replaces the value held: nothing stale is shown.
        out.extraFields.Remove(name);
        out.extraFields.Add(name, value);
    }
    return kSuccess;
}

} // namespace messaging

Result ReadActivityPayload(ActivityPayload& out, const webmoor::Json::Value& value)
{
    return ReadStringMember(value, {"message", &out.message});
}

Result ReadActivity(const webmoor::Json::Value& object, Activity& out)
{
    Result result = ReadStringMember(object, {"id", &out.id});
    if (result == kSuccess)
        result = ReadOptionalStringMember(object, {"game", &out.game});
    if (result == kSuccess)
        result = ReadStringMember(object, {"type", &out.type});
    if (result == kSuccess)
        result = ReadRecordMember(object, MemberBinding<ActivityPayload>{"payload", &out.payload},
                                  [](const webmoor::Json::Value& value, ActivityPayload& payload) {
                                      return ReadActivityPayload(payload, value);
                                  });
    if (result == kSuccess)
        result = ReadAccountMember(object, {"actor", &out.actor});
    if (result == kSuccess)
        result = ReadStringMember(object, {"creation", &out.creation});
    if (result == kSuccess)
        result = ReadStringMember(object, {"target_type", &out.targetType});
    if (result == kSuccess)
        result = ReadAccountMember(object, {"target", &out.target});
    return result;
}

} // namespace kolvane
