/*
 * Checks the requests that messaging calls send: messages to a user, reading and deleting them,
 * device endpoints and list subscriptions. The fixture first learns the token through a harmless
 * subscription query, and the rows then compare method, path and parameters against it. Most of
 * the care goes into message options, because the options that are set decide which parameters are
 * sent and which are silently dropped. The two small row builders keep transport, recipient,
 * sender and body fixed, so that rows made with them differ only in their options.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kolvane/Services.h"
#include "support/OperationClient.h"
#include "support/WireCase.h"

using namespace kolvane;
using kolvanetest::Refused;
using kolvanetest::Sent;
using kolvanetest::WireCase;
using messaging::MessageOptions;
using messaging::Transport;

namespace {

class MessagingOperations : public kolvanetest::OperationClient<Messaging, &Client::GetMessaging>
{
protected:
    void SetUp() override
    {
        OperationClient::SetUp();
        // This has to come after the base set-up, which provides the service the call runs on.
        LearnToken("/lists/me", [this] { return m_service.ShowSubscriptions(); });
    }

    // A message to "T:N" on the inbox with sender F and body B.
    WireCase Message(const char* name, const MessageOptions& options, Pairs parameters)
    {
        // The lambda copies options, because the row runs later than this function and must not
        // depend on the caller's object. The path joins type and name as T:N, the reverse of the
        // argument order "N", "T".
        return kolvanetest::Sent(
            name,
            [this, options] { return m_service.SendMessageToUser(Transport::Inbox, "N", "T", "F", "B", options); },
            "POST", "/messages/inbox/T:N", With(std::move(parameters)));
    }
    // Same call as Message, but expected to be refused, so there is no path or parameter list to
    // state.
    WireCase RefusedMessage(const char* name, const MessageOptions& options)
    {
        return kolvanetest::Refused(name, [this, options] {
            return m_service.SendMessageToUser(Transport::Inbox, "N", "T", "F", "B", options);
        });
    }
};

// Options holding a single extra parameter with the value x, so a refusal can only come from the
// name.
MessageOptions WithExtra(const std::string& name)
{
    MessageOptions options;
    options.extraParameters.Add(name, webmoor::CustomArgument(std::string("x")));
    return options;
}

} // namespace

TEST_F(MessagingOperations, ParametersChosenFromTheOptions)
{
    // A reply wins over the other options: payload, sound and replace label are set here, yet only
    // type, body and reply_to are expected, and even the sender is left out.
    MessageOptions reply;
    reply.replyTo.Set("m1");
    reply.payload.Set("p");
    reply.sound.Set("s");
    reply.replaceLabel.Set("r");
    // Without a reply, a payload takes the place of sender and body, and the sound is dropped. The
    // delay of 0 is sent because it was set; being zero does not count as absent.
    MessageOptions payload;
    payload.payload.Set("{\"k\":1}");
    payload.replaceLabel.Set("L");
    payload.delay.Set(0);
    payload.sound.Set("s");
    // With neither reply nor payload the message is a plain one, and sender and body go out. An
    // empty launch button is sent as an empty value, unlike an empty sound, which is refused.
    MessageOptions plain;
    plain.attachment.Set("a");
    plain.sound.Set("s");
    plain.launchButton.Set("");
    plain.templateName.Set("t");
    plain.templateArgs.Set("1,2");
    // The extras are added as b, then a, and expected as a, then b. The integer 2 arrives as the
    // text "2".
    plain.extraParameters.Add("b", webmoor::CustomArgument(2));
    plain.extraParameters.Add("a", webmoor::CustomArgument(std::string("x y")));
    // Set but empty, which is not the same as leaving the option unset: the whole message is
    // refused.
    MessageOptions emptySound;
    emptySound.sound.Set("");
    Run({
        Sent("the five-argument form",
             [this] { return m_service.SendMessageToUser(Transport::Inbox, "N", "T", "F", "B"); }, "POST",
             "/messages/inbox/T:N", With({{"from", "F"}, {"body", "B"}})),
        Message("a reply", reply, {{"type", "play"}, {"body", "B"}, {"reply_to", "m1"}}),
        Message("a payload", payload, {{"replace_label", "L"}, {"delay", "0"}, {"payload", "{\"k\":1}"}}),
        Message("a plain message", plain,
                {{"from", "F"},
                 {"body", "B"},
                 {"attachment", "a"},
                 {"sound", "s"},
                 {"launch_button", ""},
                 {"template", "t"},
                 {"template_args", "1,2"},
                 {"a", "x y"},
                 {"b", "2"}}),
        RefusedMessage("an empty sound", emptySound),
        RefusedMessage("an extra named from", WithExtra("from")),
        RefusedMessage("an extra named body", WithExtra("body")),
        RefusedMessage("an extra named access_token", WithExtra("access_token")),
        RefusedMessage("an extra without a name", WithExtra("")),
        Refused("a transport without a text",
                [this] { return m_service.SendMessageToUser(static_cast<Transport>(5), "N", "T", "F", "B"); }),
        Sent("a recipient with a slash is one segment",
             [this] { return m_service.SendMessageToUser(Transport::Gcm, "a/b", "T", "", ""); }, "POST",
             "/messages/gcm/T:a%2Fb", With({{"from", ""}, {"body", ""}})),
    });
}

TEST_F(MessagingOperations, InboxDevicesAndLists)
{
    // Reading and deleting one message share a path and differ only in GET and POST. Reading the
    // inbox adds delete=true only when asked to; with false the parameter is absent rather than
    // "false". Ids, endpoints and list names fill a path segment, so an empty one is refused, and
    // so is "..", which would point at another path. A space in an id is encoded: "m 1" becomes
    // m%201.
    Run({
        Sent("read the inbox", [this] { return m_service.RetrieveMessages(Transport::Inbox, false); }, "GET",
             "/messages/inbox/me", With({})),
        Sent("read and delete", [this] { return m_service.RetrieveMessages(Transport::Inbox, true); }, "GET",
             "/messages/inbox/me", With({{"delete", "true"}})),
        Sent("one message", [this] { return m_service.RetrieveMessage(Transport::Secured, "m 1"); }, "GET",
             "/messages/secured/me/m%201", With({})),
        Sent("delete it", [this] { return m_service.DeleteMessage(Transport::Secured, "m 1"); }, "POST",
             "/messages/secured/me/m%201", With({})),
        Refused("an empty message id", [this] { return m_service.DeleteMessage(Transport::Inbox, ""); }),
        Refused("a dot-dot message id", [this] { return m_service.RetrieveMessage(Transport::Inbox, ".."); }),
        Sent("register a device", [this] { return m_service.RegisterDevice(Transport::Gcm, "E"); }, "POST",
             "/transports/gcm/endpoints/E", With({})),
        Refused("an empty endpoint", [this] { return m_service.RegisterDevice(Transport::Gcm, ""); }),
        Sent("the devices", [this] { return m_service.ListRegisteredDevices(Transport::Apns); }, "GET",
             "/transports/apns/endpoints", With({})),
        Sent("subscribe", [this] { return m_service.SubscribeToList("news"); }, "POST", "/lists/news/me", With({})),
        Sent("unsubscribe", [this] { return m_service.UnsubscribeFromList("news"); }, "POST",
             "/lists/news/me/unsubscribe", With({})),
        Refused("an empty list", [this] { return m_service.SubscribeToList(""); }),
        Sent("the subscriptions", [this] { return m_service.ShowSubscriptions(); }, "GET", "/lists/me", With({})),
    });
}
