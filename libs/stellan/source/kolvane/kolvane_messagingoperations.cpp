// The messaging service's operations: each starts its request with copies of
// the call's arguments.
#include "kolvane/MessagingRequests.h"
#include "kolvane/ServiceCore.h"
#include "kolvane/ServiceCores.h"
#include "kolvane/Services.h"

namespace kolvane {

using messaging::Transport;

Result Messaging::SendMessageToUser(Transport transport, const std::string& userName,
                                    const std::string& credentialType, const std::string& from,
                                    const std::string& body)
{
    return SendMessageToUser(transport, userName, credentialType, from, body, messaging::MessageOptions());
}

Result Messaging::SendMessageToUser(Transport transport, const std::string& userName,
                                    const std::string& credentialType, const std::string& from,
                                    const std::string& body, const messaging::MessageOptions& options)
{
    return RunOperation<messaging::SendMessageToUser>(*this, [&](messaging::SendMessageToUser& request) {
        request.transport = transport;
        request.userName = userName;
        request.credentialType = credentialType;
        request.from = from;
        request.body = body;
        request.options = options;
    });
}

Result Messaging::RetrieveMessages(Transport transport, bool deleteAfterReading)
{
    return RunOperation<messaging::RetrieveMessages>(*this, [&](messaging::RetrieveMessages& request) {
        request.transport = transport;
        request.deleteAfterReading = deleteAfterReading;
    });
}

Result Messaging::RetrieveMessage(Transport transport, const std::string& messageId)
{
    return RunOperation<messaging::RetrieveMessage>(*this, [&](messaging::RetrieveMessage& request) {
        request.transport = transport;
        request.messageId = messageId;
    });
}

Result Messaging::DeleteMessage(Transport transport, const std::string& messageId)
{
    return RunOperation<messaging::DeleteMessage>(*this, [&](messaging::DeleteMessage& request) {
        request.transport = transport;
        request.messageId = messageId;
    });
}

Result Messaging::RegisterDevice(Transport transport, const std::string& endpoint)
{
    return RunOperation<messaging::RegisterDevice>(*this, [&](messaging::RegisterDevice& request) {
        request.transport = transport;
        request.endpoint = endpoint;
    });
}

Result Messaging::ListRegisteredDevices(Transport transport)
{
    return RunOperation<messaging::ListRegisteredDevices>(
        *this, [&](messaging::ListRegisteredDevices& request) { request.transport = transport; });
}

Result Messaging::SubscribeToList(const std::string& listName)
{
    return RunOperation<messaging::SubscribeToList>(
        *this, [&](messaging::SubscribeToList& request) { request.listName = listName; });
}

Result Messaging::UnsubscribeFromList(const std::string& listName)
{
    return RunOperation<messaging::UnsubscribeFromList>(
        *this, [&](messaging::UnsubscribeFromList& request) { request.listName = listName; });
}

Result Messaging::ShowSubscriptions()
{
    return RunOperation<messaging::ShowSubscriptions>(*this, [](messaging::ShowSubscriptions&) {});
}

} // namespace kolvane
