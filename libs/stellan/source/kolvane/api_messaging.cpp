// The messaging service's request builders.
#include "kolvane/api/Messaging.h"

#include "webmoor/UrlRequest.h"

namespace kolvane {
namespace api {

using messaging::Transport;

Result Messaging::SendMessageToUser(const std::string& address, const std::string& accessToken,
                                    Transport transport, const std::string& userName,
                                    const std::string& credentialType, const std::string& from,
                                    const std::string& body, const messaging::MessageOptions& options)
{
    // The extra parameters go out only with a plain message; there they must
    // not send a second value under a key of the call's own.
    const bool plain = !options.replyTo.isSet && !options.payload.isSet;
    if (plain) {
        const Result checked = CheckAttributeNames(
            options.extraParameters, "extraParameters",
            {"type", "reply_to", "replace_label", "delay", "payload", "from", "body", "attachment", "sound",
             "launch_button", "template", "template_args"});
        if (checked != kSuccess)
            return checked;
    }
    const std::string transportText = messaging::ToString(transport);
    const std::string recipient = credentialType + ":" + userName;
    webmoor::UrlRequest request;
    Result result = Begin(request, address, accessToken, true,
                          {"messages/", {"transport", transportText}, "/", {"recipient", recipient}});
    if (result != kSuccess)
        return result;
    if (options.replyTo.isSet) {
        result = AddParameter(request, "type", "play");
        if (result == kSuccess)
            result = AddParameter(request, "body", body);
        if (result == kSuccess)
            result = AddOptionalParameter(request, "reply_to", options.replyTo);
        return Finish(request, result);
    }
    result = AddOptionalParameter(request, "replace_label", options.replaceLabel);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "delay", options.delay);
    if (options.payload.isSet) {
        if (result == kSuccess)
            result = AddOptionalParameter(request, "payload", options.payload);
        return Finish(request, result);
    }
    if (result == kSuccess)
        result = AddParameter(request, "from", from);
    if (result == kSuccess)
        result = AddParameter(request, "body", body);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "attachment", options.attachment);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "sound", options.sound);
    // Sent whenever set: an empty button label is the service's to read.
    if (result == kSuccess && options.launchButton.isSet)
        result = AddParameter(request, "launch_button", options.launchButton.value);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "template", options.templateName);
    if (result == kSuccess)
        result = AddOptionalParameter(request, "template_args", options.templateArgs);
    if (result == kSuccess)
        result = AddAttributes(request, options.extraParameters);
    return Finish(request, result);
}

Result Messaging::SendMessageToUser(const std::string& address, const std::string& accessToken,
                                    Transport transport, const std::string& userName,
                                    const std::string& credentialType, const std::string& from,
                                    const std::string& body)
{
    // Without options a message is plain: "from" and "body" alone.
    return SendMessageToUser(address, accessToken, transport, userName, credentialType, from, body,
                             messaging::MessageOptions());
}

Result Messaging::RetrieveMessages(const std::string& address, const std::string& accessToken,
                                   Transport transport, bool deleteAfterReading)
{
    const std::string transportText = messaging::ToString(transport);
    webmoor::UrlRequest request;
    Result result =
        Begin(request, address, accessToken, false, {"messages/", {"transport", transportText}, "/me"});
    if (result == kSuccess && deleteAfterReading)
        result = AddParameter(request, "delete", true);
    return Finish(request, result);
}

Result Messaging::RetrieveMessage(const std::string& address, const std::string& accessToken, Transport transport,
                                  const std::string& messageId)
{
    const std::string transportText = messaging::ToString(transport);
    return SendBare(address, accessToken, false,
                    {"messages/", {"transport", transportText}, "/me/", {"message_id", messageId}});
}

Result Messaging::DeleteMessage(const std::string& address, const std::string& accessToken, Transport transport,
                                const std::string& messageId)
{
    const std::string transportText = messaging::ToString(transport);
    return SendBare(address, accessToken, true,
                    {"messages/", {"transport", transportText}, "/me/", {"message_id", messageId}});
}

Result Messaging::RegisterDevice(const std::string& address, const std::string& accessToken, Transport transport,
                                 const std::string& endpoint)
{
    const std::string transportText = messaging::ToString(transport);
    return SendBare(address, accessToken, true,
                    {"transports/", {"transport", transportText}, "/endpoints/", {"endpoint", endpoint}});
}

Result Messaging::ListRegisteredDevices(const std::string& address, const std::string& accessToken,
                                        Transport transport)
{
    const std::string transportText = messaging::ToString(transport);
    return SendBare(address, accessToken, false, {"transports/", {"transport", transportText}, "/endpoints"});
}

Result Messaging::SubscribeToList(const std::string& address, const std::string& accessToken,
                                  const std::string& listName)
{
    return SendBare(address, accessToken, true, {"lists/", {"list_name", listName}, "/me"});
}

Result Messaging::UnsubscribeFromList(const std::string& address, const std::string& accessToken,
                                      const std::string& listName)
{
    return SendBare(address, accessToken, true, {"lists/", {"list_name", listName}, "/me/unsubscribe"});
}

Result Messaging::ShowSubscriptions(const std::string& address, const std::string& accessToken)
{
    return SendBare(address, accessToken, false, {"lists/me"});
}

} // namespace api
} // namespace kolvane
