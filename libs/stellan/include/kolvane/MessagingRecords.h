#pragma once

#include <string>

#include "kolvane/Optional.h"
#include "kolvane/Result.h"
#include "kolvane/SocialRecords.h"
#include "webmoor/Json.h"

namespace kolvane {
namespace messaging {

// What a sent message carries beside its sender and body; unset members send
// nothing. Which members are sent depends on which are set: a reply sends only
// its body and "reply_to"; a payload replaces the sender, body and the rest.
struct MessageOptions
{
    Optional<std::string> replaceLabel;
    Optional<std::uint32_t> delay;
    Optional<std::string> payload;
    Optional<std::string> replyTo;
    Optional<std::string> attachment;
    Optional<std::string> sound;
    // Sent whenever set, an empty text included.
    Optional<std::string> launchButton;
    Optional<std::string> templateName;
    Optional<std::string> templateArgs;
    // One parameter per entry under its own name; a name the call sends
    // itself (or "access_token", or empty) is refused.
    social::AttributeMap extraParameters;
};

// One received message.
struct Message
{
    std::string id;
    Optional<std::string> from;
    std::string body;
    Optional<std::string> replyTo;
    Optional<std::string> attachment;
    Optional<std::string> sound;
    Optional<std::string> launchButton;
    Optional<std::string> templateName;
    Optional<std::string> templateArgs;
    Optional<std::string> badge;
    // Every other member that is not null, under its own name.
    social::AttributeMap extraFields;
};

// "id", "from" (optional), "body", then "reply_to", "attachment", "sound",
// "launch_button", "template", "template_args", "badge" (optional texts), then
// every other member that is not null into extraFields (a member read again
// replaces the value held). The first failure ends the reading with its code;
// the record keeps what was read before.
Result ReadMessage(const webmoor::Json::Value& object, Message& out);

} // namespace messaging

struct ActivityPayload
{
    std::string message;
};

// One activity of an account.
struct Activity
{
    std::string id;
    std::string type;
    social::Account actor;
    std::string creation;
    std::string targetType;
    social::Account target;
    Optional<std::string> game;
    ActivityPayload payload;
};

// "message", a required text: 0x80000003 for a value that is null or not an
// object, or a null member; 0x80000002 for a missing or non-text member.
Result ReadActivityPayload(ActivityPayload& out, const webmoor::Json::Value& value);
// "id", "game" (optional), "type", "payload" (required, not null), "actor"
// (an account), "creation", "target_type", "target" (an account), stopping at
// the first failure.
Result ReadActivity(const webmoor::Json::Value& object, Activity& out);

} // namespace kolvane
