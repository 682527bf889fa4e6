#pragma once

#include <string>

#include "kolvane/Enumerations.h"
#include "kolvane/MessagingRecords.h"
#include "kolvane/api/Service.h"

namespace kolvane {
namespace api {

// The messaging service: messages between accounts over a transport, device
// endpoints and list subscriptions. Every builder takes the located host
// (host[:port], https) and the percent-encoded access token, which goes first
// and as it is; it answers 0x80000003 unless the connection is valid and idle,
// 0x80000002 for a path part that names nothing ("", "." or "..", a transport
// without a text), a set option that is empty (but "launch_button") or an
// extra parameter that would shadow one of the call's own (nothing is sent
// either way), else the first failing step's code or the send's.
class Messaging : public Service
{
public:
    // POST "messages/" transport "/" credentialType ":" userName, the
    // parameters chosen from the options: a reply sends "type" "play", "body"
    // and "reply_to"; else "replace_label", "delay", then "payload" alone or
    // "from", "body", "attachment", "sound", "launch_button", "template",
    // "template_args" and the extra parameters in name order.
    Result SendMessageToUser(const std::string& address, const std::string& accessToken,
                             messaging::Transport transport, const std::string& userName,
                             const std::string& credentialType, const std::string& from, const std::string& body,
                             const messaging::MessageOptions& options);
    // "from" and "body" only.
    Result SendMessageToUser(const std::string& address, const std::string& accessToken,
                             messaging::Transport transport, const std::string& userName,
                             const std::string& credentialType, const std::string& from, const std::string& body);
    // GET "messages/" transport "/me", "delete" "true" when asked.
    Result RetrieveMessages(const std::string& address, const std::string& accessToken,
                            messaging::Transport transport, bool deleteAfterReading);
    // GET and POST "messages/" transport "/me/" id.
    Result RetrieveMessage(const std::string& address, const std::string& accessToken,
                           messaging::Transport transport, const std::string& messageId);
    Result DeleteMessage(const std::string& address, const std::string& accessToken, messaging::Transport transport,
                         const std::string& messageId);
    // POST "transports/" transport "/endpoints/" endpoint; GET of the list.
    Result RegisterDevice(const std::string& address, const std::string& accessToken, messaging::Transport transport,
                          const std::string& endpoint);
    Result ListRegisteredDevices(const std::string& address, const std::string& accessToken,
                                 messaging::Transport transport);
    // POST "lists/" name "/me" and "lists/" name "/me/unsubscribe"; GET "lists/me".
    Result SubscribeToList(const std::string& address, const std::string& accessToken, const std::string& listName);
    Result UnsubscribeFromList(const std::string& address, const std::string& accessToken,
                               const std::string& listName);
    Result ShowSubscriptions(const std::string& address, const std::string& accessToken);
};

} // namespace api
} // namespace kolvane
